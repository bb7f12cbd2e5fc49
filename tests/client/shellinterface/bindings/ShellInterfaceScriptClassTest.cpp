/*
 * Checks the Lua binding of ShellInterface from the script's side. The fixture starts an engine
 * with the class registered, expose() puts a C++ object into the global "shell", and eval() runs
 * an expression against it and returns the result as text. RecordingShell writes down each call
 * that reaches its overrides, so a test can compare what the script passed with what C++ received.
 * The plain interface is then exposed the same way to check its own answers through the binding.
 */
#include "client/shellinterface/ShellInterface.h"
#include "client/shellinterface/bindings/ShellInterfaceScriptClass.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ObjectConversion.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>

#include <unistd.h>

namespace
{
using GameClient::ShellInterface;
using ZEPH::String;

// Texts show their zero bytes as "\0", so a cut text does not pass for a whole one.
std::string shown(const String& text)
{
    std::string out;
    for (char c : std::string(text.data(), text.size()))
        out += c == '\0' ? std::string("\\0") : std::string(1, c);
    return "'" + out + "'";
}
// Takes the numbers and flags; for a String the overload above wins, being an equally good match
// that is not a template.
template <typename T>
std::string shown(T value)
{
    // std::to_string would print a bool as 1 or 0, which could not be told from an integer
    // argument.
    if constexpr (std::is_same_v<T, bool>)
        return value ? "true" : "false";
    else
        return std::to_string(value);
}

// A host shell that records each bound operation with its arguments and answers what no default
// answers.
class RecordingShell : public ShellInterface
{
public:
    // Builds the call as text, with the fold expression visiting the arguments from left to right
    // and putting a comma before all but the first: onRecharge with 6 and "pay" becomes
    // "onRecharge(6, 'pay')". The line is appended to calls rather than replacing it, so an
    // operation reached twice shows up twice.
    template <typename... Ts>
    void record(const char* name, const Ts&... args)
    {
        std::string line = name;
        line += "(";
        bool first = true;
        ((line += (first ? "" : ", ") + shown(args), first = false), ...);
        calls += line + ")";
    }

    void nextGame() override { record("nextGame"); }
    void killAppProcess() override { record("killAppProcess"); }
    void onRecharge(std::int32_t v, const String& t) override { record("onRecharge", v, t); }
    void onFriendOperation(std::int32_t op, std::int64_t id) override { record("onFriendOperation", op, id); }
    void userChange(const String& a, const String& b, std::int64_t c, std::int32_t d, bool e) override
    {
        record("userChange", a, b, c, d, e);
    }
    void playAdVideo() override { record("playAdVideo"); }
    void reportAdVideoShow() override { record("reportAdVideoShow"); }
    void onWatchAd(std::int32_t v, const String& a, const String& b) override { record("onWatchAd", v, a, b); }
    String getClientInfo() override
    {
        record("getClientInfo");
        // The answers given here differ from the plain interface's, so a result also proves that
        // the override ran: "room" instead of "roomId", 3600 instead of -1.
        return "info";
    }
    void showEditorDialog(std::int32_t v) override { record("showEditorDialog", v); }
    void showEditorGallery(const String& t, std::int32_t a, std::int32_t b) override
    {
        record("showEditorGallery", t, a, b);
    }
    void modifyWindowSize(std::int32_t a, std::int32_t b, std::int32_t w, std::int32_t h) override
    {
        record("modifyWindowSize", a, b, w, h);
    }
    std::int32_t getGameTimeToday() override
    {
        record("getGameTimeToday");
        return 3600;
    }
    void openInviteLink(const String& t) override { record("openInviteLink", t); }
    void copyToClipboard(const String& a, const String& b) override { record("copyToClipboard", a, b); }
    String getRoomId() override
    {
        record("getRoomId");
        return "room";
    }
    void onVoiceOperation(std::int32_t op, const String& t) override { record("onVoiceOperation", op, t); }
    bool getBoolForKey(const String& k, bool d) override
    {
        record("getBoolForKey", k, d);
        // Hands the default back as it came, while the plain interface returns its opposite.
        return d;
    }
    void putBoolForKey(const String& k, bool v) override { record("putBoolForKey", k, v); }
    String getStringForKey(const String& k, const String& d) override
    {
        record("getStringForKey", k, d);
        return "stored";
    }
    void putStringForKey(const String& k, const String& v) override { record("putStringForKey", k, v); }
    void vibratorOnTime(std::int32_t ms) override { record("vibratorOnTime", ms); }
    void followEnterGame(std::int64_t id, const String& t) override { record("followEnterGame", id, t); }
    bool isReleaseServer() override
    {
        record("isReleaseServer");
        return true;
    }
    void buyAction(std::int32_t v) override { record("buyAction", v); }
    void jumpToAppPage(std::int32_t p) override { record("jumpToAppPage", p); }
    String getCertainInfo(const String& k) override
    {
        record("getCertainInfo", k);
        return "certain";
    }
    void onSendMessage(std::int32_t k, const String& t) override { record("onSendMessage", k, t); }
    void onPlayVoice(const String& t) override { record("onPlayVoice", t); }
    void onStartRecordVoice(const String& t) override { record("onStartRecordVoice", t); }
    void onStopRecordVoice(const String& t, bool s) override { record("onStopRecordVoice", t, s); }
    void onGetTalkList(std::int32_t a, std::int32_t b) override { record("onGetTalkList", a, b); }
    void onGetTalkDetail(const String& t, std::int32_t a, std::int32_t b) override
    {
        record("onGetTalkDetail", t, a, b);
    }
    void changeLisenterState(bool on) override { record("changeLisenterState", on); }
    void changeMicState(bool on) override { record("changeMicState", on); }
    void leaveVoiceRoomKey() override { record("leaveVoiceRoomKey"); }
    void EnterVoiceRoomKey(const String& k) override { record("EnterVoiceRoomKey", k); }

