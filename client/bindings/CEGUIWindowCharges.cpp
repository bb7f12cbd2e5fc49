#include "client/bindings/CEGUIWindowCharges.h"

#include "engine/script/CallWrapper.h"
#include "engine/script/NativeCharge.h"

#include <CEGUI/WindowManager.h>

#include <cstddef>
#include <unordered_map>
#include <utility>

namespace GameClient
{
namespace
{
using CEGUI::Window;
using LUA_REGISTER::NativeCharge;

constexpr NativeCharge::EndedBy EndedByWindow = NativeCharge::EndedBy::Owner;
constexpr std::size_t UnitBytes = sizeof(CEGUI::String::value_type);

std::size_t unitsOf(const CEGUI::String& text) { return text.length() * UnitBytes; }

// A window's charges; the serial tells a later window at the same address.
struct WindowCharges
{
    std::uint64_t serial = 0;
    NativeCharge made;
    NativeCharge texts;
    // The user strings scripts set: the library gives no list of them.
    std::size_t userStringBytes = 0;
};

// The charges by window, dropped when the library's manager destroys the window.
class ChargedWindows
{
public:
    static ChargedWindows& instance()
    {
        static ChargedWindows s_windows;
        return s_windows;
    }

    // The window's charges, made afresh for a window the address named before.
    WindowCharges& of(const Window& window)
    {
        watchManager();
        WindowCharges& charges = m_charges[&window];
        if (charges.serial != window.getSerial())
        {
            charges = WindowCharges();
            charges.serial = window.getSerial();
        }
        return charges;
    }
    void forget(const Window* window) { m_charges.erase(window); }

private:
    // The end of the watched manager (the library restarted) destroyed every window it held and
    // disconnected the watch: a manager made afresh, at its address or another, is watched anew.
    void watchManager()
    {
        if (m_watch.isValid() && m_watch->connected())
            return;
        if (m_watch.isValid())
            m_charges.clear();
        m_watch = CEGUI::Event::Connection();
        if (CEGUI::WindowManager* manager = CEGUI::WindowManager::getSingletonPtr())
            m_watch = manager->subscribeEvent(CEGUI::WindowManager::EventWindowDestroyed,
                                              CEGUI::Event::Subscriber(&ChargedWindows::onDestroyed));
    }
    static bool onDestroyed(const CEGUI::EventArgs& args)
    {
        instance().forget(static_cast<const CEGUI::WindowEventArgs&>(args).window);
        return false;
    }

    std::unordered_map<const Window*, WindowCharges> m_charges;
    // The subscription to the watched manager's notice; only one manager lives at a time.
    CEGUI::Event::Connection m_watch;
};

std::size_t heldTextBytes(const Window& window, const WindowCharges& charges)
{
    return unitsOf(window.getText()) + unitsOf(window.getTooltipText()) + charges.userStringBytes;
}

bool chargeTree(lua_State* L, Window& window)
{
    WindowCharges& charges = ChargedWindows::instance().of(window);
    if (!charges.made.resize(L, sizeof(Window) + unitsOf(window.getName()) + unitsOf(window.getType()),
                             EndedByWindow) ||
        !charges.texts.resize(L, heldTextBytes(window, charges), EndedByWindow))
        return false;
    for (std::size_t i = 0; i < window.getChildCount(); ++i)
        if (!chargeTree(L, *window.getChildAtIdx(i)))
            return false;
    return true;
}

void releaseTree(const Window& window)
{
    ChargedWindows::instance().forget(&window);
    for (std::size_t i = 0; i < window.getChildCount(); ++i)
        releaseTree(*window.getChildAtIdx(i));
}

// The bytes a text argument may take in the window: its code points.
std::size_t givenTextBytes(lua_State* L)
{
    std::size_t given = 0;
    for (int i = 2; i <= lua_gettop(L); ++i)
        if (lua_type(L, i) == LUA_TSTRING)
            given += lua_rawlen(L, i) * UnitBytes;
    return given;
}

}

void chargeCEGUIWindowsMade(lua_State* L, Window* made)
{
    if (made == nullptr || chargeTree(L, *made))
        return;
    releaseTree(*made);
    if (CEGUI::WindowManager* manager = CEGUI::WindowManager::getSingletonPtr())
        manager->destroyWindow(made);
    NativeCharge::raiseNotEnoughMemory(L);
}

void chargeCEGUIWindowsResult(lua_State* L)
{
    chargeCEGUIWindowsMade(L, LUA_REGISTER::ObjectConversion<Window>::tryRead(L, -1));
}

TextsReserved reserveCEGUIWindowTexts(lua_State* L)
{
    auto* window = LUA_REGISTER::ObjectConversion<Window>::tryRead(L, 1);
    if (window == nullptr)
        return {nullptr, 0, 0};
    WindowCharges& charges = ChargedWindows::instance().of(*window);
    const std::size_t given = givenTextBytes(L);
    if (!LUA_REGISTER::reserveHeld(L, charges.texts, heldTextBytes(*window, charges) + given))
        NativeCharge::raiseNotEnoughMemory(L);
    return {window, window->getSerial(), given};
}

void settleCEGUIWindowTexts(lua_State* L, TextsReserved reserved)
{
    // The call may have destroyed the window (a handler of its text's change).
    if (reserved.window == nullptr || !isLiveWindow(reserved.window) || reserved.window->getSerial() != reserved.serial)
        return;
    WindowCharges& charges = ChargedWindows::instance().of(*reserved.window);
    if (!LUA_REGISTER::settleHeld(L, charges.texts, heldTextBytes(*reserved.window, charges), reserved.givenBytes))
        NativeCharge::raiseNotEnoughMemory(L);
}

int setUserStringCharged(lua_State* L)
{
    Window* window = LUA_REGISTER::readSelf<Window>(L);
    const CEGUI::String name = LUA_REGISTER::LuaValue<CEGUI::String>::read(L, 2);
    const CEGUI::String value = LUA_REGISTER::LuaValue<CEGUI::String>::read(L, 3);
    WindowCharges& charges = ChargedWindows::instance().of(*window);
    // A name takes an entry of the window's map while the window holds it.
    const auto bytesOf = [&name](const CEGUI::String& text) {
        return sizeof(std::pair<const CEGUI::String, CEGUI::String>) + unitsOf(name) + unitsOf(text);
    };
    const std::size_t replaced = window->isUserStringDefined(name) ? bytesOf(window->getUserString(name)) : 0;
    const std::size_t userStringBytes = charges.userStringBytes - replaced + bytesOf(value);
    if (!LUA_REGISTER::reserveHeld(L, charges.texts, heldTextBytes(*window, charges) - charges.userStringBytes + userStringBytes))
        NativeCharge::raiseNotEnoughMemory(L);
    window->setUserString(name, value);
    charges.userStringBytes = userStringBytes;
    return 0;
}
}
