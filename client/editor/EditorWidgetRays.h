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
    // How far a drag from the window point from to the point to went along direction, measured
    // between the camera rays' crossings with the plane through point with the normal. With an
    // other normal given, the plane faces the camera: the normal when the current ray runs
    // within 45 degrees of it, else the other. False when either ray misses the plane (runs
    // parallel to it or points away).
    static bool dragAlong(const ZEPH::Vector2& to, const ZEPH::Vector2& from, const ZEPH::Vector3& point,
                          const ZEPH::Vector3& direction, const ZEPH::Vector3& normal, const ZEPH::Vector3* other,
                          float& drag);
    using GizmoTransformBase::callScriptEvent;
    using GizmoTransformBase::pixelsToWorld;
};
}
