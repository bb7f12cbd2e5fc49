#include "client/gui/SceneUIPick.h"

#include "client/gui/RegisteredSceneUI.h"
#include "client/gui/SceneWindow.h"

#include <CEGUI/Window.h>

#include <algorithm>
#include <cmath>

namespace GUI
{
bool pickSceneUI(RegisteredSceneUI& sceneUI, const ZEPH::Ray& ray, float bestDistance, SceneUIHit& hit)
{
    CEGUI::Window* layout = sceneUI.getLayoutWindow();
    const float width = sceneUI.getWorldWidth();
    const float height = sceneUI.getWorldHeight();
    if (layout == nullptr || !(width > 0.0f) || !(height > 0.0f))
        return false;
    ZEPH::Matrix4 toPanel = sceneUI.getUIWorldMatrix();
    if (!toPanel.inverse())
        return false;
    const ZEPH::Vector3 origin = toPanel.transformAffine(ray.origin);
    const ZEPH::Vector3 direction = toPanel.transformDirection(ray.direction);
    if (std::fabs(direction.z) < 1e-12f)
        return false;
    const float along = -origin.z / direction.z;
    if (!(along > ZEPH::Ray::FORWARD_EPSILON))
        return false;
    const ZEPH::Vector3 cut = origin + direction * along;
    const float distance = along * ray.direction.length();
    if (std::fabs(cut.x) > width * 0.5f || std::fabs(cut.y) > height * 0.5f || !(distance < bestDistance))
        return false;
    const CEGUI::Sizef pixels = SceneWindow::pixelSize(*layout);
    hit.sceneUI = &sceneUI;
    hit.distance = distance;
    hit.pixel = CEGUI::Vector2f((0.5f - cut.x / width) * pixels.d_width, (0.5f - cut.y / height) * pixels.d_height);
    return true;
}

std::vector<SceneUIHit> pickSceneUIs(const std::map<std::int64_t, RegisteredSceneUI*>& sceneUIs, const ZEPH::Ray& ray)
{
    std::vector<SceneUIHit> hits;
    float best = SceneUIPickRange;
    for (const auto& [id, sceneUI] : sceneUIs)
    {
        SceneUIHit hit;
        if (!pickSceneUI(*sceneUI, ray, best, hit))
            continue;
        best = hit.distance;
        hits.push_back(hit);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const SceneUIHit& a, const SceneUIHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}
}
