/*
 * Gives the shell interface's desktop behaviour: many calls do nothing or return a fixed value,
 * and a few do real work. What the application must supply (the game type, the user id, the
 * receiver of voice results) comes through one process-wide set of hooks, installed with
 * setApplicationHooks and looked up again at each use. A hook may be unset, so each is tested
 * before it is called. getClientInfo writes a fixed JSON description of the client, and
 * buildErrorReport parses that same text to fill its report, so the key names in the two must
 * agree.
 */
#include "client/shellinterface/ShellInterface.h"

#include "client/start/LocalJsonFile.h"
#include "engine/log/Log.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/util/StringUtil.h"
#include "logic/version/EngineVersionSetting.h"
#include "platform/time/WallClock.h"

#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace GameClient
{
// The path handed to the voice result hook by onVoiceOperation; it is a constant, so no recording
// decides it.
const char* const ShellInterface::VoiceRecordingFile = "Media/Sound/random/98k.mp3";

namespace
{
// A function-local static is built on first use, so the hooks can be set or read during another
// file's static initialisation. Until they are set, the default-constructed set is what readers
// get.
ShellApplicationHooks& shellApplicationHookStore()
{
    static ShellApplicationHooks hooks;
    return hooks;
}

using ShellJsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The length is passed explicitly, so a zero byte inside the value does not cut it short; the
// writer does the quoting and escaping. The key is an ordinary zero-terminated string.
void writeShellJsonString(ShellJsonWriter& writer, const char* key, const ZEPH::String& value)
{
    writer.Key(key);
    writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

// Copies the text out, because the buffer is a local of the caller and its memory goes when the
// caller returns. Call it after EndObject, or the JSON is incomplete.
ZEPH::String shellJsonText(const rapidjson::StringBuffer& buffer)
{
    return ZEPH::String(buffer.GetString(), buffer.GetSize());
}
}

ShellInterface::~ShellInterface() = default;

// Replaces the whole set: a hook left empty in the new one is unset even if the old one had it. To
// change one hook, copy applicationHooks(), alter the copy and pass it here.
void ShellInterface::setApplicationHooks(ShellApplicationHooks hooks)
{
    shellApplicationHookStore() = std::move(hooks);
}

// The reference is to the stored set itself, so a later setApplicationHooks changes what its
// holder sees.
const ShellApplicationHooks& ShellInterface::applicationHooks()
{
    return shellApplicationHookStore();
}

bool ShellInterface::reservedSlot1() { return false; }
bool ShellInterface::reservedSlot2() { return true; }
void ShellInterface::reservedSlot3() {}
void ShellInterface::reservedSlot4() {}
void ShellInterface::reservedSlot5() {}
void ShellInterface::reservedSlot6() {}
void ShellInterface::openUrl(const GuiText&) {}
void ShellInterface::reservedSlot8() {}
void ShellInterface::reservedSlot9() {}

// Returns the resource root path and the game path joined by a bar, as in "root|game", converted
// to the GUI's 16-bit text. Neither path is escaped, so a bar inside one looks the same as the
// separator.
GuiText ShellInterface::reservedSlot10()
{
    const ZEPH::ResourceRootPaths* paths = ZEPH::ResourceRootPaths::current();
    // With no current resource paths the answer is an empty text, without the bar.
    if (paths == nullptr)
        return GuiText();
    const ZEPH::String joined = paths->getRootPath() + "|" + paths->getGamePath();
    // The view only points into joined, which therefore has to be a named local that lives through
    // the conversion.
    return guiTextFromUtf8(std::string_view(joined.data(), joined.size()));
}

GuiText ShellInterface::reservedSlot11() { return GuiText(); }
void ShellInterface::reservedSlot12() {}
void ShellInterface::exitGame(const ZEPH::String&) {}
void ShellInterface::nextGame() {}
void ShellInterface::reservedSlot15() {}
void ShellInterface::reservedSlot16() {}
void ShellInterface::reservedSlot17(const ZEPH::String&) {}
void ShellInterface::reservedSlot18(std::int32_t, const ZEPH::String&) {}
void ShellInterface::reservedSlot19() {}
void ShellInterface::loadMapComplete() {}
void ShellInterface::reservedSlot21(const ZEPH::String&, const ZEPH::String&) {}
void ShellInterface::dataReport(const ZEPH::String&, const ZEPH::String&) {}
void ShellInterface::reportError(const ZEPH::String&) {}
void ShellInterface::userChange(const ZEPH::String&, const ZEPH::String&, std::int64_t, std::int32_t, bool) {}
void ShellInterface::onFriendOperation(std::int32_t, std::int64_t) {}
void ShellInterface::resetGame(std::uint64_t, const ZEPH::String&, const ZEPH::String&) {}
void ShellInterface::resetGameAddr(std::uint64_t, const ZEPH::String&, const ZEPH::String&, const ZEPH::String&,
                                   const ZEPH::String&)
{
}
void ShellInterface::resetGameByGameId(const ZEPH::String&, const ZEPH::String&) {}
void ShellInterface::reservedSlot29() {}
void ShellInterface::buyAction(std::int32_t) {}
void ShellInterface::killAppProcess() {}
void ShellInterface::reservedSlot32() {}
void ShellInterface::reservedSlot33(std::int32_t, const ZEPH::String&) {}

// The platform's own default, which game scripts were written against: the opposite of the
// default they pass.
bool ShellInterface::getBoolForKey(const ZEPH::String&, bool defaultValue)
{
    // The key is not looked at: a default of true answers false, and a default of false answers
    // true, whatever putBoolForKey was given before.
    return !defaultValue;
}

// Nothing is stored, so a later getBoolForKey is not affected.
void ShellInterface::putBoolForKey(const ZEPH::String&, bool) {}

// Unlike getBoolForKey, this hands the caller's default back unchanged; putStringForKey stores
// nothing that could replace it.
ZEPH::String ShellInterface::getStringForKey(const ZEPH::String&, const ZEPH::String& defaultValue)
{
    return defaultValue;
}

void ShellInterface::putStringForKey(const ZEPH::String&, const ZEPH::String&) {}
void ShellInterface::playAdVideo() {}
void ShellInterface::reportAdVideoShow() {}
void ShellInterface::reservedSlot40() {}
void ShellInterface::reservedSlot41() {}
void ShellInterface::reservedSlot42() {}
void ShellInterface::reservedSlot43() {}
void ShellInterface::reservedSlot44() {}
void ShellInterface::onAppExpResult(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                    std::int32_t, std::int32_t)
{
}

// The values are constants and are not read from the machine. buildErrorReport takes manufacturer,
// device, app_version, os_version, ram_memory and package_name from this text by name; renaming
// one of them here leaves its report field empty, or shortens the device model. Those six must
// also stay JSON strings, since they are looked up as strings.
ZEPH::String ShellInterface::getClientInfo()
{
    rapidjson::StringBuffer buffer;
    ShellJsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("device");
    writer.String("Windows");
    writer.Key("user_id");
    writer.String("8888888");
    writer.Key("os_version");
    writer.String("windows 7");
    writer.Key("manufacturer");
    writer.String("lenovo");
    writer.Key("platform");
    writer.String("windows");
    writer.Key("session_num");
    writer.Int(1);
    writer.Key("version_code");
    writer.Int(1);
    writer.Key("app_version");
    writer.String("1.0.0");
    writer.Key("ram_memory");
    writer.String("2048 MB");
    writer.Key("package_name");
    writer.String(PELORIN_PACKAGE_NAME);
    writer.EndObject();
    return shellJsonText(buffer);
}

ZEPH::String ShellInterface::onEditorNotify(const ZEPH::String&) { return ZEPH::String(); }
void ShellInterface::showTipsInLoadingPage(const ZEPH::String&, bool) {}
void ShellInterface::setGetServerInfo() {}
void ShellInterface::onRecharge(std::int32_t, const ZEPH::String&) {}
void ShellInterface::onWatchAd(std::int32_t, const ZEPH::String&, const ZEPH::String&) {}
void ShellInterface::onAppActionTrigger(std::int32_t, const ZEPH::String&) {}
void ShellInterface::openLuaLibraries(lua_State*) {}
void ShellInterface::showEditorDialog(std::int32_t) {}
void ShellInterface::onEditorDataReport(const ZEPH::String&, const ZEPH::String&, std::int32_t) {}
void ShellInterface::reservedSlot56() {}
void ShellInterface::showEditorGallery(const ZEPH::String&, std::int32_t, std::int32_t) {}
void ShellInterface::modifyWindowSize(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
// A constant below zero, so it cannot be confused with a real length of time.
std::int32_t ShellInterface::getGameTimeToday() { return -1; }
void ShellInterface::openInviteLink(const ZEPH::String&) {}
void ShellInterface::copyToClipboard(const ZEPH::String&, const ZEPH::String&) {}
ZEPH::String ShellInterface::getRoomId() { return "roomId"; }

// Only operation 2 gets an answer; others return without calling the hook. The answer is made
// inside this call, so the hook runs before the caller of onVoiceOperation gets control back.
void ShellInterface::onVoiceOperation(std::int32_t operation, const ZEPH::String&)
{
    if (operation != 2)
        return;
    const auto& answer = applicationHooks().voiceOperationResult;
    if (answer)
        answer(1, 1000, VoiceRecordingFile);
}

void ShellInterface::vibratorOnTime(std::int32_t) {}
void ShellInterface::followEnterGame(std::int64_t, const ZEPH::String&) {}
bool ShellInterface::isReleaseServer() { return false; }

// Builds the report in two stages: it reads the client description back from getClientInfo, then
// writes a new object from it together with the arguments, the hooks, the engine version and the
// clock. Numbers go in as JSON strings.
ZEPH::String ShellInterface::buildErrorReport(const ZEPH::String& content, const ZEPH::String& gameAddress,
                                              const ZEPH::String& arguments)
{
    rapidjson::Document info;
    // An empty string, not an empty object, tells the caller that no report could be built.
    if (!LocalJsonFile::parse(getClientInfo(), info))
        return ZEPH::String();
    // A key that is missing gives an empty string, so the report keeps the same set of fields
    // whatever the description holds.
    const auto textOf = [&info](const char* key) {
        const rapidjson::Value* value = LocalJsonFile::findString(info, key);
        return value ? LocalJsonFile::stringOf(*value) : ZEPH::String();
    };
    const ZEPH::String manufacturer = textOf("manufacturer");
    const rapidjson::Value* device = LocalJsonFile::findString(info, "device");
    // With the description above this gives "lenovo Windows"; without a device it is the
    // manufacturer alone, with no trailing space.
    const ZEPH::String deviceModel = device ? manufacturer + " " + LocalJsonFile::stringOf(*device) : manufacturer;

    const ShellApplicationHooks& hooks = applicationHooks();
    const ZEPH::String gameType = hooks.gameType ? hooks.gameType() : ZEPH::String();
    // The id comes from the hook and not from the user_id in getClientInfo; with no hook the
    // report says "0".
    const std::uint64_t userId = hooks.userId ? hooks.userId() : 0;
    // Whole milliseconds, the rest cut off: 1234567890 nanoseconds become 1234.
    const std::int64_t nowMilliseconds = Platform::WallClock::nowNanoseconds() / 1000000;

    rapidjson::StringBuffer buffer;
    // The writer keeps a reference to the buffer, so the buffer has to be declared first and
    // outlive it.
    ShellJsonWriter writer(buffer);
    writer.StartObject();
    writeShellJsonString(writer, "game_type", gameType);
    writeShellJsonString(writer, "engine_version",
                         ZEPH::StringUtil::ToStringInt(QUADRON::EngineVersionSetting::getEngineVersion()));
    writeShellJsonString(writer, "app_version", textOf("app_version"));
    // As text, a 64-bit id keeps all its digits even in a reader that holds JSON numbers as
    // doubles.
    writeShellJsonString(writer, "user_id", ZEPH::StringUtil::ToStringUInt64(userId));
    writeShellJsonString(writer, "game_address", gameAddress);
    writeShellJsonString(writer, "content", content);
    writeShellJsonString(writer, "args", arguments);
    writeShellJsonString(writer, "os", textOf("os_version"));
    writeShellJsonString(writer, "memory", textOf("ram_memory"));
    writeShellJsonString(writer, "device_model", deviceModel);
    writeShellJsonString(writer, "package_name", textOf("package_name"));
    writeShellJsonString(writer, "time", ZEPH::StringUtil::ToStringInt64(nowMilliseconds));
    writer.EndObject();
    return shellJsonText(buffer);
}

void ShellInterface::delayConnect() {}
void ShellInterface::jumpToAppPage(std::int32_t) {}
// An empty JSON object for any request, so a caller that parses the answer still gets a valid
// document.
ZEPH::String ShellInterface::getCertainInfo(const ZEPH::String&) { return "{}"; }
void ShellInterface::onSendMessage(std::int32_t, const ZEPH::String&) {}
void ShellInterface::onPlayVoice(const ZEPH::String&) {}
void ShellInterface::onStartRecordVoice(const ZEPH::String&) {}
void ShellInterface::onStopRecordVoice(const ZEPH::String&, bool) {}

// Leaves only a log line: no list is fetched and no hook is called, so a caller gets no reply from
// here.
void ShellInterface::onGetTalkList(std::int32_t, std::int32_t)
{
    ZEPH_LOG_INFO("onGetTalkList");
}

void ShellInterface::onGetTalkDetail(const ZEPH::String&, std::int32_t, std::int32_t)
{
    ZEPH_LOG_INFO("onGetTalkDetail");
}

void ShellInterface::changeLisenterState(bool) {}
void ShellInterface::changeMicState(bool) {}
void ShellInterface::leaveVoiceRoomKey() {}
void ShellInterface::EnterVoiceRoomKey(const ZEPH::String&) {}

void ShellInterface::onSetClipboard(const ZEPH::String& content)
{
    // What a game copies may be a password or a token: the log says only that it happened.
    ZEPH_LOG_INFO("[onSetClipboard] the clipboard was set (%zu bytes)", content.size());
}
}
