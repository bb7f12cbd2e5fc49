/*
 * Keeps the panels shown in the world: scene windows by name, which the manager makes and deletes,
 * and scene UIs by id, which it only points to. While a SceneWalk lives, deletions given to
 * releaseAfterSceneWalk wait, so that code going over the scene does not lose an object under its
 * feet. The rest tells scripts when a scene UI's layout is loaded or unloaded, and lists the scene
 * UIs a camera sees.
 */
#include "client/gui/GUIManager.h"

#include "client/gui/RegisteredSceneUI.h"
#include "client/gui/SceneWindow.h"
#include "client/script/ClientScriptTarget.h"
#include "engine/log/Log.h"
#include "engine/scene/Camera.h"
#include "engine/script/LuaEngine.h"

#include <CEGUI/System.h>
#include <CEGUI/Window.h>

#include <algorithm>
#include <string>
#include <utility>

namespace GUI
{
namespace
{
// The scripts take the id as signed decimal text.
std::string idText(std::int64_t runtimeId)
{
    // Text keeps every digit of a 64-bit id, while a double is exact for all whole numbers only up
    // to 9007199254740992.
    return std::to_string(runtimeId);
}
}

// Returns null for a name in use and leaves the scene window of that name alone. A null window is
// accepted. The manager owns the result until destroySceneWindow, so callers must not delete it.
SceneWindow* GUIManager::createSceneWindow(const ZEPH::String& name, CEGUI::Window* window,
                                           const ZEPH::Vector3& position, const ZEPH::Vector3& rotation, float width,
                                           float height, bool kind, std::int32_t entityId, std::int32_t flags)
{
    // A scene window draws through the library's renderer: none without its system.
    if (!hasLibrarySystem() || m_sceneWindows.contains(name))
        return nullptr;
    // A window in a tree draws on its parent's surface, so its quad would stay empty; the
    // screen's root would take the whole screen into the quad.
    if (window != nullptr && (window->getParent() != nullptr || window == getRootWindow()))
    {
        ZEPH_LOG_ERROR("GUIManager:createSceneWindow: the window '%s' is shown on the screen, no scene window '%s' is made",
                       window->getNamePath().c_str(), name.c_str());
        return nullptr;
    }
    auto* sceneWindow = new SceneWindow(window, position, rotation, width, height, kind ? 1 : 0, entityId, flags);
    // The name was checked above, so this does insert; otherwise the new object would have no
    // owner.
    m_sceneWindows.emplace(name, sceneWindow);
    return sceneWindow;
}

SceneWindow* GUIManager::getSceneWindow(const ZEPH::String& name) const
{
    const auto found = m_sceneWindows.find(name);
    return found != m_sceneWindows.end() ? found->second : nullptr;
}

// The name is free at once, though the object itself may live until the current walk ends.
void GUIManager::destroySceneWindow(const ZEPH::String& name, std::int32_t keepWindow)
{
    const auto found = m_sceneWindows.find(name);
    if (found == m_sceneWindows.end())
        return;
    SceneWindow* sceneWindow = found->second;
    m_sceneWindows.erase(found);
    // Must come before the release, which may delete the object right away.
    sceneWindow->setKeepWindow(keepWindow != 0);
    // Captures the pointer and not the name, since a new scene window may have taken the name by
    // the time this runs.
    releaseAfterSceneWalk([sceneWindow] { delete sceneWindow; });
}

// Walks may nest: two of them count 1, 2, 1, 0, and the waiting releases run only at 0.
GUIManager::SceneWalk::SceneWalk(GUIManager& manager) : m_manager(manager) { ++m_manager.m_nSceneWalks; }

GUIManager::SceneWalk::~SceneWalk()
{
    if (--m_manager.m_nSceneWalks != 0)
        return;
    std::vector<std::function<void()>> releases;
    // The list is taken out first, so a release that starts a walk and queues more does not change
    // the list being run.
    releases.swap(m_manager.m_afterSceneWalk);
    for (const std::function<void()>& release : releases)
        release();
}

// Outside a walk the release runs before this returns, so the caller must not touch the object
// afterwards.
void GUIManager::releaseAfterSceneWalk(std::function<void()> release)
{
    if (m_nSceneWalks > 0)
        m_afterSceneWalk.push_back(std::move(release));
    else
        release();
}

void GUIManager::renderSceneWindows(const SceneWindowView& view)
{
    // Goes over the table itself, so render must not add or remove scene windows: a SceneWalk
    // delays the deleting, not the erasing from the table.
    for (const auto& [name, window] : m_sceneWindows)
        window->render(view);
}

void GUIManager::registerSceneUI(std::int64_t runtimeId, RegisteredSceneUI* sceneUI)
{
    // Registering an id again replaces the pointer; the earlier scene UI is not deleted.
    m_sceneUIs[runtimeId] = sceneUI;
}

// Takes the scene UI off the table without deleting it; that stays with its owner.
void GUIManager::unregisterSceneUI(std::int64_t runtimeId)
{
    const auto found = m_sceneUIs.find(runtimeId);
    if (found == m_sceneUIs.end())
        return;
    // Nothing keeps pointing at a layout that goes with its scene UI: touches, subscriptions,
    // its text input.
    if (CEGUI::Window* layout = found->second->getLayoutWindow())
        forgetWindow(CEGUI::WindowEventArgs(layout));
    m_sceneUIs.erase(found);
}

// Walks over a copy of the ids and looks each one up again, so visit may change the table. With
// ids 1, 2 and 3, if the visit of 1 unregisters 2, then 3 comes next; one registered meanwhile is
// not visited this time.
void GUIManager::forEachSceneUI(const std::function<void(RegisteredSceneUI&)>& visit)
{
    std::vector<std::int64_t> ids;
    ids.reserve(m_sceneUIs.size());
    for (const auto& [id, sceneUI] : m_sceneUIs)
        ids.push_back(id);
    for (const std::int64_t id : ids)
        if (const auto found = m_sceneUIs.find(id); found != m_sceneUIs.end())
            visit(*found->second);
}

// False only for an unknown id; a null window is passed on, which is how clearSceneUILayoutWindow
// works.
bool GUIManager::setSceneUILayoutWindow(std::int64_t runtimeId, CEGUI::Window* window)
{
    const auto found = m_sceneUIs.find(runtimeId);
    if (found == m_sceneUIs.end())
        return false;
    found->second->setLayoutWindow(window);
    return true;
}

bool GUIManager::clearSceneUILayoutWindow(std::int64_t runtimeId)
{
    return setSceneUILayoutWindow(runtimeId, nullptr);
}

// Null stands both for an unknown id and for a scene UI without a layout window.
CEGUI::Window* GUIManager::getSceneUILayoutWindow(std::int64_t runtimeId) const
{
    const auto found = m_sceneUIs.find(runtimeId);
    return found != m_sceneUIs.end() ? found->second->getLayoutWindow() : nullptr;
}

// Without an engine the notice is dropped, not kept for later.
void GUIManager::notifySceneUILayoutLoad(std::int64_t runtimeId, const ZEPH::String& file)
{
    if (LUA_REGISTER::LuaEngine* engine = GameClient::ClientScriptTarget::current().eventEngine())
        engine->callFunction("scene_ui_load_layout", file, idText(runtimeId));
}

void GUIManager::notifySceneUILayoutUnload(std::int64_t runtimeId)
{
    if (LUA_REGISTER::LuaEngine* engine = GameClient::ClientScriptTarget::current().eventEngine())
        engine->callFunction("scene_ui_unload_layout", idText(runtimeId));
}

// Scripts hear of the unload first, so the old layout's end is not taken for that of the new one.
void GUIManager::notifySceneUILayoutReload(std::int64_t runtimeId, const ZEPH::String& file)
{
    notifySceneUILayoutUnload(runtimeId);
    notifySceneUILayoutLoad(runtimeId, file);
}

// From no file to "a.layout" is a load, from "a.layout" to none an unload, and from "a.layout" to
// "b.layout" an unload followed by a load of "b.layout". Equal names, both empty included, tell
// scripts nothing.
void GUIManager::notifySceneUILayoutChange(std::int64_t runtimeId, const ZEPH::String& oldFile,
                                           const ZEPH::String& newFile)
{
    if (oldFile == newFile)
        return;
    if (oldFile.empty())
        notifySceneUILayoutLoad(runtimeId, newFile);
    else if (newFile.empty())
        notifySceneUILayoutUnload(runtimeId);
    else
        notifySceneUILayoutReload(runtimeId, newFile);
}

// Adds to the list without clearing it: first the ordinary scene UIs in table order, then the top
// ones from far to near, so the nearest top one is last.
void GUIManager::collectVisibleSceneUIs(std::vector<RegisteredSceneUI*>& list, ZEPH::Camera* camera) const
{
    std::vector<RegisteredSceneUI*> topMost;
    for (const auto& [id, sceneUI] : m_sceneUIs)
    {
        if (!sceneUI->isVisibleToCamera(camera))
            continue;
        if (sceneUI->getIsTop())
            topMost.push_back(sceneUI);
        else
            list.push_back(sceneUI);
    }
    // Without a camera there is no distance to sort by, and the top ones keep their table order.
    if (topMost.size() > 1 && camera != nullptr)
    {
        const ZEPH::Vector3 eye = camera->getPosition();
        // Distances are worked out once per scene UI, not in each comparison. Squares sort the
        // same as true distances: 3 and 5 away give 9 and 25, so the one 5 away comes first.
        std::vector<std::pair<float, RegisteredSceneUI*>> byDistance;
        byDistance.reserve(topMost.size());
        for (RegisteredSceneUI* sceneUI : topMost)
            byDistance.emplace_back(eye.squaredDistance(sceneUI->getUIWorldPosition()), sceneUI);
        // Stable: equally far ones keep their id order.
        std::stable_sort(byDistance.begin(), byDistance.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t i = 0; i < byDistance.size(); ++i)
            topMost[i] = byDistance[i].second;
    }
    // Added last, so the top ones follow every ordinary scene UI, however near that one is.
    list.insert(list.end(), topMost.begin(), topMost.end());
}
}
