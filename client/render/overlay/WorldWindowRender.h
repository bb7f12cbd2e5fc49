#pragma once

#include "client/worldwindow/WorldWindowPlacement.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <map>

namespace ZEPH
{
class Camera;
class Frustum;
struct GUISceneWindow;
}

namespace QUADRON
{
class WorldClient;

// The engine GUI's scene windows, each drawn as one textured quad in the world: free, or on the
// entity it follows. Main thread.
namespace WorldWindowRender
{
// Windows farther from the camera than this (squared) are not drawn unless always visible.
constexpr float VisibleSquaredDistance = 900.0f;

// The world's entities as drawn at the partial tick, for windows that follow one; none without
// a world.
WorldWindowPlacement::PoseOf entityPosesAt(WorldClient* world, float partialTick);

// The object pass's step: nothing unless the root's scene-GUI and UI switches are both on.
void renderSceneWindows(float partialTick, const ZEPH::Camera& camera);

// The window's quad at its place: four 24-byte textured vertices at out, the local transform
// applied before the window's own, half extents of size / 128.
void sceneWindowQuad(const ZEPH::GUISceneWindow& window, std::uint8_t* out);

// Every window of the map: placed, tested and, when seen, written into its renderable and queued
// with the tess manager, its drawn flag set. The number drawn.
std::int32_t renderWorldWindows(std::map<ZEPH::String, ZEPH::GUISceneWindow>& windows, const ZEPH::Vector3& eye,
                                const ZEPH::Frustum& frustum, const WorldWindowPlacement::PoseOf& poseOf);
}
}
