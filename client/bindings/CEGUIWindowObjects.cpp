#include "client/bindings/CEGUIWindowObjects.h"

#include "engine/log/Log.h"
#include "engine/script/CallWrapper.h"
#include "engine/util/HotCodeAlignment.h"
#include "engine/script/NativeCharge.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/System.h>
#include <CEGUI/WindowManager.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <unordered_set>
#include <utility>

namespace GameClient
{
namespace
{
// The windows scripts made with "new" and still hold; main thread only.
std::unordered_set<const CEGUI::Window*>& scriptOwnedWindows()
{
    static std::unordered_set<const CEGUI::Window*> s_windows;
    return s_windows;
}
// How many of them scripts have dropped.
std::uint64_t s_nDroppedScriptWindows = 0;

// Owns a bare window for a script, charged to the script's state until the proxy goes. On
// collection the window leaves the library first (its parent,
// its children destroyed by parent, and every context slot that names it: the manager's
// destruction notice clears those), so that no parent keeps a dangling child; it is freed with
// the manager's dead pool, since a collection inside a handler the library runs (a child's
// update) lets it go while the library still walks it. Without the library the window cannot be
// released (its geometry went with the renderer) and is left.
class ScriptOwnedWindowProxy final : public LUA_REGISTER::ProxyImpl
{
public:
    ScriptOwnedWindowProxy(CEGUI::Window* window, LUA_REGISTER::NativeCharge charge)
        : ProxyImpl(window), m_pWindow(window), m_charge(std::move(charge))
    {
        scriptOwnedWindows().insert(window);
    }
    ~ScriptOwnedWindowProxy() override
    {
        scriptOwnedWindows().erase(m_pWindow);
        ++s_nDroppedScriptWindows;
        CEGUI::WindowManager* manager = CEGUI::WindowManager::getSingletonPtr();
        if (CEGUI::System::getSingletonPtr() == nullptr || manager == nullptr)
            return;
        // A collector must not throw: what the library raises is logged and the window still goes.
        try
        {
            m_pWindow->destroy();
            CEGUI::WindowEventArgs args(m_pWindow);
            manager->fireEvent(CEGUI::WindowManager::EventWindowDestroyed, args, CEGUI::WindowManager::EventNamespace);
        }
        catch (const std::exception& error)
        {
            ZEPH_LOG_ERROR("a script's window '%s' left the GUI library with an error: %s", m_pWindow->getName().c_str(),
                              LUA_REGISTER::scriptExceptionMessage(error));
        }
        manager->releaseWithDeadPool(m_pWindow);
    }
    ScriptOwnedWindowProxy(const ScriptOwnedWindowProxy&) = delete;
    ScriptOwnedWindowProxy& operator=(const ScriptOwnedWindowProxy&) = delete;
    bool ownsObject() const override { return true; }

private:
    DeclaredPointer declared() const override { return declaredAs(m_pWindow); }

    CEGUI::Window* m_pWindow;
    LUA_REGISTER::NativeCharge m_charge;
};

// A GUI context lent to scripts. The system destroys contexts (a scene window's goes with it),
// so the proxy keeps the context with its serial and finds it again at each use, as a handle's
// proxy does: one kept past the context's end is refused as an invalid handle.
class LentContextProxy final : public LUA_REGISTER::ProxyImpl
{
public:
    explicit LentContextProxy(CEGUI::GUIContext* context)
        : ProxyImpl(context, false), m_pContext(context), m_nSerial(context->getSerial())
    {
    }
    bool ownsObject() const override { return false; }

private:
    DeclaredPointer declared() const override { return handledObject(); }
    // Nothing of the context is read before the system says it still holds it.
    DeclaredPointer handledObject() const override
    {
        const CEGUI::System* system = CEGUI::System::getSingletonPtr();
        const bool live =
            system != nullptr && system->isGUIContextAlive(m_pContext) && m_pContext->getSerial() == m_nSerial;
        return declaredAs(live ? m_pContext : nullptr);
    }

