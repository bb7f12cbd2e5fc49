#include "engine/actor/ActorObject.h"

#include "engine/scene/CameraMain.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneNode.h"

namespace ZEPH
{
void ActorObject::BeginFrame()
{
    m_bUpdatedThisFrame = false;
    m_bInView = false;
    m_bShadowInView = false;
}

void ActorObject::Update(std::uint32_t /*elapsedMs*/)
{
    if (m_bUpdatedThisFrame)
        return;
    m_bUpdatedThisFrame = true;
    if (m_updateCallback)
        m_updateCallback(this);
}

float ActorObject::updateCameraDistance()
{
    const SceneManager* scene = SceneManager::Instance();
    const CameraMain* camera = scene != nullptr ? scene->getMainCamera() : nullptr;
    if (camera != nullptr)
        m_fCameraDistance = (m_position - camera->getPosition()).length();
    return m_fCameraDistance;
}
}
