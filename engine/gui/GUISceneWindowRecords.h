#pragma once

#include "engine/math/Box.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace ZEPH
{
class GUIWindow;
struct StandardRenderable;

// A window tree drawn into a GUI render target that the client shows as a textured quad in the
// scene, free or following an object.
struct GUISceneWindow
{
    GUIWindow* window = nullptr;
    StandardRenderable* renderable = nullptr;
    std::int32_t renderTargetId = -1;
    // The size in world units times 64.
    float pixelWidth = 0.0f;
    float pixelHeight = 0.0f;
    std::uint32_t textureWidth = 0;
    std::uint32_t textureHeight = 0;
    bool bAlwaysVisible = false;
    // Radians.
    Vector3 rotation = Vector3::ZERO;
    Vector3 position = Vector3::ZERO;
    // The followed object's id; negative for a free window.
    std::int32_t boundId = 0;
    Vector3 relativeRotation = Vector3::ZERO;
    Vector3 relativeOffset = Vector3::ZERO;
    Box bounds;
    // Set by the client while the window is in view; the scene-window render draws and clears it.
    bool bNeedRedraw = false;
};

// A window tree drawn into a GUI render target that the client shows above an entity.
struct GUIHeadWindow
{
    GUIWindow* window = nullptr;
    StandardRenderable* renderable = nullptr;
    std::int32_t renderTargetId = 0;
    // World units.
    float width = 0.0f;
    float height = 0.0f;
    std::uint32_t textureWidth = 0;
    std::uint32_t textureHeight = 0;
    // From the entity's head position.
    Vector3 offset = Vector3::ZERO;
    Box bounds;
    // Set and cleared by the client's entity drawing.
    bool bNeedRedraw = false;
};

// A window tree drawn straight into the scene under a world matrix; a head-world window floats
// above an entity.
struct WorldGUIWindow
{
    GUIWindow* window = nullptr;
    // World units.
    float width = 0.0f;
    float height = 0.0f;
    // The GUI screen size while the window is drawn.
    std::uint32_t textureWidth = 0;
    std::uint32_t textureHeight = 0;
    Vector3 rotation = Vector3::ZERO;
    Vector3 position = Vector3::ZERO;
    std::int32_t boundId = 0;
    Vector3 relativeRotation = Vector3::ZERO;
    Vector3 relativeOffset = Vector3::ZERO;
    Box bounds;
    // Computed by the client.
    Matrix4 worldMatrix = Matrix4::IDENTITY;
    bool bNeedRedraw = false;
    bool bHeadWindow = false;
    bool bReserved = false;
};
}
