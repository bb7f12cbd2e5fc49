#include "client/shell/ShellInterfaceWin32.h"

#include "client/app/CGame.h"
#include "client/shell/LauncherArguments.h"
#include "client/shell/RunArguments.h"
#include "client/shell/ShellGlobals.h"
#include "client/shell/ShellLoop.h"
#include "engine/log/Log.h"
#include "platform/window/Desktop.h"
#include "platform/window/GameWindow.h"

#include <algorithm>
#include <cctype>

namespace GameClient
{
namespace
{
bool isIdentifier(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '_' || c == '-';
    });
}

// '&' would add launcher keys of its own, '"' would end the launcher text early, and '?' would
// start the query the new copy reads anew, so that its keys alone (a token of the script's
// choosing) replaced the player's.
bool isSafeAttributeText(const std::string& text)
{
    return std::none_of(text.begin(), text.end(), [](unsigned char c) {
        return c == '&' || c == '"' || c == '?' || c < 0x20 || c == 0x7F;
    });
}

bool hasHttpScheme(const std::string& address)
{
    std::string lower(address.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

std::string plainText(const ZEPH::String& text) { return std::string(text.data(), text.size()); }

std::string argumentsForLog(const std::vector<std::string>& arguments)
{
    std::vector<std::string> withProgram{std::string()};
    withProgram.insert(withProgram.end(), arguments.begin(), arguments.end());
    return Pelorin::maskTokens(Pelorin::commandLineText(withProgram));
}
}

// The platform's page where a player buys currency. Not a build setting: a '#' cannot pass
// through a compiler command line.
const char* const ShellInterfaceWin32::RechargeAddress = "https://www.pelorin.net/#/?needRecharge=1";

ShellInterfaceWin32::ShellInterfaceWin32(ShellDesktopHooks hooks) : m_hooks(std::move(hooks))
{
    if (!m_hooks.arguments)
        m_hooks.arguments = [] {
            return Pelorin::g_runArguments.empty()
                       ? std::vector<std::string>()
                       : std::vector<std::string>(Pelorin::g_runArguments.begin() + 1, Pelorin::g_runArguments.end());
        };
    if (!m_hooks.startExecutable)
        m_hooks.startExecutable = &Platform::Desktop::startExecutableAgain;
    if (!m_hooks.openAddress)
        m_hooks.openAddress = &Platform::Desktop::openAddress;
    if (!m_hooks.exitThisGame)
        m_hooks.exitThisGame = [](const ZEPH::String& reason) { CGame::Instance()->exitGame(reason); };
}

ShellInterfaceWin32::~ShellInterfaceWin32() = default;

void ShellInterfaceWin32::exitGame(const ZEPH::String&) { Pelorin::requestLoopQuit(0); }

void ShellInterfaceWin32::resetGame(std::uint64_t, const ZEPH::String&, const ZEPH::String&)
{
    Pelorin::requestGameReset();
}

void ShellInterfaceWin32::resetGameAddr(std::uint64_t targetUserId, const ZEPH::String& gameType,
                                        const ZEPH::String& mapId, const ZEPH::String& address,
                                        const ZEPH::String& attributes)
{
    std::string attr = plainText(attributes);
    removeBlankChars(attr);
    const std::string type = plainText(gameType);
    ZEPH_LOG_INFO("ShellInterfaceWin32::resetGameAddr, targetUserId=%llu, gameType=%s, mapId=%s, addr=%s, attr=%s",
                  static_cast<unsigned long long>(targetUserId), type.c_str(), mapId.c_str(), address.c_str(),
                  attr.c_str());
    if (!isIdentifier(type) || !isSafeAttributeText(attr))
    {
        ZEPH_LOG_ERROR("resetGameAddr refused: the game type must be letters, digits, '_' or '-', and the "
                       "attributes may hold no '&', '?', '\"' or control characters");
        return;
    }

    const std::vector<std::string> oldArguments = m_hooks.arguments();
    const std::string program = Platform::Desktop::executablePath();
    ZEPH_LOG_INFO("old commandLine=[%s]", (program + " " + argumentsForLog(oldArguments)).c_str());
    ZEPH_LOG_INFO("old args=[%s]", argumentsForLog(oldArguments).c_str());
    ZEPH_LOG_INFO("gameExePath:%s", program.c_str());
    const std::vector<std::string> newArguments = relaunchArguments(oldArguments, targetUserId, type, attr);
    const std::string newText = argumentsForLog(newArguments);
    ZEPH_LOG_INFO("new args=[%s]", newText.c_str());
    if (newText.find("--editor editor") != std::string::npos)
        return;

    int errorNumber = 0;
    if (!m_hooks.startExecutable(newArguments, errorNumber))
    {
        // This game goes on: better than leaving the player without a client.
        ZEPH_LOG_ERROR("start game in game failed, lastError=%d", errorNumber);
        return;
    }
    ZEPH_LOG_INFO("start game in game succ!!!!!!!");
    m_hooks.exitThisGame("normal");
}

void ShellInterfaceWin32::onRecharge(std::int32_t, const ZEPH::String&)
{
    ZEPH_LOG_INFO("open pay web page, addr=%s", RechargeAddress);
    m_hooks.openAddress(RechargeAddress);
}

void ShellInterfaceWin32::onAppActionTrigger(std::int32_t action, const ZEPH::String& data)
{
    if (action != 22)
        return;
    const std::string address = plainText(data);
    if (!hasHttpScheme(address))
    {
        ZEPH_LOG_ERROR("onAppActionTrigger 22 refused: only http and https addresses open, got [%s]", address.c_str());
        return;
    }
    m_hooks.openAddress(address);
}

void ShellInterfaceWin32::modifyWindowSize(std::int32_t, std::int32_t, std::int32_t width, std::int32_t height)
{
    Platform::ScreenRect usable;
    if (hwnd == nullptr || width <= 0 || height <= 0 || !hwnd->getUsableBounds(usable) || usable.width <= 0 ||
        usable.height <= 0)
        return;
    const double sx = width > usable.width ? static_cast<double>(width) / usable.width : 1.0;
    const double sy = height > usable.height ? static_cast<double>(height) / usable.height : 1.0;
    const double factor = 1.0 / std::max(sx, sy);
    // A shape far from the area's keeps at least a pixel on its short side: a side of none is no
    // size, and the window would keep its old one.
    const std::int32_t w = std::max(1, static_cast<std::int32_t>(factor * width));
    const std::int32_t h = std::max(1, static_cast<std::int32_t>(factor * height));
    hwnd->placeFixed({usable.x + (usable.width - w) / 2, usable.y + (usable.height - h) / 2, w, h});
}

void ShellInterfaceWin32::copyToClipboard(const ZEPH::String& first, const ZEPH::String& second)
{
    onSetClipboard(second + ":" + first);
}

void ShellInterfaceWin32::onSetClipboard(const ZEPH::String& content)
{
    if (content.size() > Platform::Desktop::ClipboardTextLimit)
        ZEPH_LOG_ERROR("onSetClipboard: %zu bytes refused, the clipboard takes at most %zu",
                       content.size(), Platform::Desktop::ClipboardTextLimit);
    else
        Platform::Desktop::setClipboardText(plainText(content));
}

void ShellInterfaceWin32::removeBlankChars(std::string& text)
{
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\r' || c == '\n'; }),
               text.end());
}

