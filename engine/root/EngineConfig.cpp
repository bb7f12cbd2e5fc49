/*
 * Turns the JSON configuration text into engine switches, starting from the defaults. read fetches
 * the text and hands it to parse, which changes its output only after the whole text was accepted.
 */
#include "engine/root/EngineConfig.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"

#include "rapidjson/document.h"

#include <cstring>

namespace ZEPH
{
EngineConfig EngineConfig::read(const String& path)
{
    EngineConfig config;
    const FileResourceManager* files = FileResourceManager::Instance();
    const String text = files != nullptr ? files->OpenResourceAsStrInMedia(path) : String();
    if (text.empty())
    {
        ZEPH_LOG_INFO("Not found engine config file [%s], use default engine config.", path.c_str());
        return config;
    }
    if (!parse(text, config))
        ZEPH_LOG_INFO("invalid engine config file [%s].", path.c_str());
    return config;
}

bool EngineConfig::parse(const String& text, EngineConfig& config)
{
    std::size_t offset = 0;
    // The byte-order mark is not JSON and has to be skipped before parsing.
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0)
        offset = 3;

    rapidjson::Document document(nullptr, 1024);
    // Iterative parsing keeps deeply nested input from using up the call stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data() + offset, text.size() - offset);
    if (document.HasParseError())
        return false;
    // Valid JSON that is not an object, such as an array, counts as success and leaves config as
    // it was.
    if (!document.IsObject())
        return true;

    // Switches absent from the text get their defaults, not the caller's earlier values.
    // {"EnableStreamThread": 1} turns that switch off.
    EngineConfig parsed;
    // Const: C++20 finds rapidjson's mixed const/non-const iterator comparison ambiguous.
    const rapidjson::Value& root = document;
    for (const auto& member : root.GetObject())
    {
        const bool isTrue = member.value.IsTrue();
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        if (name == "EnableCalcThread")
            parsed.enableCalcThread = isTrue;
        else if (name == "EnableStreamThread")
            parsed.enableStreamThread = isTrue;
        else if (name == "EnableFilterAdditional")
            parsed.enableFilterAdditional = isTrue;
        // "EnableHighEffectActor" and "EnableDistortion" are recognised and have no effect.
    }
    config = parsed;
    return true;
}
}
