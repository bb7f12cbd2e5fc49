/*
 * Links the library's window and global events to the Lua scripts and runs the text input of edit
 * boxes. A script's subscription becomes a slot in the library; when the event fires, the slot
 * calls fireWindowEvent or fireGlobalEvent, which turn the arguments into a script call.
 * Subscriptions and text inputs are kept in tables keyed by window address or event name. Window
 * addresses can be used again, so forgetWindow must run when a window ends, and releaseEventState
 * must run before the manager goes.
 */
#include "client/gui/GUIManager.h"

#include "client/gui/CeguiExt.h"
#include "client/gui/GUIEditBoxWindows.h"
#include "client/gui/RegisteredSceneUI.h"
#include "client/script/ClientScriptTarget.h"

#include "engine/gui/TouchManager.h"
#include "engine/root/Root.h"
#include "engine/script/LuaEngine.h"

#include <CEGUI/Element.h>
#include <CEGUI/GlobalEventSet.h>
#include <CEGUI/InputEvent.h>
#include <CEGUI/NamedElement.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/WindowRenderer.h>
#include <CEGUI/widgets/Editbox.h>
#include <CEGUI/widgets/MultiLineEditbox.h>

#include <typeinfo>

#include <utility>

namespace GUI
{
namespace
{
// The first two are the script functions called; WindowDestroy and ReloadLayout are passed to
// window_event as the event name, in the same place as the names scripts subscribe to.
constexpr const char* WindowEvent = "window_event";
constexpr const char* UiGlobalEvent = "ui_global_event";
constexpr const char* WindowDestroy = "WindowDestroy";
constexpr const char* ReloadLayout = "ReloadLayout";

// The slot of a script's subscription on one window.
struct WindowEventSlot
{
    // Both pointers are bare: the connection must be cut before the manager or the window goes,
    // which forgetWindow and releaseEventState see to.
    GUIManager* manager;
    CEGUI::Window* window;
    ZEPH::String name;

    // The answer goes back to the library, which counts true as handled.
    bool operator()(const CEGUI::EventArgs& args) const { return manager->fireWindowEvent(window, name, args); }
};

// The slot of a script's subscription on the library's global event set.
struct GlobalEventSlot
{
    GUIManager* manager;
    ZEPH::String name;

