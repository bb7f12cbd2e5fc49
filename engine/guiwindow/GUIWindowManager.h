#pragma once

#include "engine/gui/GUIString.h"
#include "engine/guiwindow/GUIWindowType.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace ZEPH
{
class GUIWindow;

// The one place windows are made and destroyed. A destroyed window is detached at once but
// deleted only by the next CleanDeadPool (the start of the next GUI render), so a window that
// goes during an update or a touch stays a valid, inert object until then. A script may clean
// the pool itself from inside such a walk: the walk holds a WalkScope, and the pool waits for
// the outermost to end. Main thread only.
class GUIWindowManager : public Singleton<GUIWindowManager>
{
public:
    GUIWindowManager();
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
    // Every window, those waiting in the dead pool too, forgets its fonts (GUIWindow::ForgetFonts)
    // once the font manager has destroyed them.
    void ForgetFonts();
    // Deletes the dead pool, the last destroyed first; inside a walk, once the outermost ends.
    void CleanDeadPool();
    // Marks the GUI walking its windows (a frame's update, an input event's routing, a layout)
    // for its lifetime, once a walk rather than once an event it fires.
    class WalkScope
    {
    public:
        // No manager, no walk to mark.
        explicit WalkScope(GUIWindowManager* manager);
        ~WalkScope();
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;

    private:
        GUIWindowManager* m_pManager;
    };

    // Layouts, read from the resource locations. A missing, malformed, cut-short or too deeply
    // nested file gives null, and the windows made for it are destroyed.
    // The ".binary" twin of the name first; then the name itself only when it ends in ".json".
    GUIWindow* LoadWindowFromFile(const String& fileName);
    GUIWindow* LoadWindowFromJSON(const String& fileName);
    GUIWindow* LoadWindowFromBinary(const String& fileName);
    // A JSON layout whose windows are all named prefix + "_" + their record's name.
    GUIWindow* CreateWindowFromTemplate(const GUIString& namePrefix, const String& fileName);
    GUIWindow* CloneWindow(const GUIString& namePrefix, const GUIWindow& source);
    // The window's tree as a JSON layout, written to a name inside the game's writable folder
    // (relative, no "..", no link followed) through a temporary file; false, with an ERROR, for a
    // refused name or a failed write.
    bool WriteJSON(const GUIWindow& window, const String& fileName);

    // The default value text of a property, or null.
    const GUIString* FindDefault(const GUIString& name) const;
    // Layouts nest their windows at most this deep; the readers recurse once a level.
    static constexpr int MaxLayoutDepth = 256;

    bool IsLive(const GUIWindow* window) const { return m_windows.count(const_cast<GUIWindow*>(window)) != 0; }
    std::size_t GetLiveWindowCount() const { return m_windows.size(); }
    const std::vector<GUIWindow*, SA<GUIWindow*>>& GetDeadPool() const { return m_deadPool; }
    // The windows deleted so far: a caller that finds it unchanged since it took a window knows
    // that window is not freed, without reading it (engine/guiwindow/TouchEventWatch.h).
    std::uint64_t GetDeletionCount() const { return m_nDeletions; }
    // Set while a layout is read: widgets defer their text-changed handling until it is done.
    bool IsLoadingLayout() const { return m_bLoadingLayout; }
    // Marks the manager loading a layout for its lifetime; nested reads keep the outer mark.
    class LoadingLayoutScope
    {
    public:
        explicit LoadingLayoutScope(GUIWindowManager& manager)
            : m_manager(manager)
            , m_bPrevious(manager.m_bLoadingLayout)
        {
            manager.m_bLoadingLayout = true;
        }
        ~LoadingLayoutScope() { m_manager.m_bLoadingLayout = m_bPrevious; }
        LoadingLayoutScope(const LoadingLayoutScope&) = delete;
        LoadingLayoutScope& operator=(const LoadingLayoutScope&) = delete;

    private:
        GUIWindowManager& m_manager;
        bool m_bPrevious;
    };

private:
    std::map<GUIString, GUIString> m_defaults;
    std::set<GUIWindow*, std::less<GUIWindow*>, SA<GUIWindow*>> m_windows;
    std::vector<GUIWindow*, SA<GUIWindow*>> m_deadPool;
    std::uint64_t m_nDeletions = 0;
    std::uint32_t m_nWalkDepth = 0;
    bool m_bCleanDeferred = false;
    bool m_bLoadingLayout = false;
};
}
