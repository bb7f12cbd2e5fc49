#include "engine/guisystem/GUISystemOperations.h"

#include "engine/guisystem/GUISceneWindowPlacement.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/scene/Camera.h"

#include <cmath>

namespace ZEPH
{
namespace
{
// A window's target has 64 pixels a world unit. The pick measures the hit in them too: read
// literally it compared world units with pixels (a 2-unit window caught hits 64 units away) and
// scaled the out point by 100, so a finger that went down and did not move moved at once.
constexpr float PixelsPerUnit = 64.0f;
// Nearer hits than this only.
constexpr float PickReach = 1000.0f;

Matrix4 placement(const Vector3& rotation, const Vector3& position)
{
    Matrix4 m = Matrix4::IDENTITY;
    m.rotateY(rotation.y);
    m.rotateX(rotation.x);
    m.rotateZ(rotation.z);
    m.setTranslation(m.getTranslation() + position);
    return m;
}

// The ray's hit on the window's own plane (z = 0 in its space) and its distance.
bool hitWindowPlane(const GUISceneWindow& record, Ray ray, float& distance, Vector3& local)
{
    const Matrix4 transform = placement(record.relativeRotation, record.relativeOffset) *
                              placement(record.rotation, record.position);
    Matrix4 inverse = transform;
    if (!inverse.inverse())
        return false;
    ray.transform(inverse);
    RayHit hit;
    if (!ray.intersectPlane(Plane(Vector3(0.0f, 0.0f, -1.0f), 0.0f), distance, hit))
        return false;
    local = hit.point;
    return std::isfinite(local.x) && std::isfinite(local.y);
}

// The hit carried into the target's pixels, x growing to the left and y downwards from the
// centre as the quad shows it.
Vector2 windowPixels(const GUISceneWindow& record, const Vector3& local, float pixelsPerUnit)
{
    const auto halfWidth = static_cast<float>(record.textureWidth / 2);
    const auto halfHeight = static_cast<float>(record.textureHeight / 2);
    return Vector2(static_cast<float>(record.textureWidth) - (halfWidth + local.x * pixelsPerUnit),
                   static_cast<float>(record.textureHeight) - (halfHeight + local.y * pixelsPerUnit));
}

bool cameraRay(const Vector2& screenPoint, Ray& ray)
{
    Camera* camera = Camera::getActiveCamera();
    if (camera == nullptr)
        return false;
    camera->getCameraRay(ray, screenPoint);
    return true;
}
}

GUIWindow* GUISystem::GetTargetSceneWindow(const Vector2& screenPoint, Vector2& point) const
{
    Ray ray;
    if (!cameraRay(screenPoint, ray))
        return nullptr;
    float best = PickReach;
    GUIWindow* found = nullptr;
    for (const auto& [name, record] : m_sceneWindows)
    {
        float distance = 0.0f;
        Vector3 local;
        if (record.window == nullptr || !hitWindowPlane(record, ray, distance, local))
            continue;
        if (std::fabs(local.x) * PixelsPerUnit <= record.pixelWidth * 0.5f &&
            std::fabs(local.y) * PixelsPerUnit <= record.pixelHeight * 0.5f && distance < best)
        {
            best = distance;
            found = record.window;
            point = windowPixels(record, local, PixelsPerUnit);
        }
    }
    if (found == nullptr)
        return nullptr;
    GUIWindow* target = found->GetTargetChildAtPosition(point);
    return target != nullptr && target->IsTouchable() && target->IsEnabled() ? target : nullptr;
}

Vector2 GUISystem::ScreenToSceneWindowPosition(const GUIWindow* window, const Vector2& screenPoint) const
{
    const Vector2 miss(UnplacedCoordinate, UnplacedCoordinate);
    Ray ray;
    if (window == nullptr || !cameraRay(screenPoint, ray))
        return miss;
    const GUIWindow* top = window;
    while (top->GetParent() != nullptr)
        top = top->GetParent();
    for (const auto& [name, record] : m_sceneWindows)
    {
        float distance = 0.0f;
        Vector3 local;
        if (record.window == top && hitWindowPlane(record, ray, distance, local))
            return windowPixels(record, local, PixelsPerUnit);
    }
    return miss;
}
}
