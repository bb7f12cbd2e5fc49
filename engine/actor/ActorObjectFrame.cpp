/*
 * Measures how far the actor stands from the main camera and keeps the result, so the last known
 * distance is returned while there is no camera.
 */
#include "engine/actor/ActorObject.h"

#include "engine/scene/CameraMain.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
float ActorObject::updateCameraDistance()
{
    const SceneManager* scene = SceneManager::Instance();
    const CameraMain* camera = scene != nullptr ? scene->getMainCamera() : nullptr;
    if (camera != nullptr)
        m_fCameraDistance = (m_position - camera->getPosition()).length();
    return m_fCameraDistance;
}
}
