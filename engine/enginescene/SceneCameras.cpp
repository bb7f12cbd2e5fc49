/*
 * Looks up the scene's cameras through the scene manager, and both lookups accept that no manager
 * exists.
 */
#include "engine/enginescene/SceneCameras.h"

#include "engine/scene/Camera.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
Camera* sceneMainCamera()
{
    const SceneManager* manager = SceneManager::Instance();
    if (manager != nullptr && manager->getMainCamera() != nullptr)
        return manager->getMainCamera();
    // Also reached when the manager exists but has no main camera.
    return Camera::getActiveCamera();
}

Camera* sceneDepthMapCamera()
{
    const SceneManager* manager = SceneManager::Instance();
    return manager != nullptr ? manager->getDepthMapCamera() : nullptr;
}
}
