/*
 * Tests the plain ShellInterface, which answers without a real host app around it: its client info
 * JSON, the error report built from that JSON and the application hooks, its fixed answers, its
 * logging and its UTF-8 to GUI text conversion. Hooks, engine version and resource roots are set
 * through static calls, so they outlast a single shell object and are put back after use. One test
 * hands its JSON to a real Python interpreter, so python3 must be installed.
 */
#include "client/shellinterface/ShellInterface.h"
#include "engine/resource/ResourceRootPaths.h"
#include "logic/version/EngineVersionSetting.h"
#include "platform/process/Process.h"
#include "platform/time/WallClock.h"

#include "tests/client/start/ScratchFolder.h"
#include "tests/engine/system/LogCapture.h"

#include "rapidjson/document.h"

#include <gtest/gtest.h>

#include <memory>

namespace GameClient
{
namespace
{
// A host whose device description is its own.
class HostWithClientInfo : public ShellInterface
{
public:
    // buildErrorReport takes its device fields from the virtual getClientInfo(), so this override
    // can feed it broken or partial JSON.
    explicit HostWithClientInfo(ZEPH::String info) : m_info(std::move(info)) {}
    ZEPH::String getClientInfo() override { return m_info; }

private:
    ZEPH::String m_info;
};

class ShellInterfaceTest : public ::testing::Test
{
protected:
    // The hooks are shared by the whole process, and a test's lambda may hold references to its
    // locals; clearing them keeps a later test from calling into a dead frame.
    void TearDown() override { ShellInterface::setApplicationHooks({}); }
};
}

TEST_F(ShellInterfaceTest, ClientInfoAsPythonReadsIt)
{
    ScratchFolder folder;
    ShellInterface shell;
    const ZEPH::String info = shell.getClientInfo();
    folder.write("info.json", std::string(info.data(), info.size()));
    // The pairs hook keeps each object as a list of pairs, so the names check sees order and
    // duplicates that a dict would hide. "type(value) is int" also turns away true, which
    // isinstance would accept as an integer.
    const char* check = R"(
import json, sys
info = json.load(open(sys.argv[1]), object_pairs_hook=lambda pairs: pairs)
names = [name for name, _ in info]
assert names == ["device", "user_id", "os_version", "manufacturer", "platform", "session_num",
                 "version_code", "app_version", "ram_memory", "package_name"], names
values = dict(info)
for name, value in info:
    if name in ("session_num", "version_code"):
        assert type(value) is int and value == 1, (name, value)
    else:
        assert type(value) is str, (name, value)
assert values["device"] == "Windows" and values["manufacturer"] == "lenovo", values
assert values["ram_memory"] == "2048 MB" and values["app_version"] == "1.0.0", values
assert values["package_name"].count(".") >= 1, values
)";
    Platform::Process python;
    // The file path follows the script and so arrives as sys.argv[1]. A failed assert ends Python
    // with a nonzero code and its message on stderr.
    ASSERT_TRUE(python.start("python3", {"-c", check, (folder.path() / "info.json").string()}, ""));
    ASSERT_EQ(python.wait(60000), Platform::Process::WaitResult::Ended);
    EXPECT_EQ(python.exitCode(), 0) << info;
}

