/*
 * Finds which panels in the world lie under a point of the screen, and where on the panel the
 * point falls. Scene windows and scene UIs share one test, hitQuad, which sends the main camera's
 * ray against the panel's rectangle. The two pick methods list every panel hit, sorted by
 * distance, and may fill the same list one after the other; sceneWindowPoint looks for the panel
 * of one given window instead.
 */
#include "client/gui/GUIManager.h"

#include "client/gui/RegisteredSceneUI.h"
#include "client/gui/SceneUIPick.h"
#include "client/gui/SceneWindow.h"
#include "engine/enginescene/SceneCameras.h"
#include "engine/math/Ray.h"
#include "engine/scene/Camera.h"

#include <CEGUI/Window.h>

#include <algorithm>
#include <optional>

namespace GUI
{
namespace
{
// The main camera's ray through the screen point meets the panel nearer than best: point is the
// hit in the pixels of the window the panel shows, best its distance when update is set.
bool hitQuad(const ZEPH::Matrix4& world, float width, float height, const CEGUI::Window* layout,
             const ZEPH::Vector2& screen, float& best, ZEPH::Vector2& point, bool update)
{
    // Without a main camera nothing is hit, and best and point keep their values.
    ZEPH::Camera* camera = ZEPH::sceneMainCamera();
    if (camera == nullptr)
        return false;
    ZEPH::Ray ray;
    camera->getCameraRay(ray, screen);
    PanelHit hit;
    if (!hitPanel(world, width, height, layout, ray, best, hit))
        return false;
    point = hit.pixel;
    // With best 100 and a hit at 40, update lowers best to 40, so a panel at 60 tested next would
    // miss. Without update best stays 100 and that panel is hit too.
    if (update)
        best = hit.distance;
    return true;
}

// Each object that hit answers its context (null is a hit without one), nearest of all first.
template <typename Objects, typename HitContext>
void appendHits(const Objects& objects, GUIManager::PickList& hits, HitContext&& hitContext)
{
    for (const auto& [key, object] : objects)
    {
        // Starts afresh for each object, so a panel behind another is listed as well; carried
        // over, a hit at 10 would hide one at 15.
        float best = PanelPickRange;
        ZEPH::Vector2 point(0.0f, 0.0f);
        if (const std::optional<CEGUI::GUIContext*> context = hitContext(*object, best, point))
            hits.push_back({best, *context, point});
    }
    // Sorts the whole list, with what earlier calls put there: 5 and 9 joined by 7 become 5, 7, 9.
    // At equal distance the earlier entry stays in front.
    if (hits.size() > 1)
        std::stable_sort(hits.begin(), hits.end(),
                         [](const GUIManager::PickHit& a, const GUIManager::PickHit& b) { return a.distance < b.distance; });
}
}

bool GUIManager::hitSceneWindow(const SceneWindow& window, const ZEPH::Vector2& screen, float& best,
                                ZEPH::Vector2& point, bool update) const
{
    return hitQuad(window.getTransform(), window.getWidth(), window.getHeight(), window.getWindow(), screen, best,
                   point, update);
}

bool GUIManager::hitSceneUI(const RegisteredSceneUI& sceneUI, const ZEPH::Vector2& screen, float& best,
                            ZEPH::Vector2& point, bool update) const
{
    return hitQuad(sceneUI.getUIWorldMatrix(), sceneUI.getWorldWidth(), sceneUI.getWorldHeight(),
                   sceneUI.getLayoutWindow(), screen, best, point, update);
}

// The point is in pixels of the topmost window, not of the child passed in. A miss gives (0, 0),
// which looks the same as a hit on that corner.
ZEPH::Vector2 GUIManager::sceneWindowPoint(CEGUI::Window* window, const ZEPH::Vector2& screen) const
{
    ZEPH::Vector2 point(0.0f, 0.0f);
    if (!m_bUseNewUI || window == nullptr)
        return point;
    // Panels are compared by the window they show, so a child must first be traced to the top of
    // its tree.
    const CEGUI::Window* top = window;
    while (top->getParent() != nullptr)
        top = top->getParent();
    // Passing false for update keeps this at full range for both loops.
    float best = PanelPickRange;
    for (const auto& [name, sceneWindow] : m_sceneWindows)
        if (sceneWindow->getWindow() == top && hitSceneWindow(*sceneWindow, screen, best, point, false))
            break;
    // Runs even after a hit above; if a scene UI shows the same window and is hit, its point
    // replaces the first.
    for (const auto& [id, sceneUI] : m_sceneUIs)
        if (sceneUI->getLayoutWindow() == top && hitSceneUI(*sceneUI, screen, best, point, false))
            break;
    return point;
}

void GUIManager::pickSceneUIs(PickList& hits, const ZEPH::Vector2& screen) const
{
    if (!m_bUseNewUI)
        return;
    // Update is true because appendHits stores best as the distance; otherwise all hits would
    // carry the full range and could not be ordered.
    appendHits(m_sceneUIs, hits, [&](const RegisteredSceneUI& sceneUI, float& best, ZEPH::Vector2& point) {
        return hitSceneUI(sceneUI, screen, best, point, true) ? std::optional(sceneUI.getLayoutContext()) : std::nullopt;
    });
}

void GUIManager::pickSceneWindows(PickList& hits, const ZEPH::Vector2& screen) const
{
    if (!m_bUseNewUI)
        return;
    // Needs update for the same reason as the scene UIs.
    appendHits(m_sceneWindows, hits, [&](const SceneWindow& sceneWindow, float& best, ZEPH::Vector2& point) {
        return hitSceneWindow(sceneWindow, screen, best, point, true) ? std::optional(sceneWindow.getContext())
                                                                      : std::nullopt;
    });
}
}
