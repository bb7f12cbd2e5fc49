/*
 * Turns mouse positions into camera rays and measures drags by where such rays cross a plane.
 * mouseRay supplies a single ray, while dragAlong compares two on one shared plane. Both leave
 * their output argument alone when they return false.
 */
#include "client/editor/EditorWidgetRays.h"

#include "engine/math/Plane.h"
#include "engine/scene/Camera.h"
#include "logic/world/GameSettings.h"

#include <cmath>

namespace QUADRON
{
bool EditorWidgetRays::mouseRay(SettingsSource settings, bool updateCamera, ZEPH::Ray& ray)
{
    const GameSettings* game = settings != nullptr ? settings() : nullptr;
    ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    if (game == nullptr || camera == nullptr)
        return false;
    if (updateCamera)
        camera->update();
    camera->getCameraRay(ray, game->getMouseMoveDelta());
    return true;
}

bool EditorWidgetRays::dragAlong(const ZEPH::Vector2& to, const ZEPH::Vector2& from, const ZEPH::Vector3& point,
                                 const ZEPH::Vector3& direction, const ZEPH::Vector3& normal,
                                 const ZEPH::Vector3* other, float& drag)
{
    const ZEPH::Ray current = cameraRay(to);
    const ZEPH::Ray start = cameraRay(from);
    // 0.707 is about the cosine of 45 degrees, which presumes unit vectors. The current ray alone
    // picks the plane for both rays, so their crossings can be compared.
    const ZEPH::Plane plane(point,
                            other == nullptr || std::fabs(current.direction.dot(normal)) >= 0.707f ? normal : *other);
    float distance = 0.0f;
    ZEPH::RayHit p;
    ZEPH::RayHit p0;
    if (!current.intersectPlane(plane, distance, p) || !start.intersectPlane(plane, distance, p0))
        return false;
    // Signed: with direction (0, 1, 0), crossings at heights 7 and 3 give 4.
    drag = (p.point - p0.point).dot(direction);
    return true;
}
}
