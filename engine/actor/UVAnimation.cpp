/*
 * Reads a flip-book from JSON, holds one texture per distinct name and steps through the frames by
 * elapsed time. load is meant to be repeated until it returns true: it imports once, then prepares
 * textures on each call. loadTextures then finishes the textures in the map, and update moves the
 * frame index that getCurrentTexture resolves by name. Frames hold names rather than texture
 * pointers, so frames that show the same picture share one map entry.
 */
#include "engine/actor/UVAnimation.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/stream/DataStream.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/util/StringUtil.h"

#include "rapidjson/document.h"

#include <string_view>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kAnimTextureUsage = 36;
}

UVAnimation::~UVAnimation()
{
    TextureManager* textures = TextureManager::Instance();
    if (textures == nullptr)
        return;
    // The map has one entry per name, so a texture used by several frames is given back once,
    // matching its single createTexture call.
    for (const auto& [name, texture] : m_textures)
    {
        if (texture != nullptr)
            textures->releaseResource(texture, false);
    }
}

bool UVAnimation::importFromJson(const String& fileName)
{
    FileResourceManager* files = FileResourceManager::Instance();
    if (files == nullptr)
        return false;
    if (!files->isResourceExist(fileName, true))
    {
        // A missing file is not marked broken, so load returns false and a later call looks for it
        // again.
        if (ResourceDownloadManager* downloads = ResourceDownloadManager::instance())
            downloads->tryDownloadResource(fileName, nullptr);
        return false;
    }
    std::unique_ptr<DataStream> stream = files->openResource(fileName);
    if (!stream)
    {
        ZEPH_LOG_ERROR("UVAnimation::importFromJson:%s not exist!", fileName.c_str());
        m_bBroken = true;
        return false;
    }
    const String text = stream->readAllAsString();
    const std::string_view body = StringUtil::SkipBOM(std::string_view(text.c_str(), text.size()));
    rapidjson::Document document;
    // The file comes with a downloaded game: the iterative parser keeps deep nesting off the
    // native stack.
    document.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
    if (document.HasParseError() || !document.IsObject())
    {
        ZEPH_LOG_ERROR("%s parse error!", fileName.c_str());
        m_bBroken = true;
        return false;
    }

    // Const: C++20 finds rapidjson's mixed const/non-const iterator comparison ambiguous.
    const rapidjson::Value& root = document;
    const auto interval = root.FindMember("interval_anim");
    // Not fatal: the interval keeps its default of 0 and the frames are still read.
    if (interval == root.MemberEnd() || !interval->value.IsInt())
        ZEPH_LOG_ERROR("%s parse uvanim error can't find interval_anim !", fileName.c_str());
    else
        m_nInterval = interval->value.GetInt();

    const auto frames = root.FindMember("frames");
    if (frames == root.MemberEnd() || !frames->value.IsArray())
    {
        // Counts as imported although there are no frames; update and getCurrentTexture both
        // handle an empty list.
        ZEPH_LOG_ERROR("%s parse uvanim error can't find textures !", fileName.c_str());
        return true;
    }
    for (const rapidjson::Value& element : frames->value.GetArray())
    {
        if (!element.IsObject())
            continue;
        const auto texture = element.FindMember("texture");
        if (texture == element.MemberEnd() || !texture->value.IsString())
            continue;
        UVAnimFrame frame;
        // Built with its length because a JSON string may contain a zero character.
        frame.texture = String(texture->value.GetString(), texture->value.GetStringLength());
        const auto stay = element.FindMember("stayTime");
        if (stay != element.MemberEnd() && stay->value.IsInt())
            frame.stayTime = stay->value.GetInt();
        m_frames.push_back(std::move(frame));
    }
    return true;
}

bool UVAnimation::load()
{
    if (m_bBroken)
        return true;
    if (!m_bImported)
    {
        // A broken file gives true and ends the loading; a missing one gives false and asks for
        // another try.
        if (!importFromJson(m_strFileName))
            return m_bBroken;
        m_bImported = true;
    }
    TextureManager* textures = TextureManager::Instance();
    if (textures == nullptr)
        return false;
    bool prepared = true;
    for (const UVAnimFrame& frame : m_frames)
    {
        // try_emplace adds a name once, so neither repeated frames nor repeated calls create the
        // texture a second time.
        auto [entry, added] = m_textures.try_emplace(frame.texture, nullptr);
        if (added)
            entry->second = textures->createTexture(frame.texture, kAnimTextureUsage, Texture::LT_RESOURCE, false, false);
        // The loop does not stop at a texture that is not ready, so the others get their prepare
        // in the same call.
        if (entry->second == nullptr || !entry->second->prepare())
            prepared = false;
    }
    return prepared;
}

bool UVAnimation::loadTextures()
{
    for (const auto& [name, texture] : m_textures)
    {
        if (texture != nullptr)
            texture->load();
    }
    return true;
}

void UVAnimation::update(std::uint32_t elapsedMs)
{
    if (m_frames.empty())
        return;
    std::uint32_t hold = static_cast<std::uint32_t>(m_frames[std::size_t(m_nCurrentFrame)].stayTime);
    // With a stayTime of 100 and an interval of 500, frame 0 is held for 600 ms and the other
    // frames for their own time.
    if (m_nCurrentFrame == 0)
        hold += static_cast<std::uint32_t>(m_nInterval);
    // A call moves at most one frame. With a hold of 100 and calls of 40 ms, the elapsed time goes
    // 40, 80, 120, and the fourth call advances and restarts at 0.
    if (m_nElapsed >= hold)
    {
        ++m_nCurrentFrame;
        m_nElapsed = 0;
    }
    else
    {
        m_nElapsed += elapsedMs;
    }
    // Wraps after the last frame, 3 to 0 with three frames, which keeps the index valid for the
    // lookups.
    m_nCurrentFrame %= static_cast<std::int32_t>(m_frames.size());
}

Texture* UVAnimation::getCurrentTexture() const
{
    if (m_frames.empty())
        return nullptr;
    const auto found = m_textures.find(m_frames[std::size_t(m_nCurrentFrame)].texture);
    return found != m_textures.end() ? found->second : nullptr;
}
}
