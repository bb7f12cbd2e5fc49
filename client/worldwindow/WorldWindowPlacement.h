#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <functional>
#include <map>

namespace ZEPH
{
class Frustum;
struct GUIHeadWindow;
struct WorldGUIWindow;
}

namespace QUADRON
{
// Where the engine GUI's windows shown in the world go each frame: world windows at a fixed
// place or on an entity, head world windows above an entity turned to the camera, and head
// windows as one textured quad above an entity. The GUI draws a placed world window through its
// pixel-to-world matrix; a head window's quad is queued here. Main thread.
namespace WorldWindowPlacement
{
// A window's world transform: identity, rotateY(yaw), rotateX(pitch), rotateZ(roll), then the
// translation; rotation holds pitch, yaw and roll in radians.
ZEPH::Matrix4 anglesMatrix(const ZEPH::Vector3& rotation, const ZEPH::Vector3& translation);

// The matrix T⁻¹ x K that takes the texture pixels (0, H), (W, H) and (W, 0), as rows
// (x, y, 0, 1), onto the world points a, b and c.
ZEPH::Matrix4 pixelToWorld(std::uint32_t textureWidth, std::uint32_t textureHeight, const ZEPH::Vector3& a,
                           const ZEPH::Vector3& b, const ZEPH::Vector3& c);
// The same onto the corners a, b and c of the window plane carried by the world transform.
ZEPH::Matrix4 pixelToWorld(std::uint32_t textureWidth, std::uint32_t textureHeight, const ZEPH::Vector3& a,
                           const ZEPH::Vector3& b, const ZEPH::Vector3& c, const ZEPH::Matrix4& world);

// An entity a world window is bound to: its position and its rotation (pitch, yaw, roll) in
// degrees, as drawn this frame.
struct EntityPose
{
    ZEPH::Vector3 position;
    ZEPH::Vector3 degrees;
};
// False for an id the world does not know.
using PoseOf = std::function<bool(std::int32_t id, EntityPose& pose)>;

// Every shown world window that is no head world window: a bound one moves with its entity (or
// keeps its last placement for an unknown one); inside the frustum it is placed.
void placeWorldWindows(std::map<ZEPH::String, ZEPH::WorldGUIWindow>& windows, const ZEPH::Frustum& frustum,
                       const PoseOf& poseOf);

// What a head item's placement needs of its entity and the camera.
struct HeadView
{
    ZEPH::Vector3 head;
    ZEPH::Vector3 cameraPosition;
    // The actor's distance from the camera.
    float cameraDistance = 0.0f;
    // The root's head UI distance; 0 or less is no limit.
    float headUiDistance = 0.0f;
    bool alwaysRender = false;
    bool lockDirection = false;
};

// The camera's direction to the head, normalised when it has a length; null when it is too steep
// to face (unlocked) or the entity is beyond the head UI distance. A locked direction loses its
// sideways part: x 0, z made positive.
bool headDirection(const HeadView& view, bool zeroSideways, ZEPH::Vector3& direction);
// The transform that stands a head item at the head facing along the direction, then moved by
// the offset.
ZEPH::Matrix4 headMatrix(const ZEPH::Vector3& head, const ZEPH::Vector3& direction, const ZEPH::Vector3& offset);

// The head world window bound to the entity takes the head position and, unless too steep or
// too far, its placement. Only the first head world window of the id is looked at. A null view
// moves it without placing (an entity the world or the renderer does not know).
void placeHeadWorldWindow(std::map<ZEPH::String, ZEPH::WorldGUIWindow>& windows, std::int32_t entityId,
                          const ZEPH::Vector3& head, const HeadView* view);

// The head window's quad, four 24-byte textured vertices at out: (u, v), (u, -v), (-u, -v), (-u, v)
// of its half sizes, stood at the head; false, nothing written, when its tests fail.
bool headWindowQuad(const ZEPH::GUIHeadWindow& window, const HeadView& view, std::uint8_t* out);
// The head window's quad, written into its renderable and queued with the tess manager; false,
// and not drawn, when its tests fail or its renderable has no room.
bool drawHeadWindow(ZEPH::GUIHeadWindow& window, const HeadView& view);
}
}
