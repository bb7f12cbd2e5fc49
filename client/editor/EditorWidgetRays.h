#pragma once

#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace QUADRON
{
class GameSettings;

// What the world editor's move handle and box scaler share with the transform gizmos: the
// camera rays they pick and drag by, the drag plane's crossing and the script state their
// events go to (the gizmos' own, so a script hears every editing widget in one place).
class EditorWidgetRays : private ZEPH::GizmoTransformBase
{
public:
    // Where the widgets find the game's settings; null while there are none.
    using SettingsSource = GameSettings* (*)();
    // A drag step of either widget is at most this many units outward; the heights they keep
    // to are the block world's.
    static constexpr float MaxStep = 100.0f;
    static constexpr float MinHeight = 0.0f;
    static constexpr float MaxHeight = 255.0f;

    // The active camera's ray through the mouse position that the settings average over their
    // window; false without settings or camera. updateCamera brings the camera's matrices up to
    // date first.
    static bool mouseRay(SettingsSource settings, bool updateCamera, ZEPH::Ray& ray);
    // The active camera's ray through a window point, the camera updated first.
    using GizmoTransformBase::cameraRay;
    // Where the ray crosses the plane through point with the normal; false when it misses (runs
    // parallel to it or points away), which leaves out untouched.
    static bool crossPlane(const ZEPH::Ray& ray, const ZEPH::Vector3& point, const ZEPH::Vector3& normal,
                           ZEPH::Vector3& out);
    // The normal picking the drag plane of an axis that may face the camera: primary when the
    // ray runs within 45 degrees of it, else the other.
    static const ZEPH::Vector3& facingNormal(const ZEPH::Ray& ray, const ZEPH::Vector3& primary,
                                             const ZEPH::Vector3& other);
    using GizmoTransformBase::callScriptEvent;
    using GizmoTransformBase::pixelsToWorld;
};
}