TEST_F(ShellInterfaceTest, ErrorReportBody)
{
    QUADRON::EngineVersionSetting::setEngineVersion(10042);
    ShellApplicationHooks hooks;
    hooks.gameType = [] { return ZEPH::String("g1008"); };
    // The largest 64-bit unsigned value: a signed conversion would print -1 and a trip through a
    // double would round it, so the exact text proves neither happens.
    hooks.userId = [] { return std::uint64_t(18446744073709551615ull); };
    ShellInterface::setApplicationHooks(hooks);

    ShellInterface shell;
    // Nanoseconds become milliseconds, the unit of the report's "time". Readings on both sides of
    // the call bracket that value without depending on how fast the test runs.
    const std::int64_t before = Platform::WallClock::nowNanoseconds() / 1000000;
    const ZEPH::String body = shell.buildErrorReport("boom \"quoted\"", "10.0.0.1:19130", "");
    const std::int64_t after = Platform::WallClock::nowNanoseconds() / 1000000;
    rapidjson::Document report;
    report.Parse(body.c_str());
    ASSERT_TRUE(report.IsObject()) << body;
    const char* const names[] = {"game_type", "engine_version", "app_version", "user_id", "game_address",
                                 "content",   "args",           "os",          "memory",  "device_model",
                                 "package_name", "time"};
    // Has to hold before the loop below, which indexes names once per member and would run past
    // its end on a longer report.
    ASSERT_EQ(report.MemberCount(), std::size(names));
    std::size_t index = 0;
    // Const: C++20 finds rapidjson's mixed const/non-const iterator comparison ambiguous.
    const rapidjson::Value& fields = report;
    for (const auto& member : fields.GetObject())
    {
        EXPECT_STREQ(member.name.GetString(), names[index++]);
        EXPECT_TRUE(member.value.IsString());
    }
    EXPECT_STREQ(report["game_type"].GetString(), "g1008");
    EXPECT_STREQ(report["engine_version"].GetString(), "10042");
    EXPECT_STREQ(report["app_version"].GetString(), "1.0.0");
    EXPECT_STREQ(report["user_id"].GetString(), "18446744073709551615");
    EXPECT_STREQ(report["game_address"].GetString(), "10.0.0.1:19130");
    EXPECT_STREQ(report["content"].GetString(), "boom \"quoted\"");
    EXPECT_STREQ(report["args"].GetString(), "");
    EXPECT_STREQ(report["os"].GetString(), "windows 7");
    EXPECT_STREQ(report["memory"].GetString(), "2048 MB");
    EXPECT_STREQ(report["device_model"].GetString(), "lenovo Windows");
    const std::int64_t time = std::stoll(report["time"].GetString());
    EXPECT_GE(time, before);
    EXPECT_LE(time, after);
    // The engine version is global to the process, so the default goes back for the tests that
    // follow.
    QUADRON::EngineVersionSetting::setEngineVersion(QUADRON::EngineVersionSetting::DefaultEngineVersion);
}

TEST_F(ShellInterfaceTest, ErrorReportOfHostsWithTheirOwnClientInfo)
{
    struct Case
    {
        const char* info;
        const char* deviceModel; // null: no report
        const char* os;
    };
    // Text that does not parse gives no report at all, while any parsed JSON gives one, with
    // missing or non-string fields read as empty. The device model is the manufacturer, then a
    // space and the device if there is one: "acme" with the number 5 stays "acme", and "phone"
    // alone becomes " phone" with its leading space.
    const Case cases[] = {
        {"", nullptr, nullptr},
        {"not json", nullptr, nullptr},
        {R"({"manufacturer": "acme", "os_version": "linux"})", "acme", "linux"},
        {R"({"manufacturer": "acme", "device": 5, "os_version": 6})", "acme", ""},
        {R"({"device": "phone"})", " phone", ""},
        {"[1]", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.info);
        HostWithClientInfo host(c.info);
        const ZEPH::String body = host.buildErrorReport("content", "addr", "args");
        if (c.deviceModel == nullptr)
        {
            EXPECT_EQ(body, "");
            continue;
        }
        rapidjson::Document report;
        report.Parse(body.c_str());
        ASSERT_TRUE(report.IsObject()) << body;
        EXPECT_STREQ(report["device_model"].GetString(), c.deviceModel);
        EXPECT_STREQ(report["os"].GetString(), c.os);
        EXPECT_STREQ(report["game_type"].GetString(), ""); // no application object
        EXPECT_STREQ(report["user_id"].GetString(), "0");
    }
}