    // The calls run together without a separator; the test clears this before each new one.
    std::string calls;
};

class ShellInterfaceScriptClass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registered ahead of init(), so that the class is already known to scripts when the tests
        // use the state.
        LUA_REGISTER::AutoRunner::addOnce(&GameClient::openShellInterfaceScriptClass);
        lua.init();
        L = lua.getState();
    }

    // Binds the object to the global "shell".
    void expose(ShellInterface& object)
    {
        // The script works on the caller's own object, which is how the recorded calls show up
        // there. The global stays set after the test's local object is gone, so nothing may run a
        // script on it past that point.
        LUA_REGISTER::ObjectConversion<ShellInterface>::push(L, &object);
        lua_setglobal(L, "shell");
    }

    std::string eval(const std::string& expression) { return TestSupport::evalLua(L, expression); }

    LUA_REGISTER::LuaEngine lua;
    // Borrowed from lua, and usable only as long as that engine lives.
    lua_State* L = nullptr;
};

TEST_F(ShellInterfaceScriptClass, EveryNameReachesTheHostsOverrideWithItsArguments)
{
    struct Case
    {
        const char* call;
        const char* result; // what the call gives, as text
        const char* recorded;
    };
    // Ids past 32 bits, texts with a zero byte inside.
    const Case cases[] = {
        {"nextGame()", "nil", "nextGame()"},
        {"killAppProcess()", "nil", "killAppProcess()"},
        {"onRecharge(6, 'pay\\0x')", "nil", "onRecharge(6, 'pay\\0x')"},
        {"onFriendOperation(2, 0x123456789A)", "nil", "onFriendOperation(2, 78187493530)"},
        {"userChange('a\\0b', 'c', 8589934593, -4, true)", "nil", "userChange('a\\0b', 'c', 8589934593, -4, true)"},
        {"playAdVideo()", "nil", "playAdVideo()"},
        {"reportAdVideoShow()", "nil", "reportAdVideoShow()"},
        {"onWatchAd(1, 'x', 'y\\0')", "nil", "onWatchAd(1, 'x', 'y\\0')"},
        {"getClientInfo()", "info", "getClientInfo()"},
        {"showEditorDialog(9)", "nil", "showEditorDialog(9)"},
        {"showEditorGallery('g', 1, 2)", "nil", "showEditorGallery('g', 1, 2)"},
        {"modifyWindowSize(1, 2, 640, 480)", "nil", "modifyWindowSize(1, 2, 640, 480)"},
        {"getGameTimeToday()", "3600", "getGameTimeToday()"},
        {"openInviteLink('link')", "nil", "openInviteLink('link')"},
        {"copyToClipboard('k', 'v\\0w')", "nil", "copyToClipboard('k', 'v\\0w')"},
        {"getRoomId()", "room", "getRoomId()"},
        {"onVoiceOperation(3, 'v')", "nil", "onVoiceOperation(3, 'v')"},
        {"getBoolForKey('k', true)", "true", "getBoolForKey('k', true)"},
        {"putBoolForKey('k\\0', false)", "nil", "putBoolForKey('k\\0', false)"},
        {"getStringForKey('k', 'd')", "stored", "getStringForKey('k', 'd')"},
        {"putStringForKey('k', 'a\\0b')", "nil", "putStringForKey('k', 'a\\0b')"},
        {"vibratorOnTime(250)", "nil", "vibratorOnTime(250)"},
        {"followEnterGame(0x7FFFFFFFFFFF, 't')", "nil", "followEnterGame(140737488355327, 't')"},
        {"isReleaseServer()", "true", "isReleaseServer()"},
        {"buyAction(4)", "nil", "buyAction(4)"},
        {"jumpToAppPage(5)", "nil", "jumpToAppPage(5)"},
        {"getCertainInfo('c')", "certain", "getCertainInfo('c')"},
        {"onSendMessage(7, 'm')", "nil", "onSendMessage(7, 'm')"},
        {"onPlayVoice('p')", "nil", "onPlayVoice('p')"},
        {"onStartRecordVoice('s')", "nil", "onStartRecordVoice('s')"},
        {"onStopRecordVoice('s\\0', true)", "nil", "onStopRecordVoice('s\\0', true)"},
        {"onGetTalkList(1, 2)", "nil", "onGetTalkList(1, 2)"},
        {"onGetTalkDetail('d', 3, 4)", "nil", "onGetTalkDetail('d', 3, 4)"},
        {"changeLisenterState(true)", "nil", "changeLisenterState(true)"},
        {"changeMicState(false)", "nil", "changeMicState(false)"},
        {"leaveVoiceRoomKey()", "nil", "leaveVoiceRoomKey()"},
        {"EnterVoiceRoomKey('r')", "nil", "EnterVoiceRoomKey('r')"},
    };
    RecordingShell shell;
    expose(shell);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        // Leaves only the current call in the record, so the comparison below fails on a missing
        // call as well as on an extra one.
        shell.calls.clear();
        // Parenthesised, so a call without a result gives nil.
        EXPECT_EQ(eval(std::string("(shell:") + c.call + ")"), c.result);
        EXPECT_EQ(shell.calls, c.recorded);
    }
}