std::string ShellInterfaceWin32::replaceArgValue(const std::string& text, const std::string& key,
                                                 const std::string& value)
{
    if (text.empty())
        return key + "=" + value;
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return text + "&" + key + "=" + value;
    const std::size_t next = text.find('&', at);
    return text.substr(0, at) + key + "=" + value + (next != std::string::npos ? text.substr(next) : std::string());
}

std::vector<std::string> ShellInterfaceWin32::relaunchArguments(const std::vector<std::string>& arguments,
                                                                std::uint64_t targetUserId,
                                                                const std::string& gameType,
                                                                const std::string& attributes)
{
    std::vector<std::string> result = arguments;
    auto launcherValue = [&result](const std::string& key) -> std::string* {
        for (std::size_t i = 0; i + 1 < result.size(); ++i)
            if (result[i] == key)
                return &result[i + 1];
        return nullptr;
    };
    std::string* text = launcherValue("--pc");
    if (text == nullptr)
        text = launcherValue("-p");
    if (text == nullptr)
    {
        result.push_back("--pc");
        result.emplace_back();
        text = &result.back();
    }
    *text = replaceArgValue(*text, "gameType", gameType);
    *text = replaceArgValue(*text, "targetId", std::to_string(targetUserId));
    *text = replaceArgValue(*text, "gameAttr", attributes);
    return result;
}
}
