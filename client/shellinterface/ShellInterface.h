#pragma once

#include "client/shellinterface/GuiText.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <functional>

struct lua_State;

namespace GameClient
{
// What the base operations need of the application object; it fills them once it exists.
// Unset hooks answer as if no game ran: no game type, user 0, no voice answer.
struct ShellApplicationHooks
{
    // The game type that the application reports ("g2054" in the mobile editor, else the game's name).
    std::function<ZEPH::String()> gameType;
    // The user id of the application's start record.
    std::function<std::uint64_t()> userId;
    // The application's voice result (result, duration in ms, sound file).
    std::function<void(std::int32_t, std::int32_t, const ZEPH::String&)> voiceOperationResult;
};

// The game's one window onto the platform that hosts it (a mobile app, the desktop shell, an
// editor). The game asks through these operations; a host answers by overriding them. Every
// operation has a default, most of which do nothing. The order of declaration is the order of
// the table and stays as it is. The reserved operations have no caller and keep their places.
class ShellInterface : public ZEPH::AllocatedObject<>
{
public:
    ShellInterface() = default;
    virtual ~ShellInterface();

    static void setApplicationHooks(ShellApplicationHooks hooks);
    static const ShellApplicationHooks& applicationHooks();

    virtual bool reservedSlot1();
    virtual bool reservedSlot2();
    virtual void reservedSlot3();
    virtual void reservedSlot4();
    virtual void reservedSlot5();
    virtual void reservedSlot6();
    // The desktop shells open the address themselves; the base does nothing.
    virtual void openUrl(const GuiText& address);
    virtual void reservedSlot8();
    virtual void reservedSlot9();
    // The engine's root and game folders, joined by '|'; empty without an engine.
    virtual GuiText reservedSlot10();
    virtual GuiText reservedSlot11();
    virtual void reservedSlot12();
    virtual void exitGame(const ZEPH::String& reason);
    virtual void nextGame();
    virtual void reservedSlot15();
    virtual void reservedSlot16();
    virtual void reservedSlot17(const ZEPH::String& text);
    virtual void reservedSlot18(std::int32_t value, const ZEPH::String& text);
    virtual void reservedSlot19();
    virtual void loadMapComplete();
    virtual void reservedSlot21(const ZEPH::String& first, const ZEPH::String& second);
    virtual void dataReport(const ZEPH::String& eventName, const ZEPH::String& data);
    virtual void reportError(const ZEPH::String& message);
    virtual void userChange(const ZEPH::String& first, const ZEPH::String& second, std::int64_t third,
                            std::int32_t fourth, bool fifth);
    virtual void onFriendOperation(std::int32_t operation, std::int64_t userId);
    virtual void resetGame(std::uint64_t targetUserId, const ZEPH::String& gameType, const ZEPH::String& text);
    virtual void resetGameAddr(std::uint64_t targetUserId, const ZEPH::String& gameType, const ZEPH::String& mapId,
                               const ZEPH::String& address, const ZEPH::String& attributes);
    virtual void resetGameByGameId(const ZEPH::String& currentGameType, const ZEPH::String& gameId);
    virtual void reservedSlot29();
    virtual void buyAction(std::int32_t value);
    virtual void killAppProcess();
    virtual void reservedSlot32();
    virtual void reservedSlot33(std::int32_t value, const ZEPH::String& text);
    // Key-value storage of the host; the base stores nothing and answers the defaults.
    virtual bool getBoolForKey(const ZEPH::String& key, bool defaultValue);
    virtual void putBoolForKey(const ZEPH::String& key, bool value);
    virtual ZEPH::String getStringForKey(const ZEPH::String& key, const ZEPH::String& defaultValue);
    virtual void putStringForKey(const ZEPH::String& key, const ZEPH::String& value);
    virtual void playAdVideo();
    virtual void reportAdVideoShow();
    virtual void reservedSlot40();
    virtual void reservedSlot41();
    virtual void reservedSlot42();
    virtual void reservedSlot43();
    virtual void reservedSlot44();
    virtual void onAppExpResult(std::int32_t first, std::int32_t second, std::int32_t third, std::int32_t fourth,
                                std::int32_t fifth, std::int32_t sixth, std::int32_t seventh);
    // The device description, a compact JSON object (see ShellInterface.cpp).
    virtual ZEPH::String getClientInfo();
    virtual ZEPH::String onEditorNotify(const ZEPH::String& text);
    virtual void showTipsInLoadingPage(const ZEPH::String& text, bool show);
    virtual void setGetServerInfo();
    virtual void onRecharge(std::int32_t value, const ZEPH::String& text);
    virtual void onWatchAd(std::int32_t value, const ZEPH::String& first, const ZEPH::String& second);
    virtual void onAppActionTrigger(std::int32_t action, const ZEPH::String& data);
    virtual void openLuaLibraries(lua_State* state);
    virtual void showEditorDialog(std::int32_t value);
    virtual void onEditorDataReport(const ZEPH::String& first, const ZEPH::String& second, std::int32_t value);
    virtual void reservedSlot56();
    virtual void showEditorGallery(const ZEPH::String& text, std::int32_t first, std::int32_t second);
    // The desktop shells resize their window themselves; the base does nothing.
    virtual void modifyWindowSize(std::int32_t first, std::int32_t second, std::int32_t width, std::int32_t height);
    virtual std::int32_t getGameTimeToday();
    virtual void openInviteLink(const ZEPH::String& text);
    virtual void copyToClipboard(const ZEPH::String& first, const ZEPH::String& second);
    virtual ZEPH::String getRoomId();
    // Operation 2 answers at once as if a recording had finished; the others do nothing.
    virtual void onVoiceOperation(std::int32_t operation, const ZEPH::String& text);
    virtual void vibratorOnTime(std::int32_t milliseconds);
    virtual void followEnterGame(std::int64_t userId, const ZEPH::String& text);
    virtual bool isReleaseServer();
    // The body of an error report to the platform's log service, a compact JSON object of texts.
    virtual ZEPH::String buildErrorReport(const ZEPH::String& content, const ZEPH::String& gameAddress,
                                          const ZEPH::String& arguments);
    virtual void delayConnect();
    virtual void jumpToAppPage(std::int32_t page);
    virtual ZEPH::String getCertainInfo(const ZEPH::String& key);
    virtual void onSendMessage(std::int32_t kind, const ZEPH::String& text);
    virtual void onPlayVoice(const ZEPH::String& text);
    virtual void onStartRecordVoice(const ZEPH::String& text);
    virtual void onStopRecordVoice(const ZEPH::String& text, bool send);
    virtual void onGetTalkList(std::int32_t first, std::int32_t second);
    virtual void onGetTalkDetail(const ZEPH::String& text, std::int32_t first, std::int32_t second);
    virtual void changeLisenterState(bool on);
    virtual void changeMicState(bool on);
    virtual void leaveVoiceRoomKey();
    virtual void EnterVoiceRoomKey(const ZEPH::String& key);
    virtual void onSetClipboard(const ZEPH::String& content);

    // The file that the default voice answer names.
    static const char* const VoiceRecordingFile;
};
}