TEST_F(ShellInterfaceScriptClass, ThePlainInterfaceAnswersItsDefaults)
{
    ShellInterface plain;
    expose(plain);
    // The comparison runs inside Lua, so the zero byte and the x after it are checked there and
    // only "true" has to travel back as text.
    EXPECT_EQ(eval("shell:getStringForKey('k', 'fallback\\0x') == 'fallback\\0x'"), "true");
    EXPECT_EQ(eval("shell:isReleaseServer()"), "false");
    EXPECT_EQ(eval("shell:getBoolForKey('k', true)"), "false");
    // A dot instead of a colon passes no object. The binding must answer with an error, whose
    // message eval() returns as its text, and not run the call on a missing object.
    EXPECT_NE(eval("shell.nextGame()").find("no class at first argument"), std::string::npos);
}

TEST_F(ShellInterfaceScriptClass, TheClientInfoIsJsonThatPythonParses)
{
    ShellInterface plain;
    expose(plain);
    const std::string info = eval("shell:getClientInfo()");
    ASSERT_FALSE(info.empty());
    // The process id in the name keeps test runs going on at the same time from overwriting each
    // other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("pelorin-client-info-" + std::to_string(::getpid()) + ".json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Python opens it.
    std::ofstream(file, std::ios::binary) << info;
    const std::string command = "python3 -c \"import json,sys; json.load(open(sys.argv[1]))\" " + file.string();
    // Python leaves with a nonzero code when json.load raises, and the shell does so when python3
    // cannot be found; the JSON is printed in either case.
    EXPECT_EQ(std::system(command.c_str()), 0) << info;
    std::filesystem::remove(file);
}
}
