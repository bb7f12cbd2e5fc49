/*
 * Gives script tests a started engine, helpers that run Lua code, and a record of what was logged.
 * Messages pass through the logger's worker to a sink that stores them in one list for the whole
 * process, guarded by a mutex. Readers flush the logger first and then work on a copy.
 */
#include "ScriptTestSupport.h"

#include "platform/log/AsyncLogger.h"
#include "platform/log/LogSink.h"
#include "platform/log/LogWorker.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace ScriptTest
{
namespace
{
// Never destroyed: the log worker thread may still deliver while the process's statics go.
std::mutex& g_mutex = *new std::mutex;
std::vector<Platform::LogMessage>& g_records = *new std::vector<Platform::LogMessage>;

class CaptureSink : public Platform::LogSink
{
public:
    void receiveLogMessage(const Platform::LogMessage& message) override
    {
        std::lock_guard lock(g_mutex);
        g_records.push_back(message);
    }
};
}

void LogCapture::install()
{
    // A static initialised by a lambda runs once per process, so the SetUp of every test can call
    // this without setting up the logger again.
    static const bool installed = [] {
        auto worker = std::make_unique<Platform::LogWorker>();
        worker->addSink(std::make_unique<CaptureSink>());
        Platform::AsyncLogger::initialize(std::move(worker));
        Platform::AsyncLogger::setMaxMessageSize(16384);
        return true;
    }();
    (void)installed;
}

void LogCapture::clear()
{
    // Flushing first brings in messages still on their way, which would otherwise arrive after the
    // clear. It comes before the lock because the sink needs the same mutex to deliver.
    Platform::AsyncLogger::flush();
    std::lock_guard lock(g_mutex);
    g_records.clear();
}

std::vector<Platform::LogMessage> LogCapture::records()
{
    Platform::AsyncLogger::flush();
    std::lock_guard lock(g_mutex);
    return g_records;
}

std::vector<std::string> LogCapture::texts()
{
    std::vector<std::string> texts;
    for (const auto& record : records())
        texts.push_back(record.text);
    return texts;
}

bool LogCapture::anyContains(const std::string& part)
{
    for (const auto& record : records())
        if (record.text.find(part) != std::string::npos)
            return true;
    return false;
}

std::vector<std::string> LogCapture::luaTexts()
{
    std::vector<std::string> texts;
    for (const auto& record : records())
    {
        // With a start position of 0, rfind can match only at the beginning, so a text with the
        // mark further on is left out.
        if (record.text.rfind("[Lua] ", 0) == 0)
            texts.push_back(record.text);
    }
    return texts;
}

void EngineTest::SetUp()
{
    // The sink is in place before the engine starts; the final clear then drops what starting it
    // logged.
    LogCapture::install();
    engine.init();
    L = engine.getState();
    LogCapture::clear();
}

void EngineTest::TearDown()
{
    // The archive is set on the class, not on this engine, so it would carry over into the next
    // test.
    LUA_REGISTER::LuaEngine::setScriptArchive(nullptr);
}

std::string EngineTest::run(const char* code)
{
    const int top = lua_gettop(L);
    std::string error;
    // Whichever step fails leaves its error on top. An error value such as a table has no string
    // form and gives null, which std::string must not be built from.
    if (luaL_loadbuffer(L, code, std::strlen(code), "=test") != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK)
        error = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "(non-string error)";
    lua_settop(L, top);
    return error;
}

std::string EngineTest::eval(const char* code)
{
    const int top = lua_gettop(L);
    std::string result;
    // The code must be an expression: sum becomes return tostring(sum), and a global that was
    // never set reads as nil.
    const std::string chunk = std::string("return tostring(") + code + ")";
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=test") != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK)
        result = std::string("error: ") + (lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?");
    else
        result = lua_tostring(L, -1);
    lua_settop(L, top);
    return result;
}
}
