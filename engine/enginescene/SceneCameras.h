#pragma once

namespace ZEPH
{
class Camera;

// The cameras the engine scene culls with: the scene manager's main and depth-map cameras.
// Without a scene manager (or before it made its cameras) the main camera is the current
// engine camera and there is no depth-map camera.
Camera* sceneMainCamera();
Camera* sceneDepthMapCamera();
}
