/*
 * Finds the camera the player looks through and turns a screen point into a picking ray from it;
 * the caller's ray is written only when there is a camera.
 */
#include "client/world/MainCamera.h"

#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"

namespace QUADRON
{
ZEPH::CameraMain* findMainCamera()
{
    if (const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance())
    {
        if (ZEPH::CameraMain* camera = scene->getMainCamera())
            return camera;
    }
    const ZEPH::CameraManager* cameras = ZEPH::CameraManager::Instance();
    // A main camera of another class counts as none, as does a missing camera manager.
    return cameras != nullptr ? dynamic_cast<ZEPH::CameraMain*>(cameras->getMainCamera()) : nullptr;
}

bool mainCameraRay(const ZEPH::Vector2& screenPos, ZEPH::Ray& ray)
{
    ZEPH::CameraMain* camera = findMainCamera();
    if (camera == nullptr)
        return false;
    ZEPH::Ray through;
    camera->getCameraRay(through, screenPos);
    // Rebuilt so that a zero direction component cannot divide the box slabs by zero.
    ray = ZEPH::Ray(through.origin, through.direction);
    return true;
}
}