    bool operator()(const CEGUI::EventArgs& args) const { return manager->fireGlobalEvent(name, args); }
};

// The engine of the events that need the game world: none without it, and no fallback.
LUA_REGISTER::LuaEngine* worldEngine()
{
    // Callers must test for null: without a top game object a window event is dropped, not kept
    // for later.
    const GameClient::ClientScriptTarget& target = GameClient::ClientScriptTarget::current();
    return target.hasTopGameObject() ? target.getWorldLuaEngine() : nullptr;
}

LUA_REGISTER::LuaEngine* eventEngine()
{
    // Serves what scripts are told outside the world's window events: global events, destroyed
    // windows and layouts to reload. This can be null too.
    return GameClient::ClientScriptTarget::current().eventEngine();
}

bool inEditingMode()
{
    // No root counts as not editing.
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr && root->isEditor();
}

bool isChildEvent(const ZEPH::String& name)
{
    return name == "ChildAdded" || name == "ChildRemoved";
}
}

// Holds at most one subscription per window and name. Asking again keeps the first connection,
// lets the new charge go on return and still answers true, so true means "is subscribed", not "was
// added".
bool GUIManager::subscribeEvent(CEGUI::Window* window, const ZEPH::String& name, LUA_REGISTER::NativeCharge charge)
{
    // A proxy kept past its window's end must not reach the window.
    if (!hasLibrarySystem() || window == nullptr || !CEGUI::WindowManager::getSingleton().isAlive(window))
        return false;
    // This adds a table for a window that has none, so it must come after the checks above; a dead
    // window would otherwise leave a row under its address.
    ZEPH::StringHashMap<ScriptSubscription>& table = m_windowEvents[window];
    if (table.find(name) == table.end())
    {
        // The slot carries the subscribed window itself, because the one named in the arguments is
        // passed to scripts separately.
        CEGUI::Event::Connection connection =
            window->subscribeEvent(toCegui(name), CEGUI::Event::Subscriber(WindowEventSlot{this, window, name}));
        // The charge lives as long as the entry, so erasing the entry gives it up as well.
        table.emplace(name, ScriptSubscription{std::move(connection), std::move(charge)});
    }
    return true;
}

// True only when a subscription was found and cut. The lookups use find, so asking about an
// unknown window or name adds no row.
bool GUIManager::unsubscribeEvent(CEGUI::Window* window, const ZEPH::String& name)
{
    if (!m_bUseNewUI || window == nullptr)
        return false;
    const auto table = m_windowEvents.find(window);
    if (table == m_windowEvents.end())
        return false;
    const auto subscription = table->second.find(name);
    if (subscription == table->second.end())
        return false;
    // Erasing alone would drop just our handle: the library's event holds its own reference to the
    // slot and would go on calling it.
    subscription->second.connection->disconnect();
    table->second.erase(subscription);
    // The last subscription takes the window's table with it.
    if (table->second.empty())
        m_windowEvents.erase(table);
    return true;
}

// Does nothing in the editor or for a name already subscribed; the charge is then let go on
// return, and the caller is not told.
void GUIManager::subscribeGlobalEvent(const ZEPH::String& name, LUA_REGISTER::NativeCharge charge)
{
    if (!hasLibrarySystem() || inEditingMode() || m_globalEvents.count(name) != 0)
        return;
    CEGUI::Event::Connection connection = CEGUI::GlobalEventSet::getSingleton().subscribeEvent(
        toCegui(name), CEGUI::Event::Subscriber(GlobalEventSlot{this, name}));
    m_globalEvents.emplace(name, ScriptSubscription{std::move(connection), std::move(charge)});
}

void GUIManager::unsubscribeGlobalEvent(const ZEPH::String& name)
{
    if (!m_bUseNewUI)
        return;
    const auto subscription = m_globalEvents.find(name);
    if (subscription == m_globalEvents.end())
        return;
    // Cut first, then erased, as for window events.
    subscription->second.connection->disconnect();
    m_globalEvents.erase(subscription);
}

// False, when the window is gone or there is no world, leaves the event unhandled for the library.
// As an example, a mouse that moved by (3, -2) to (120, 40) arrives as window_event(name, window,
// mouse window, 120, 40, 3, -2, touch id).
bool GUIManager::fireWindowEvent(CEGUI::Window* window, const ZEPH::String& name, const CEGUI::EventArgs& args)
{
    if (!CEGUI::WindowManager::getSingleton().isAlive(window))
        return false;
    LUA_REGISTER::LuaEngine* engine = worldEngine();
    if (engine == nullptr)
        return false;
    // Scripts get the subscribed window and then the child; the child is null when the element is
    // not a window.
    if (isChildEvent(name))
    {
        // Only the element arguments say which child: other arguments of these names raise nothing.
        if (const auto* element = dynamic_cast<const CEGUI::ElementEventArgs*>(&args))
            engine->callFunction(WindowEvent, name, window, dynamic_cast<CEGUI::Window*>(element->element));
        return true;
    }
    // Plain window arguments, the most common, are told by their exact type before the casts
    // down the argument classes, which must try the mouse arguments (window arguments too) first.
    if (typeid(args) == typeid(CEGUI::WindowEventArgs))
        engine->callFunction(WindowEvent, name, window, static_cast<const CEGUI::WindowEventArgs&>(args).window);
    else if (const auto* mouse = dynamic_cast<const CEGUI::MouseEventArgs*>(&args))
        engine->callFunction(WindowEvent, name, window, mouse->window, mouse->position.d_x, mouse->position.d_y,
                             mouse->moveDelta.d_x, mouse->moveDelta.d_y,
                             CeguiExt::mouseEventTouchId(*mouse, m_nCurrentTouchId));
    else if (const auto* windowArgs = dynamic_cast<const CEGUI::WindowEventArgs*>(&args))
        engine->callFunction(WindowEvent, name, window, windowArgs->window);
    else
        engine->callFunction(WindowEvent, name, window);
    // Handing the event over is what counts: the script's own result is not looked at.
    return true;
}

// Every path answers true, so the library sees the event as handled even when no script was
// called.
bool GUIManager::fireGlobalEvent(const ZEPH::String& name, const CEGUI::EventArgs& args)
{
    // A name that is not in the table raises nothing, whatever slot called.
    if (m_globalEvents.count(name) == 0)
        return true;
    LUA_REGISTER::LuaEngine* engine = eventEngine();
    if (engine == nullptr)
        return true;
    // Scripts get the arguments as a proxy of their own kind; the kinds are tried in this order.
    CEGUI::EventArgs* arguments = const_cast<CEGUI::EventArgs*>(&args);
    // Named element arguments are element arguments too, so they must be tried first or scripts
    // would lose the name. Arguments of none of the four kinds call nothing.
    if (auto* windowArgs = dynamic_cast<CEGUI::WindowEventArgs*>(arguments))
        engine->callFunction(UiGlobalEvent, name, windowArgs);
    else if (auto* namedArgs = dynamic_cast<CEGUI::NamedElementEventArgs*>(arguments))
        engine->callFunction(UiGlobalEvent, name, namedArgs);
    else if (auto* elementArgs = dynamic_cast<CEGUI::ElementEventArgs*>(arguments))
        engine->callFunction(UiGlobalEvent, name, elementArgs);
    else if (auto* displayArgs = dynamic_cast<CEGUI::DisplayEventArgs*>(arguments))
        engine->callFunction(UiGlobalEvent, name, displayArgs);
    return true;
}

// Scripts hear of the end first, while the window's subscriptions and text input still stand; the
// tables are emptied afterwards, even when there is no engine to tell.
void GUIManager::onWindowOnDestroy(const CEGUI::EventArgs& args)
{
    const auto* windowArgs = dynamic_cast<const CEGUI::WindowEventArgs*>(&args);
    if (windowArgs == nullptr)
        return;
    if (LUA_REGISTER::LuaEngine* engine = eventEngine())
        engine->callFunction(WindowEvent, WindowDestroy, windowArgs->window);
    // Nothing keeps pointing at a destroyed window: a later window at its address would inherit
    // its subscriptions and its text input.
    forgetWindow(*windowArgs);
}

// Opens the text input when the left button is released over an edit box that can be written to.
// Any other button, window or read-only box leaves the current input as it is.
void GUIManager::onGlobalMouseButtonUp(const CEGUI::EventArgs& args)
{
    const auto* mouse = dynamic_cast<const CEGUI::MouseEventArgs*>(&args);
    if (mouse == nullptr || mouse->button != CEGUI::LeftButton || mouse->window == nullptr)
        return;
    CEGUI::Window* window = mouse->window;
    const CEGUI::WindowRenderer* renderer = window->getWindowRenderer();
    if (renderer == nullptr)
        return;
    // At most one of the two gets set: the renderer's class chooses the cast, and a window of
    // another type gives null, which the test below turns away.
    CEGUI::Editbox* single = nullptr;
    CEGUI::MultiLineEditbox* multi = nullptr;
    if (renderer->getClass() == "Editbox")
        single = dynamic_cast<CEGUI::Editbox*>(window);
    else if (renderer->getClass() == "MultiLineEditbox")
        multi = dynamic_cast<CEGUI::MultiLineEditbox*>(window);
    // With single set, its own flag decides. Otherwise multi must exist and be writable, so a
    // plain button, with both null, ends here.
    if (single != nullptr ? single->isReadOnly() : (multi == nullptr || multi->isReadOnly()))
        return;

    // Just one box has the keyboard: the previous one closes first, while a second click on the
    // same box skips this.
    if (m_curEditWindow != nullptr && m_curEditWindow != window)
        if (GUIEditBoxWindows* previous = getEditBoxInput(m_curEditWindow))
            previous->closeKeyboard();
    // The input is made on the first click and used again later. The table owns it until
    // forgetWindow or releaseEventState deletes it. The reference points into the table, so it
    // must not be used once setText has run.
    GUIEditBoxWindows*& input = m_editBoxes[window];
    if (input == nullptr)
        input = m_editBoxMaker != nullptr ? m_editBoxMaker(single, multi)
                : single != nullptr       ? new GUIEditBoxWindows(single)
                                          : new GUIEditBoxWindows(multi);
    // Set before the text changes: if a script then destroys the box, forgetWindow can clear it.
    // Set afterwards, it would name a dead window.
    m_curEditWindow = window;
    input->setText(fromCegui(window->getText()).c_str(), 0);
    // The box's text change reaches scripts, which may destroy the box and its input with it.
    if (GUIEditBoxWindows* still = getEditBoxInput(window))
        still->openKeyboard();
}

// Writes no file itself: it asks scripts to reload the layout window of each registered scene UI
// that uses this layout file.
void GUIManager::saveLayout(const ZEPH::String& layoutName)
{
    LUA_REGISTER::LuaEngine* engine = eventEngine();
    if (engine == nullptr)
        return;
    // The script may register or unregister scene UIs meanwhile, which forEachSceneUI allows for.
    forEachSceneUI([&](RegisteredSceneUI& sceneUI) {
        if (sceneUI.getLayoutFile() == layoutName)
            engine->callFunction(WindowEvent, ReloadLayout, sceneUI.getLayoutWindow());
    });
}

// Drops what the manager holds under the window's address. For a window without entries the table
// steps do nothing, so it may follow an earlier call for the same window.
void GUIManager::forgetWindow(const CEGUI::WindowEventArgs& args)
{
    CEGUI::Window* window = args.window;
    if (m_curEditWindow == window)
        m_curEditWindow = nullptr;
    if (const auto input = m_editBoxes.find(window); input != m_editBoxes.end())
    {
        delete input->second;
        m_editBoxes.erase(input);
    }
    if (const auto table = m_windowEvents.find(window); table != m_windowEvents.end())
    {
        // The window can outlive this call, as when its scene UI is unregistered; slots left
        // connected would then still fire.
        for (auto& subscription : table->second)
            subscription.second.connection->disconnect();
        m_windowEvents.erase(table);
    }
    m_touchMovedWindows.erase(window);
    if (ZEPH::TouchManager* touches = ZEPH::TouchManager::Instance())
        touches->onWindowDestroyed(window);
}

GUIEditBoxWindows* GUIManager::getEditBoxInput(CEGUI::Window* window) const
{
    const auto found = m_editBoxes.find(window);
    return found != m_editBoxes.end() ? found->second : nullptr;
}

// Leaves all the tables empty, so another call finds nothing to cut or delete.
void GUIManager::releaseEventState()
{
    // While the library runs its events would still call a manager that is gone.
    if (CEGUI::System::getSingletonPtr() != nullptr)
    {
        for (auto& table : m_windowEvents)
            for (auto& subscription : table.second)
                subscription.second.connection->disconnect();
        for (auto& subscription : m_globalEvents)
            subscription.second.connection->disconnect();
    }
    // The table owns these inputs, and the clear that follows keeps deleted pointers from being
    // found.
    for (auto& input : m_editBoxes)
        delete input.second;
    m_editBoxes.clear();
    m_curEditWindow = nullptr;
    // Also gives up the charges of the subscriptions, with or without the library.
    m_windowEvents.clear();
    m_globalEvents.clear();
}
}
