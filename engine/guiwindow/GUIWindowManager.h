#pragma once

#include "engine/gui/GUIString.h"
#include "engine/guiwindow/GUIWindowType.h"
#include "engine/memory/StlAllocator.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <set>
#include <vector>

namespace ZEPH
{
class GUIWindow;

// The one place windows are made and destroyed. A destroyed window is detached at once but
// deleted only by the next CleanDeadPool (the start of the next GUI render), so a window that
// goes during an update or a touch stays a valid, inert object until then. Main thread only.
class GUIWindowManager : public Singleton<GUIWindowManager>
{
public:
    GUIWindowManager() = default;
    GUIWindowManager(const GUIWindowManager&) = delete;
    GUIWindowManager& operator=(const GUIWindowManager&) = delete;
    ~GUIWindowManager();

    // Never null: a type that cannot be made, for whatever reason, gives a "DefaultWindow".
    GUIWindow* CreateGUIWindow(const GUIWindowType& type, const GUIString& name);
    // The registered type of that name.
    GUIWindow* CreateGUIWindow1(const GUIString& typeName, const GUIString& name);
    GUIWindow* CreateGUIWindowById(std::uint32_t typeId, const GUIString& name);
    // Children first reach the dead pool, then the window; a window not live is left alone.
    void DestroyGUIWindow(GUIWindow* window);
    void DestroyAllGUIWindows();
    // Deletes the dead pool, the last destroyed first.
    void CleanDeadPool();

    bool IsLive(const GUIWindow* window) const { return m_windows.count(const_cast<GUIWindow*>(window)) != 0; }
    const std::vector<GUIWindow*, SA<GUIWindow*>>& GetDeadPool() const { return m_deadPool; }
    // Set while a layout is read: widgets defer their text-changed handling until it is done.
    void SetLoadingLayout(bool loading) { m_bLoadingLayout = loading; }
    bool IsLoadingLayout() const { return m_bLoadingLayout; }

private:
    std::set<GUIWindow*, std::less<GUIWindow*>, SA<GUIWindow*>> m_windows;
    std::vector<GUIWindow*, SA<GUIWindow*>> m_deadPool;
    bool m_bLoadingLayout = false;
};
}
