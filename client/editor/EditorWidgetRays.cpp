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

bool EditorWidgetRays::crossPlane(const ZEPH::Ray& ray, const ZEPH::Vector3& point, const ZEPH::Vector3& normal,
                                  ZEPH::Vector3& out)
{
    float distance = 0.0f;
    ZEPH::RayHit hit;
    if (!ray.intersectPlane(ZEPH::Plane(point, normal), distance, hit))
        return false;
    out = hit.point;
    return true;
}

const ZEPH::Vector3& EditorWidgetRays::facingNormal(const ZEPH::Ray& ray, const ZEPH::Vector3& primary,
                                                    const ZEPH::Vector3& other)
{
    return std::fabs(ray.direction.dot(primary)) >= 0.707f ? primary : other;
}
}
