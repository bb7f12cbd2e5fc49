/*
 * Creates the GUI's fonts from a JSON file's "ResConfig" / "Font" array. A file that is missing or
 * does not parse ends the load, while an unusable entry is logged and passed over so that the
 * others still load. The member readers give an empty text or 0 for anything missing or of the
 * wrong type, which the checks on each entry then catch. The current language decides which font
 * file is preferred, so it must be set before loading.
 */
#include "engine/guisystem/GUISystemOperations.h"

#include "engine/guifont/GUIFontManager.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"

#include "rapidjson/document.h"

#include <memory>

namespace ZEPH
{
namespace
{
std::unique_ptr<DataStream> openGUIResource(const String& name)
{
    const FileResourceManager* files = FileResourceManager::Instance();
    return files != nullptr ? files->openResource(name) : nullptr;
}

// A member's text, empty when it is missing or not text.
String textMember(const rapidjson::Value& entry, const char* name)
{
    // FindMember may only be called on an object, and an array's entries can be any JSON value.
    if (!entry.IsObject())
        return String();
    const auto member = entry.FindMember(name);
    if (member == entry.MemberEnd() || !member->value.IsString())
        return String();
    return String(member->value.GetString(), member->value.GetStringLength());
}

float numberMember(const rapidjson::Value& entry, const char* name)
{
    if (!entry.IsObject())
        return 0.0f;
    const auto member = entry.FindMember(name);
    // Whole numbers count too: 24 gives 24.0. A missing size gives 0, which the loader refuses.
    return member != entry.MemberEnd() && member->value.IsNumber() ? member->value.GetFloat() : 0.0f;
}

// The configuration's font entries; null when it has none.
const rapidjson::Value* fontEntries(const rapidjson::Document& document)
{
    if (!document.IsObject())
        return nullptr;
    const auto config = document.FindMember("ResConfig");
    if (config == document.MemberEnd() || !config->value.IsObject())
        return nullptr;
    const auto fonts = config->value.FindMember("Font");
    if (fonts == config->value.MemberEnd() || !fonts->value.IsArray())
        return nullptr;
    // Points into the document, so it is valid only while the document lives.
    return &fonts->value;
}
}

void GUISystem::LoadGUIResource(const String& fileName)
{
    std::unique_ptr<DataStream> stream = openGUIResource(fileName);
    if (!stream)
    {
        ZEPH_LOG_ERROR("GUISystem::LoadGUIResource:%s not exist!", fileName.c_str());
        return;
    }
    const String text = stream->readAllAsString();
    // The size is tested first so that the three reads stay inside the text. The casts matter
    // where char is signed: there the byte 0xEF reads as -17 and would never equal 0xEF.
    const bool byteOrderMark = text.size() > 2 && static_cast<unsigned char>(text[0]) == 0xEF &&
                               static_cast<unsigned char>(text[1]) == 0xBB &&
                               static_cast<unsigned char>(text[2]) == 0xBF;
    const std::size_t start = byteOrderMark ? 3 : 0;
    rapidjson::Document document;
    // The iterative parser keeps its state on the heap, so deeply nested input does not use up the
    // call stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data() + start, text.size() - start);
    if (document.HasParseError())
    {
        ZEPH_LOG_ERROR("%s parse error", fileName.c_str());
        return;
    }
    const rapidjson::Value* fonts = fontEntries(document);
    GUIFontManager* manager = GUIFontManager::Instance();
    if (fonts == nullptr || manager == nullptr)
        return;

    // The language's part before the first underscore: "zh_CN" gives "zh". Without an underscore
    // the whole name is used, so "en" stays "en".
    const std::size_t separator = m_currentLanguage.find('_');
    const String prefix = m_currentLanguage.substr(0, separator);
    for (const rapidjson::Value& entry : fonts->GetArray())
    {
        if (textMember(entry, "Type") != "FreeType")
        {
            ZEPH_LOG_WARNING("Only FreeType font is supported");
            continue;
        }
        const String name = textMember(entry, "Name");
        const String file = textMember(entry, "Filename");
        const float size = numberMember(entry, "Size");
        // A game's file gives the size: a face is never rasterised at a size that cannot be drawn.
        if (!(size > 0.0f && size <= GUIFontManager::MaxFontSize))
        {
            ZEPH_LOG_ERROR("GUISystem::LoadGUIResource:%s font %s size %g unusable", fileName.c_str(), name.c_str(),
                           double(size));
            continue;
        }
        const String localFile = prefix + "_" + file;
        // Opened only to learn whether it exists; the stream is closed again at once. With prefix
        // "zh" and file "a.ttf", "zh_a.ttf" is used if present, else "a.ttf".
        const String fontFile = openGUIResource(localFile) ? localFile : file;
        manager->CreateFreeTypeFont(GUIString(name.c_str()), size, GUIString(fontFile.c_str()));
        // The default twin never takes the language's file.
        if (name.find("HT") != String::npos)
            manager->CreateFreeTypeFont(GUIString(("DEFAULT_" + name).c_str()), size, GUIString(file.c_str()));
    }
}
}
