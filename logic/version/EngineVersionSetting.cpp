/*
 * Keeps two process-wide values, an engine version number and a command switch, and fills them
 * from a small JSON object. The file loader only fetches the text and passes it to the text
 * loader, which parses it and stores through the public setters. Both values are atomics, so
 * reading and setting them from different threads needs no lock.
 */
#include "logic/version/EngineVersionSetting.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"

#include "rapidjson/document.h"

#include <atomic>

namespace QUADRON
{
namespace
{
std::atomic<std::int32_t> g_engineVersionNumber{EngineVersionSetting::DefaultEngineVersion};
std::atomic<bool> g_useCmd{true};
}

bool EngineVersionSetting::loadSetting(const ZEPH::String& fileName)
{
    ZEPH::String text;
    if (!ZEPH::PathUtil::IsFileExist(fileName) || !ZEPH::FileResourceManager::ReadFileAsText(fileName, text))
    {
        ZEPH_LOG_INFO("engine version file [%s] not found, engine version stays %d", fileName.c_str(),
                      getEngineVersion());
        return false;
    }
    return loadSettingText(text);
}

bool EngineVersionSetting::loadSettingText(const ZEPH::String& text)
{
    const std::string_view json = ZEPH::StringUtil::SkipBOM(text);
    rapidjson::Document document;
    // The iterative parser keeps its state on a heap stack instead of recursing, so deeply nested
    // input cannot exhaust the call stack.
    document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (document.HasParseError() || !document.IsObject())
    {
        ZEPH_LOG_ERROR("Invalid engine version file, engine version stays %d", getEngineVersion());
        return false;
    }
    // Const: C++20 finds rapidjson's mixed const/non-const iterator comparison ambiguous.
    const rapidjson::Value& root = document;
    const auto useCmd = root.FindMember("useCmd");
    // Applied before the version is looked at, so {"useCmd":"true"} sets the switch although the
    // call returns false. "True" turns it off; a JSON boolean is not a string and leaves it alone.
    if (useCmd != root.MemberEnd() && useCmd->value.IsString())
        setUseCmd(std::string_view(useCmd->value.GetString(), useCmd->value.GetStringLength()) == "true");
    const auto member = root.FindMember("engineVersion");
    if (member == root.MemberEnd() || !member->value.IsInt())
        return false;
    setEngineVersion(member->value.GetInt());
    return true;
}

std::int32_t EngineVersionSetting::getEngineVersion()
{
    return g_engineVersionNumber.load(std::memory_order_relaxed);
}

void EngineVersionSetting::setEngineVersion(std::int32_t version)
{
    g_engineVersionNumber.store(version, std::memory_order_relaxed);
}

bool EngineVersionSetting::canUseCmd()
{
    return g_useCmd.load(std::memory_order_relaxed);
}

void EngineVersionSetting::setUseCmd(bool use)
{
    g_useCmd.store(use, std::memory_order_relaxed);
}
}
