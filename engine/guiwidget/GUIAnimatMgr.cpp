// The frame-animation configuration ("Media/GUI/GUIAnimateConfig.json"): UTF-8 JSON, a byte
// order mark skipped.
//   "AnimateConfig"        array of objects, one an animation
//     "Id"                 integer, the key; a later object with a loaded id is left out
//     "Name"               text
//     "PlayTime"           unsigned integer, milliseconds each frame shows
//     "Loop"               only the JSON true loops
//     "Image"              array of objects, optional: the frames in order
//       "Name"             text, an image name (imageset and image)
//       "Alpha"            number 0..1, the frame's alpha
// A missing "Id" or "PlayTime" reads 0, a missing "Loop" false, a missing "Image" no frames;
// members of another type read as missing.
#include "engine/guiwidget/GUIAnimatMgr.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"

#include "rapidjson/document.h"

namespace ZEPH
{
namespace
{
const rapidjson::Value* member(const rapidjson::Value& object, const char* name)
{
    const auto found = object.FindMember(name);
    return found != object.MemberEnd() ? &found->value : nullptr;
}

std::int64_t integerMember(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = member(object, name);
    if (value == nullptr)
        return 0;
    if (value->IsInt64())
        return value->GetInt64();
    if (value->IsUint64())
        return static_cast<std::int64_t>(value->GetUint64() & 0xFFFFFFFFu);
    return 0;
}

GUIString textMember(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = member(object, name);
    if (value == nullptr || !value->IsString())
        return GUIString();
    return GUIString().assign(value->GetString(), value->GetStringLength());
}

std::unique_ptr<GUIAnimate> animationOf(const rapidjson::Value& entry)
{
    auto animation = std::make_unique<GUIAnimate>();
    animation->id = static_cast<std::int32_t>(integerMember(entry, "Id"));
    animation->name = textMember(entry, "Name");
    animation->playTime = static_cast<std::uint32_t>(integerMember(entry, "PlayTime"));
    const rapidjson::Value* loop = member(entry, "Loop");
    animation->loop = loop != nullptr && loop->IsTrue();
    const rapidjson::Value* images = member(entry, "Image");
    if (images == nullptr || !images->IsArray())
        return animation;
    for (const rapidjson::Value& image : images->GetArray())
    {
        if (!image.IsObject())
            continue;
        const rapidjson::Value* alpha = member(image, "Alpha");
        const double value = alpha != nullptr && alpha->IsNumber() ? alpha->GetDouble() : 0.0;
        animation->frames.push_back({textMember(image, "Name"), GUIAnimate::colourOfAlpha(value)});
    }
    return animation;
}
}

void GUIAnimatMgr::zephConfig(const String& path)
{
    if (path == m_lastPath)
        return;
    m_lastPath = path;
    const FileResourceManager* files = FileResourceManager::Instance();
    std::unique_ptr<DataStream> stream = files != nullptr ? files->openFileStreamInGame(path) : nullptr;
    if (!stream)
    {
        ZEPH_LOG_ERROR("%s not exist!", path.c_str());
        return;
    }
    if (!loadConfigText(stream->readAllAsString()))
        ZEPH_LOG_ERROR("%s parse error!", path.c_str());
}

bool GUIAnimatMgr::loadConfigText(const String& text)
{
    const bool bom = text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    rapidjson::Document document;
    // The file comes with a downloaded game: the iterative parser keeps deep nesting off the
    // native stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data() + (bom ? 3 : 0), text.size() - (bom ? 3 : 0));
    if (document.HasParseError())
        return false;
    if (!document.IsObject())
        return true;
    const rapidjson::Value* entries = member(document, "AnimateConfig");
    if (entries == nullptr || !entries->IsArray())
        return true;
    for (const rapidjson::Value& entry : entries->GetArray())
    {
        if (!entry.IsObject())
            continue;
        std::unique_ptr<GUIAnimate> animation = animationOf(entry);
        const std::int32_t id = animation->id;
        m_animations.emplace(id, std::move(animation));
    }
    return true;
}

GUIAnimate* GUIAnimatMgr::GetAnimatById(std::int32_t id) const
{
    const auto found = m_animations.find(id);
    return found != m_animations.end() ? found->second.get() : nullptr;
}
}
