#include "logic/bindings/LogUtilScriptClass.h"

#include "engine/log/Log.h"
#include "engine/log/LogConfig.h"
#include "engine/log/TraceLogToggle.h"
#include "engine/script/class_def.h"
#include "platform/log/AsyncLogger.h"
#include "platform/log/LogLevelTable.h"

#include <algorithm>
#include <cstdint>

namespace QUADRON
{
namespace
{
// Every message is formatted into a buffer of this size, so a script may not make it huge.
constexpr std::int32_t LongestMessageLimit = 1 << 20;

// Level names go through the log's own parser, which reads an unknown name as INFO.
struct LogUtil
{
    static void setHighest(const ZEPH::String& level)
    {
        Platform::LogLevelTable::setLowestEnabled(ZEPH::LogConfig::parseLevel(level));
    }
    static void disable(const ZEPH::String& level)
    {
        Platform::LogLevelTable::setEnabled(ZEPH::LogConfig::parseLevel(level), false);
    }
    static void enable(const ZEPH::String& level)
    {
        Platform::LogLevelTable::setEnabled(ZEPH::LogConfig::parseLevel(level), true);
    }
    static void disableAll() { Platform::LogLevelTable::disableAll(); }
    static void enableAll() { Platform::LogLevelTable::enableAll(); }
    // A size below 1 is 1, one above the limit the limit.
    static void setMaxMessageSize(std::int32_t size)
    {
        Platform::AsyncLogger::setMaxMessageSize(static_cast<std::size_t>(std::clamp(size, 1, LongestMessageLimit)));
    }
};
}

void openLogUtilScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<LogUtil>("LogUtil", L)
        .staticFunction("setHighest", &LogUtil::setHighest)
        .staticFunction("disable", &LogUtil::disable)
        .staticFunction("enable", &LogUtil::enable)
        .staticFunction("disableAll", &LogUtil::disableAll)
        .staticFunction("enableAll", &LogUtil::enableAll)
        .staticFunction("disableEngineLog", &ZEPH::Log::disableEngineLog)
        .staticFunction("enableEngineLog", &ZEPH::Log::enableEngineLog)
        .staticFunction("isDisableEngineLog", &ZEPH::Log::isDisableEngineLog)
        .staticFunction("disableLuaLog", &ZEPH::Log::disableLuaLog)
        .staticFunction("enableLuaLog", &ZEPH::Log::enableLuaLog)
        .staticFunction("isDisableLuaLog", &ZEPH::Log::isDisableLuaLog)
        .staticFunction("setMaxMessageSize", &LogUtil::setMaxMessageSize)
        .staticFunction("toogleTraceLog", &ZEPH::TraceLogToggle::set);
}
}
