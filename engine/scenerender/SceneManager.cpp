/*
 * Builds the manager's starting state and forwards per-frame and scene calls to the cameras and
 * the current scene. The constructor creates the CameraManager whose main cameras update later
 * walks. Scene and shake calls go through plain pointers that start null, and while one is null
 * the call does nothing and is not queued for later.
 */
#include "engine/scenerender/SceneManager.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "engine/scene/FrameScene.h"
#include "engine/scene/SceneNode.h"

namespace ZEPH
{
SceneManager::SceneManager()
{
    // The default direction goes back through its own setter, so that it is normalised and the sub
    // light that mirrors it is filled in too.
    const float* mainLight = m_lights.mainLightDir;
    setMainLightDir(mainLight[0], mainLight[1], mainLight[2]);
    const float* uiLight = m_lights.uiActorMainLightDir;
    setUiActorMainLightDir(uiLight[0], uiLight[1], uiLight[2]);
    for (Matrix4& matrix : m_shadowMatrices)
        matrix = Matrix4();
    m_sky.skyRotation = Matrix4::IDENTITY;
    Singleton<CameraManager>::create();
    // The state below the render core is this singleton, and null while there is none.
    SceneState::setCurrentLookup([]() -> SceneState* { return SceneManager::Instance(); });
}

// The shadow map, like the render queues, is made by initialize and goes with shutdown.
SceneManager::~SceneManager() = default;

void SceneManager::update(std::uint32_t lastFrameMilliseconds)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::SceneManager::update");
    const CameraManager* cameras = CameraManager::Instance();
    if (cameras == nullptr)
        return;
    // Milliseconds to seconds for the shakes: 16 becomes 0.016.
    const float dt = static_cast<float>(lastFrameMilliseconds) * 0.001f;
    for (CameraMain* camera : cameras->getMainCameras())
    {
        camera->update();
        camera->ProcessMainCameraShake(dt);
        camera->ProcessCameraRotationShake(dt);
    }
}

void SceneManager::updateScene()
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::SceneManager::updateScene");
    if (m_pCurrentScene != nullptr)
        m_pCurrentScene->updateRenderQueue(true, 0);
}

void SceneManager::reAttachGameObject(GameObject* object)
{
    if (m_pCurrentScene != nullptr && object != nullptr)
        m_pCurrentScene->reAttachGameObject(object);
}

// The comparison protects a newer scene: after setCurrentScene(B), a late unsetCurrentScene(A)
// leaves B in place.
void SceneManager::unsetCurrentScene(FrameScene* scene)
{
    if (m_pCurrentScene == scene)
        m_pCurrentScene = nullptr;
}

// The type is narrowed to 16 bits, so 65536 arrives as 0 and -1 as 65535.
void SceneManager::addCameraShake(float delay, float amplitude, float duration, std::int32_t repeatCount,
                                  std::int32_t type)
{
    if (m_pMainCamera != nullptr)
        m_pMainCamera->AddCameraShake(delay, amplitude, duration, repeatCount, static_cast<std::uint16_t>(type));
}

void SceneManager::addCameraShake(float delay, const Vector3& amplitude, float duration, std::int32_t repeatCount)
{
    if (m_pMainCamera != nullptr)
        m_pMainCamera->AddCameraShake(delay, amplitude, duration, repeatCount);
}
}