    CEGUI::GUIContext* m_pContext;
    std::uint64_t m_nSerial;
};

// A window's own bytes and its two names' code points.
std::size_t heldBytes(const CEGUI::String& type, const CEGUI::String& name)
{
    return sizeof(CEGUI::Window) + (type.length() + name.length()) * sizeof(CEGUI::String::value_type);
}

// The serial is read only once the address is known to name a live window.
bool lentWindowIsLive(const LentWindowProxyBase& lent)
{
    const std::uint64_t ended = endedWindowCount();
    if (lent.foundLiveAt() == ended)
        return true;
    if (!isLiveWindow(lent.window()) || lent.windowSerial() != lent.window()->getSerial())
        return false;
    lent.noteFoundLive(ended);
    return true;
}

// Every bound call of the library's classes gives scripts the library's own message.
[[maybe_unused]] const bool s_libraryMessagesInstalled = (LUA_REGISTER::addExceptionMessageRule(&libraryExceptionMessage), true);
}

const char* libraryExceptionMessage(const std::exception& exception)
{
    const auto* library = dynamic_cast<const CEGUI::Exception*>(&exception);
    return library != nullptr ? library->getMessage().c_str() : nullptr;
}

bool reachesLiveWindow(const LUA_REGISTER::ProxyImpl& proxy)
{
    // Most windows scripts reach are lent ones, which know their window without a cast.
    if (proxy.handleClassKey() == LentWindowProxyBase::key())
        return lentWindowIsLive(static_cast<const LentWindowProxyBase&>(proxy));
    if (proxy.ownsObject())
        return true;
    const auto* window = static_cast<const CEGUI::Window*>(proxy.castTo(LUA_REGISTER::ClassInfo::of<CEGUI::Window>()));
    return window == nullptr || isLiveWindow(window);
}

std::uint64_t endedWindowCount()
{
    return CEGUI::WindowManager::getDestroyedWindowCount() + s_nDroppedScriptWindows;
}

bool isLiveWindow(const CEGUI::Window* window)
{
    // The manager's windows first: a script's own windows are few, and usually none.
    const CEGUI::WindowManager* manager = CEGUI::WindowManager::getSingletonPtr();
    if (manager != nullptr && manager->isAlive(window))
        return true;
    const auto& owned = scriptOwnedWindows();
    return !owned.empty() && owned.contains(window);
}

void pushScriptOwnedWindow(lua_State* L, const CEGUI::String& type, const CEGUI::String& name)
{
    if (CEGUI::System::getSingletonPtr() == nullptr || CEGUI::WindowManager::getSingletonPtr() == nullptr)
    {
        lua_pushnil(L);
        return;
    }
    LUA_REGISTER::NativeCharge charge =
        LUA_REGISTER::NativeCharge::take(L, heldBytes(type, name), LUA_REGISTER::NativeCharge::EndedBy::Collector);
    CEGUI::Window* window = nullptr;
    char message[512] = {};
    try
    {
        window = new CEGUI::Window(type, name);
    }
    catch (const std::exception& error)
    {
        std::snprintf(message, sizeof(message), "%s", LUA_REGISTER::scriptExceptionMessage(error));
    }
    if (window == nullptr)
        luaL_error(L, "%s", message);
    LUA_REGISTER::ProxyImpl::create<ScriptOwnedWindowProxy>(L, window, std::move(charge));
    LUA_REGISTER::ProxyImpl::attachClassTable(L, "CEGUIWindow", "CEGUIWindow");
}

const CEGUI::Window* readWindowAddress(lua_State* L, int idx)
{
    const LUA_REGISTER::ProxyImpl* proxy = LUA_REGISTER::ProxyImpl::check(L, idx);
    if (!reachesLiveWindow(*proxy))
        return nullptr;
    return static_cast<const CEGUI::Window*>(proxy->castTo(LUA_REGISTER::ClassInfo::of<CEGUI::Window>()));
}

void pushLentContext(lua_State* L, CEGUI::GUIContext* context)
{
    if (context == nullptr)
    {
        lua_pushnil(L);
        return;
    }
    LUA_REGISTER::ProxyImpl::create<LentContextProxy>(L, context);
    LUA_REGISTER::ProxyImpl::attachClassTable(L, "CEGUIContext", "CEGUIContext");
}

CachedRectCopyProxy::CachedRectCopyProxy(const CEGUI::Element::CachedRectf& rect)
    : ProxyImpl(&m_rect), m_rect(rect), m_pWindow(dynamic_cast<const CEGUI::Window*>(rect.getElement())),
      m_nWindowSerial(m_pWindow != nullptr ? m_pWindow->getSerial() : 0)
{
}

bool CachedRectCopyProxy::reachesLiveElement() const
{
    return m_pWindow == nullptr || (isLiveWindow(m_pWindow) && m_pWindow->getSerial() == m_nWindowSerial);
}

[[gnu::aligned(ZEPH::HotCodeAlignment)]] void* readLiveElement(lua_State* L, int idx,
                                                                     const LUA_REGISTER::ClassInfo& target,
                                                                     void* (*fromWindow)(CEGUI::Window*))
{
    LUA_REGISTER::ProxyImpl* proxy = LUA_REGISTER::ProxyImpl::check(L, idx);
    // A lent window owns nothing and carries its window: one live check, and no cast when the
    // class read is one the window is.
    const bool lent = proxy->handleClassKey() == LentWindowProxyBase::key();
    if (!lent && idx != 1 && proxy->ownsObject())
        luaL_error(L, "ProxyDataToCpp error: need pure ptr get shared_ptr");
    const auto* window = lent ? static_cast<const LentWindowProxyBase*>(proxy)->window() : nullptr;
    void* object = window != nullptr && fromWindow != nullptr ? fromWindow(const_cast<CEGUI::Window*>(window))
                                                              : proxy->castTo(target);
    if (object == nullptr)
        LUA_REGISTER::ProxyImpl::raiseTypeMismatch(L, idx);
    // A script's own window is live while its value is; any other is asked of the library by
    // address, then by serial, before anything reads it.
    if (lent ? !lentWindowIsLive(*static_cast<const LentWindowProxyBase*>(proxy)) : !reachesLiveWindow(*proxy))
        luaL_error(L, "access object by invalid handle. stack index %d", idx);
    return object;
}

bool LentRendererProxyBase::reachesLiveRenderer() const
{
    // Nothing of the window is read before the library says it still holds it.
    return isLiveWindow(m_pWindow) && m_pWindow->getSerial() == m_nWindowSerial &&
           m_pWindow->getWindowRenderer() == m_pRenderer;
}

void* readLiveRenderer(lua_State* L, int idx, const LUA_REGISTER::ClassInfo& target)
{
    LUA_REGISTER::ProxyImpl* proxy = LUA_REGISTER::ProxyImpl::check(L, idx);
    if (proxy->handleClassKey() != LentRendererProxyBase::key())
        LUA_REGISTER::ProxyImpl::raiseTypeMismatch(L, idx);
    if (!static_cast<const LentRendererProxyBase*>(proxy)->reachesLiveRenderer())
        luaL_error(L, "access object by invalid handle. stack index %d", idx);
    void* object = proxy->castTo(target);
    if (object == nullptr)
        LUA_REGISTER::ProxyImpl::raiseTypeMismatch(L, idx);
    return object;
}
}
