#include "client/bindings/CEGUIWindowCharges.h"

#include "client/bindings/CEGUIValues.h"
#include "engine/script/CallWrapper.h"
#include "engine/util/HotCodeAlignment.h"
#include "engine/script/NativeCharge.h"

#include <CEGUI/WindowManager.h>

#include <cstddef>
#include <unordered_map>
#include <utility>

namespace GameClient
{
// A window's charges; the serial tells a later window at the same address.
struct CEGUIWindowCharges
{
    std::uint64_t serial = 0;
    LUA_REGISTER::NativeCharge made;
    LUA_REGISTER::NativeCharge texts;
    // What the window keeps for scripts' calls beyond its texts (CEGUIWindowKept).
    LUA_REGISTER::NativeCharge kept;
    // The user strings scripts set: the library gives no list of them.
    std::size_t userStringBytes = 0;
};

namespace
{
using CEGUI::Window;
using LUA_REGISTER::NativeCharge;

constexpr NativeCharge::EndedBy EndedByWindow = NativeCharge::EndedBy::Owner;
constexpr std::size_t UnitBytes = sizeof(CEGUI::String::value_type);

std::size_t unitsOf(const CEGUI::String& text) { return text.length() * UnitBytes; }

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
    CEGUIWindowCharges& of(const Window& window)
    {
        watchManager();
        // A script sets one window's texts again and again (every frame): the last window's
        // charges are where they were found while none were dropped.
        if (&window != m_pLastWindow || m_nDropped != m_nLastFoundAt)
        {
            m_pLastCharges = &m_charges[&window];
            m_pLastWindow = &window;
            m_nLastFoundAt = m_nDropped;
        }
        CEGUIWindowCharges& charges = *m_pLastCharges;
        if (charges.serial != window.getSerial())
        {
            charges = CEGUIWindowCharges();
            charges.serial = window.getSerial();
        }
        return charges;
    }
    void forget(const Window* window)
    {
        m_charges.erase(window);
        ++m_nDropped;
    }
    // How many times charges were dropped: while this is unchanged, a window's charges found
    // before are where they were (the table's nodes stay put as it grows).
    std::uint64_t dropped() const { return m_nDropped; }

private:
    // The end of the watched manager (the library restarted) destroyed every window it held and
    // disconnected the watch: a manager made afresh, at its address or another, is watched anew.
    void watchManager()
    {
        if (m_watch.isValid() && m_watch->connected())
            return;
        if (m_watch.isValid())
        {
            m_charges.clear();
            ++m_nDropped;
        }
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

    std::unordered_map<const Window*, CEGUIWindowCharges> m_charges;
    // The subscription to the watched manager's notice; only one manager lives at a time.
    CEGUI::Event::Connection m_watch;
    std::uint64_t m_nDropped = 0;
    const Window* m_pLastWindow = nullptr;
    CEGUIWindowCharges* m_pLastCharges = nullptr;
    std::uint64_t m_nLastFoundAt = 0;
};

std::size_t heldTextBytes(const Window& window, const CEGUIWindowCharges& charges)
{
    return unitsOf(window.getText()) + unitsOf(window.getTooltipText()) + charges.userStringBytes;
}

// A live window's charge resized: its charges after it (null once the window has ended, the
// charge then released) and whether the state admitted the size. Growing may run a full
// collection, whose finalisers may end the window itself (a script's own window destroys its
// children with it) and drop its charges: the charge grows apart from them and goes back only to
// the same window, still live.
struct ResizedCharge
{
    CEGUIWindowCharges* charges;
    bool admitted;
};
ResizedCharge resizeCharge(lua_State* L, const Window& window, NativeCharge CEGUIWindowCharges::*which,
                           std::size_t bytes)
{
    ChargedWindows& windows = ChargedWindows::instance();
    CEGUIWindowCharges* charges = &windows.of(window);
    if (bytes <= (charges->*which).bytes())
        return {charges, (charges->*which).resize(L, bytes, EndedByWindow)};
    const std::uint64_t serial = window.getSerial();
    const std::uint64_t ended = endedWindowCount();
    const std::uint64_t dropped = windows.dropped();
    NativeCharge grown = std::move(charges->*which);
    const bool admitted = grown.resize(L, bytes, EndedByWindow);
    if (endedWindowCount() != ended || windows.dropped() != dropped)
    {
        if (!isLiveWindow(&window) || window.getSerial() != serial)
            return {nullptr, admitted};
        charges = &windows.of(window);
    }
    charges->*which = std::move(grown);
    return {charges, admitted};
}

// A window that a collection in its own charge ended has nothing left to charge.
bool chargeTree(lua_State* L, Window& window)
{
    const ResizedCharge made =
        resizeCharge(L, window, &CEGUIWindowCharges::made,
                     sizeof(Window) + unitsOf(window.getName()) + unitsOf(window.getType()));
    if (made.charges == nullptr)
        return true;
    if (!made.admitted)
        return false;
    const ResizedCharge texts =
        resizeCharge(L, window, &CEGUIWindowCharges::texts, heldTextBytes(window, *made.charges));
    if (texts.charges == nullptr)
        return true;
    if (!texts.admitted)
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
    const int top = lua_gettop(L);
    for (int i = 2; i <= top; ++i)
        if (lua_type(L, i) == LUA_TSTRING)
            given += lua_rawlen(L, i) * UnitBytes;
    return given;
}

// The window's charges and the counts that tell after a call whether they may have gone, before a
// call that may add adds bytes to what a charge follows. The counts are taken first: whatever a
// collection in the reservation ends is seen after the call. Written into the caller's record, so
// that it is stored once where the settle reads it.
void noteReservation(TextsReserved& reserved, const Window& window, std::size_t adds)
{
    ChargedWindows& windows = ChargedWindows::instance();
    reserved.window = &window;
    reserved.serial = window.getSerial();
    reserved.charges = &windows.of(window);
    reserved.givenBytes = adds;
    reserved.endedWindows = endedWindowCount();
    reserved.droppedCharges = windows.dropped();
}

// The charge grown to cover mayHold, raising past the limit; false when the window has ended.
bool reserveCharge(lua_State* L, const Window& window, CEGUIWindowCharges& charges,
                   NativeCharge CEGUIWindowCharges::*which, std::size_t mayHold)
{
    if (LUA_REGISTER::coversHeld(charges.*which, mayHold))
        return true;
    const ResizedCharge resized = resizeCharge(L, window, which, mayHold);
    if (resized.charges == nullptr)
        return false;
    if (!resized.admitted)
        NativeCharge::raiseNotEnoughMemory(L);
    return true;
}

// A call that ended no window and dropped no charges left both as they were reserved; else it may
// have destroyed the window (a handler of its text's change): null then.
CEGUIWindowCharges* chargesAfter(const TextsReserved& reserved)
{
    if (reserved.window == nullptr)
        return nullptr;
    ChargedWindows& windows = ChargedWindows::instance();
    if (endedWindowCount() == reserved.endedWindows && windows.dropped() == reserved.droppedCharges)
        return reserved.charges;
    if (!isLiveWindow(reserved.window) || reserved.window->getSerial() != reserved.serial)
        return nullptr;
    return &windows.of(*reserved.window);
}

// After the call the charge follows what the window holds.
void settleCharge(lua_State* L, const Window& window, CEGUIWindowCharges& charges,
                  NativeCharge CEGUIWindowCharges::*which, std::size_t holds, std::size_t given)
{
    if (LUA_REGISTER::followsHeld(charges.*which, holds, given))
        return;
    const ResizedCharge resized = resizeCharge(L, window, which, holds);
    if (resized.charges != nullptr && !resized.admitted)
        NativeCharge::raiseNotEnoughMemory(L);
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

[[gnu::aligned(ZEPH::HotCodeAlignment)]] TextsReserved reserveCEGUIWindowTexts(lua_State* L)
{
    // One record, returned from every path: built in place, it is not copied through the stack.
    TextsReserved reserved{};
    auto* window = LUA_REGISTER::ObjectConversion<Window>::tryRead(L, 1);
    if (window == nullptr)
        return reserved;
    noteReservation(reserved, *window, givenTextBytes(L));
    const std::size_t mayHold = heldTextBytes(*window, *reserved.charges) + reserved.givenBytes;
    // A window that has ended is the call's to refuse.
    if (!reserveCharge(L, *window, *reserved.charges, &CEGUIWindowCharges::texts, mayHold))
        reserved = TextsReserved{};
    return reserved;
}

[[gnu::aligned(ZEPH::HotCodeAlignment)]] void settleCEGUIWindowTexts(lua_State* L,
                                                                     const TextsReserved& reserved)
{
    if (CEGUIWindowCharges* charges = chargesAfter(reserved))
        settleCharge(L, *reserved.window, *charges, &CEGUIWindowCharges::texts,
                     heldTextBytes(*reserved.window, *charges), reserved.givenBytes);
}

TextsReserved reserveCEGUIWindowKept(lua_State* L, const Window& window, std::size_t keeps, std::size_t adds)
{
    TextsReserved reserved;
    noteReservation(reserved, window, adds);
    if (!reserveCharge(L, window, *reserved.charges, &CEGUIWindowCharges::kept, keeps + adds))
        luaL_error(L, "access object by invalid handle. stack index %d", 1);
    return reserved;
}

void settleCEGUIWindowKept(lua_State* L, const TextsReserved& reserved, std::size_t (*keptBy)(const Window&))
{
    if (CEGUIWindowCharges* charges = chargesAfter(reserved))
        settleCharge(L, *reserved.window, *charges, &CEGUIWindowCharges::kept, keptBy(*reserved.window),
                     reserved.givenBytes);
}

int setUserStringCharged(lua_State* L)
{
    Window* window = LUA_REGISTER::readSelf<Window>(L);
    const CEGUI::String name = LUA_REGISTER::LuaValue<CEGUI::String>::read(L, 2);
    const CEGUI::String value = LUA_REGISTER::LuaValue<CEGUI::String>::read(L, 3);
    CEGUIWindowCharges& charges = ChargedWindows::instance().of(*window);
    // A name takes an entry of the window's map while the window holds it.
    const auto bytesOf = [&name](const CEGUI::String& text) {
        return sizeof(std::pair<const CEGUI::String, CEGUI::String>) + unitsOf(name) + unitsOf(text);
    };
    const std::size_t replaced = window->isUserStringDefined(name) ? bytesOf(window->getUserString(name)) : 0;
    const std::size_t userStringBytes = charges.userStringBytes - replaced + bytesOf(value);
    const std::size_t mayHold = heldTextBytes(*window, charges) - charges.userStringBytes + userStringBytes;
    CEGUIWindowCharges* held = &charges;
    if (!LUA_REGISTER::coversHeld(charges.texts, mayHold))
    {
        const ResizedCharge resized = resizeCharge(L, *window, &CEGUIWindowCharges::texts, mayHold);
        if (resized.charges == nullptr)
            return luaL_error(L, "access object by invalid handle. stack index %d", 1);
        if (!resized.admitted)
            NativeCharge::raiseNotEnoughMemory(L);
        held = resized.charges;
    }
    window->setUserString(name, value);
    held->userStringBytes = userStringBytes;
    return 0;
}
}