TEST_F(ShellInterfaceTest, FixedAnswers)
{
    std::unique_ptr<ShellInterface> shell = std::make_unique<ShellInterface>();
    struct Case
    {
        const char* operation;
        ZEPH::String answer;
        ZEPH::String expected;
    };
    // Each answer is turned into text while the table is built, so one loop can compare strings,
    // numbers and flags. Note getBoolForKey: the plain shell returns the opposite of the default
    // passed in, true giving "false" and false giving "true".
    const Case cases[] = {
        {"getRoomId", shell->getRoomId(), "roomId"},
        {"getGameTimeToday", ZEPH::String(std::to_string(shell->getGameTimeToday()).c_str()), "-1"},
        {"isReleaseServer", shell->isReleaseServer() ? "true" : "false", "false"},
        {"getCertainInfo", shell->getCertainInfo("anything"), "{}"},
        {"getBoolForKey true", shell->getBoolForKey("k", true) ? "true" : "false", "false"},
        {"getBoolForKey false", shell->getBoolForKey("k", false) ? "true" : "false", "true"},
        {"getStringForKey", shell->getStringForKey("k", "fallback"), "fallback"},
        {"onEditorNotify", shell->onEditorNotify("x"), ""},
        {"reservedSlot1", shell->reservedSlot1() ? "true" : "false", "false"},
        {"reservedSlot2", shell->reservedSlot2() ? "true" : "false", "true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.operation;
    EXPECT_TRUE(shell->reservedSlot10().empty()); // no engine folders here
    EXPECT_TRUE(shell->reservedSlot11().empty());
}

TEST_F(ShellInterfaceTest, TheClipboardTextStaysOutOfTheLog)
{
    // The capture has to be in place before the clipboard call, or the line it logs would be
    // missed.
    LogCapture::install();
    ShellInterface shell;
    shell.onSetClipboard("secret-token-1234");
    // The log may tell the length, 17 bytes for this text, but not the text itself.
    EXPECT_EQ(LogCapture::countContaining("[onSetClipboard] the clipboard was set (17 bytes)"), 1u);
    EXPECT_EQ(LogCapture::countContaining("secret-token-1234"), 0u);
}

TEST_F(ShellInterfaceTest, VoiceOperationTwoAnswersThroughTheApplication)
{
    std::vector<std::string> answers;
    ShellApplicationHooks hooks;
    hooks.voiceOperationResult = [&](std::int32_t result, std::int32_t duration, const ZEPH::String& file) {
        answers.push_back(std::to_string(result) + " " + std::to_string(duration) + " " + file.c_str());
    };
    ShellInterface shell;
    shell.onVoiceOperation(2, "x"); // before the application exists: nothing to answer to
    ShellInterface::setApplicationHooks(hooks);
    // With the hook now set, operations 1 and 3 still answer nothing; operation 2 alone calls
    // back, once, with a fixed result, duration and file.
    shell.onVoiceOperation(1, "x");
    shell.onVoiceOperation(3, "x");
    EXPECT_TRUE(answers.empty());
    shell.onVoiceOperation(2, "x");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], "1 1000 Media/Sound/random/98k.mp3");
}

TEST_F(ShellInterfaceTest, EngineFoldersJoinedAsGuiText)
{
    class Folders : public ZEPH::ResourceRootPaths
    {
    public:
        ZEPH::String getGamePath() const override { return "./game/g1/"; }
        ZEPH::String getRootPath() const override { return "./"; }
        ZEPH::String getResourceCachePath() const override { return ""; }
    };
    Folders folders;
    // The engine keeps a pointer to this local object, so it is reset to null before the object
    // goes out of scope.
    ZEPH::ResourceRootPaths::setCurrent(&folders);
    ShellInterface shell;
    // The root path comes first, then the game path, with "|" between them.
    EXPECT_EQ(shell.reservedSlot10(), GuiText(u"./|./game/g1/"));
    ZEPH::ResourceRootPaths::setCurrent(nullptr);
}

TEST(GuiText, FromUtf8)
{
    EXPECT_EQ(guiTextFromUtf8("a|b"), GuiText(u"a|b"));
    // Two bytes: C3 A9 gives 0x03 << 6 | 0x29 = U+00E9. Three bytes: E4 B8 AD gives 0x4000 |
    // 0x0E00 | 0x2D = U+4E2D. Without its last byte, as in the cut-off case below, the same
    // sequence stops at 0x4E00.
    EXPECT_EQ(guiTextFromUtf8("\xC3\xA9\xE4\xB8\xAD"), GuiText(u"\u00E9\u4E2D"));
    EXPECT_EQ(guiTextFromUtf8("\xF0\x9F\x98\x80!"), GuiText(u" !")); // beyond U+FFFF: a space
    EXPECT_EQ(guiTextFromUtf8("\xE4\xB8"), GuiText(u"\u4E00"));     // cut off: the missing bytes read as 0
    // A stray continuation byte becomes one zero unit. The expected text is built by count, as a
    // u"\0" literal would end at its first unit and compare as empty.
    EXPECT_EQ(guiTextFromUtf8("\x80"), GuiText(1, u'\0'));
}
}
