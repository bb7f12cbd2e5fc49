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
        .staticFunction<&LogUtil::setHighest>("setHighest")
        .staticFunction<&LogUtil::disable>("disable")
        .staticFunction<&LogUtil::enable>("enable")
        .staticFunction<&LogUtil::disableAll>("disableAll")
        .staticFunction<&LogUtil::enableAll>("enableAll")
        .staticFunction<&ZEPH::Log::disableEngineLog>("disableEngineLog")
        .staticFunction<&ZEPH::Log::enableEngineLog>("enableEngineLog")
        .staticFunction<&ZEPH::Log::isDisableEngineLog>("isDisableEngineLog")
        .staticFunction<&ZEPH::Log::disableLuaLog>("disableLuaLog")
        .staticFunction<&ZEPH::Log::enableLuaLog>("enableLuaLog")
        .staticFunction<&ZEPH::Log::isDisableLuaLog>("isDisableLuaLog")
        .staticFunction<&LogUtil::setMaxMessageSize>("setMaxMessageSize")
        .staticFunction<&ZEPH::TraceLogToggle::set>("toogleTraceLog");
}
}
