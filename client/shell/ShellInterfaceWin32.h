#pragma once

#include "client/shellinterface/ShellInterface.h"

#include <functional>
#include <string>
#include <vector>

namespace Platform
{
class GameWindow;
}

namespace GameClient
{
// What the desktop shell's interface does outside itself; unset members use the real program
// and desktop. Tests put in their own.
struct ShellDesktopHooks
{
    // The running program's arguments after its name.
    std::function<std::vector<std::string>()> arguments;
    // Starts the running program again with these arguments; false with the error number set.
    std::function<bool(const std::vector<std::string>& arguments, int& errorNumber)> startExecutable;
    std::function<bool(const std::string& address)> openAddress;
    // Leaves this game (the application's exit, which ends in exitGame below).
    std::function<void(const ZEPH::String& reason)> exitThisGame;
};

// The desktop shell's answers to the game: the end of the game ends the window's loop, a reset
// runs between two frames, a change of game server starts a new copy of the program, web pages
// open in the desktop's browser, the clipboard and the window size go to SDL. Every other
// operation keeps the base's default. Main thread only.
class ShellInterfaceWin32 : public ShellInterface
{
public:
    explicit ShellInterfaceWin32(ShellDesktopHooks hooks = {});
    ~ShellInterfaceWin32() override;

    // The main window; null until the shell sets it.
    Platform::GameWindow* hwnd = nullptr;

    void exitGame(const ZEPH::String& reason) override;
    void resetGame(std::uint64_t targetUserId, const ZEPH::String& gameType, const ZEPH::String& text) override;
    // Refuses a game type that is not an identifier and attributes with '&', '"' or control
    // characters; a copy that fails to start is logged and this game goes on.
    void resetGameAddr(std::uint64_t targetUserId, const ZEPH::String& gameType, const ZEPH::String& mapId,
                       const ZEPH::String& address, const ZEPH::String& attributes) override;
    void onRecharge(std::int32_t value, const ZEPH::String& text) override;
    // Action 22 opens its data, an http or https address only.
    void onAppActionTrigger(std::int32_t action, const ZEPH::String& data) override;
    // Centred in the usable area of the window's display, scaled down to fit it.
    void modifyWindowSize(std::int32_t first, std::int32_t second, std::int32_t width, std::int32_t height) override;
    void copyToClipboard(const ZEPH::String& first, const ZEPH::String& second) override;
    void onSetClipboard(const ZEPH::String& content) override;

    // Every space, carriage return and line feed removed.
    static void removeBlankChars(std::string& text);
    // The launcher text with key's value replaced: from the key's first occurrence (a plain
    // substring search) up to the next '&'; appended after '&' when the key is missing.
    static std::string replaceArgValue(const std::string& text, const std::string& key, const std::string& value);
    // The arguments of the copy that plays gameType: the launcher text (--pc, else -p) with its
    // "gameType", "targetId" and "gameAttr" replaced; --pc is added when there is none.
    static std::vector<std::string> relaunchArguments(const std::vector<std::string>& arguments,
                                                      std::uint64_t targetUserId, const std::string& gameType,
                                                      const std::string& attributes);

    // The page of the platform's web site where a player buys currency.
    static const char* const RechargeAddress;

private:
    ShellDesktopHooks m_hooks;
};
}
