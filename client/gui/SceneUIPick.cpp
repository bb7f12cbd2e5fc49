#include "client/gui/SceneUIPick.h"

#include "client/gui/SceneWindow.h"

#include <CEGUI/Window.h>

#include <cmath>

namespace GUI
{
bool hitPanel(const ZEPH::Matrix4& world, float width, float height, const CEGUI::Window* layout,
              const ZEPH::Ray& ray, float bestDistance, PanelHit& hit)
{
    if (layout == nullptr || !(width > 0.0f) || !(height > 0.0f))
        return false;
    ZEPH::Matrix4 toPanel = world;
    if (!toPanel.inverse())
        return false;
    // Not normalised in the panel's space: the ray's parameter stays the world's, so distances
    // compare across panels of any scale.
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
    // The pixels the panel's texture is declared with.
    const CEGUI::Sizef pixels = SceneWindow::pixelSize(*layout);
    hit.distance = distance;
    hit.pixel = ZEPH::Vector2((0.5f - cut.x / width) * pixels.d_width, (0.5f - cut.y / height) * pixels.d_height);
    return true;
}
}
