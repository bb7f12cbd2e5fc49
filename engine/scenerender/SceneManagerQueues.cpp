// The scene manager's render queues: the definition file, the lookups, and the set-up and
// release that create and free queues. Built above the render core (see SceneManager.h).
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/SceneRenderBeginListener.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/RenderQueueDefine.h"
#include "engine/scenerender/SceneFirstPersonDepth.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/scenerender/ShadowMap.h"
#include "engine/stream/DataStream.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cstring>
#include <vector>

namespace ZEPH
{
namespace
{
const char* const kRenderQueueDefineFile = "RenderQueueDefine.json";

// Matches whole names, so "Scene" is not caught by "Scene_Static" and keeps the queue's default
// sorting.
bool unsortedQueue(const String& name) { return name == "Scene_Static" || name == "EdgeWithDepth" || name == "XRay"; }

// Array parameters are really pointers, so the size is spelled out; sizeof(to) would give the size
// of a pointer. Both sides must hold four floats.
void copyFourFloats(float to[4], const float from[4]) { std::memcpy(to, from, 4 * sizeof(float)); }

bool viewportLodOn()
{
    const Root* root = Root::Instance();
    return root != nullptr && root->isViewportLod();
}
}

// The order of names in the file becomes the order of the list, and with it the queue positions
// and the drawing order of the passes. On a failure the list is left as it was and the error is
// only logged; initialize carries on without new queues.
void SceneManager::initRenderQueueGroup()
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::SceneManager::initRenderQueueGroup");
    const FileResourceManager* files = FileResourceManager::Instance();
    // A missing resource manager ends in the same null stream, and so in the same error, as a
    // missing file.
    std::unique_ptr<DataStream> stream = files != nullptr ? files->openResource(kRenderQueueDefineFile) : nullptr;
    if (stream == nullptr)
    {
        ZEPH_LOG_ERROR("RenderQueueDefine file RenderQueueDefine.json not found.");
        return;
    }
    std::vector<char> data(static_cast<std::size_t>(stream->size()));
    // Cuts the buffer to the bytes really read, so a short read does not hand the parser a tail of
    // zeros.
    data.resize(stream->read(data.data(), data.size()));
    std::vector<String> names;
    if (!readRenderQueueDefine(data.data(), data.size(), names))
    {
        ZEPH_LOG_ERROR("invalid render queue define file.");
        return;
    }
    for (const String& name : names)
    {
        // The list owns the queue from here on; shutdown deletes it.
        auto* queue = new RenderQueue(name);
        if (unsortedQueue(name))
            queue->sortEnabled = false;
        m_renderQueues.push_back(queue);
    }
    // Read once, at set-up. Switching viewport LOD later does not change the flags set here, and
    // renderSceneInViewportLOD passes over queues without them.
    if (viewportLodOn())
    {
        for (const char* name : {"Scene_Static", "Scene"})
        {
            if (RenderQueue* queue = getRenderQueue(name))
                queue->keyFiltered = true;
        }
    }
}

// Null means that no queue has the name, or that the list holds a null at its position.
RenderQueue* SceneManager::getRenderQueue(std::string_view name) const
{
    const std::size_t at = m_queueIndex.find(m_renderQueues, name);
    return at == RenderQueueIndex::npos ? nullptr : m_renderQueues[at];
}

// A missing name gives 0, the same answer as for the first queue; callers that must tell them
// apart use getRenderQueue. The return type holds positions up to 255.
std::uint8_t SceneManager::getRenderQueueIndex(std::string_view name) const
{
    const std::size_t at = m_queueIndex.find(m_renderQueues, name);
    return at == RenderQueueIndex::npos ? 0 : static_cast<std::uint8_t>(at);
}

bool SceneManager::initialize()
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::SceneManager::initialize");
    // Comes first because the listener below is attached to the Scene queue, which has to exist by
    // then.
    initRenderQueueGroup();
    CameraManager* cameras = CameraManager::Instance();
    if (cameras == nullptr)
        cameras = Singleton<CameraManager>::create();

    m_pMainCamera = cameras->createCameraMain("mainCamera", Camera::Perspective, false);
    if (m_pMainCamera != nullptr)
    {
        m_pMainCamera->setActive();
        const Vector3 position(0.0f, 100.0f, 100.0f);
        m_pMainCamera->setPosition(position);
        // Aims at the origin: (0, -100, -100) normalises to about (0, -0.707, -0.707), a view 45
        // degrees downwards.
        Vector3 direction = Vector3(0.0f, 0.0f, 0.0f) - position;
        direction.normalise();
        m_pMainCamera->setDirection(direction);
        m_pMainCamera->setNearClip(0.1f);
        m_pMainCamera->setFarClip(256.0f);
    }

    m_pDepthMapCamera = cameras->createCamera("DepthMapCamera", Camera::Orthographic, false);
    m_pDepthMapCamera->setFarClip(50.0f);
    m_pDepthMapCamera->setNearClip(0.1f);
    m_pDepthMapCamera->setFov(0.3926991f);
    m_pDepthMapCamera->setDirection(Vector3(0.0f, -1.0f, 0.0f));
    // The camera starts out looking straight down the y axis, so the usual y up would be parallel
    // to the view and could not fix its roll; z serves instead.
    m_pDepthMapCamera->setUp(Vector3(0.0f, 0.0f, 1.0f));
    m_pDepthMapCamera->pitch(0.785f);
    m_pDepthMapCamera->setWidth(40);
    m_pDepthMapCamera->setHeight(40);
    m_pDepthMapCamera->setOrthographicSize(20.0f);
    m_pDepthMapCamera->setAspectRatio(1.0f);
    m_pDepthMapCamera->update();
    // Made with the render passes that draw it (its GL objects go with shutdown).
    if (m_pShadowMap == nullptr)
        m_pShadowMap = new ShadowMap();

    if (RenderQueue* scene = getRenderQueue("Scene"))
    {
        // Both functions run when the listener asks, not now, so it sees the current setting and
        // depth texture. The second captures this, so the listener must not be used after the
        // manager is gone.
        auto* listener = new SceneRenderBeginListener(
            [] {
                const Root* root = Root::Instance();
                return root != nullptr ? root->getRenderSettings().shadow().getEnableRealtimeShadow() : 0.0f;
            },
            [this] { return getShadowDepthTexture(); });
        // Kept in a member so that shutdown can delete it.
        m_pSceneBeginListener = listener;
        scene->beginListener = listener;
    }

    m_pCamera2D = cameras->createCamera("2DCamera", Camera::Orthographic, true);
    // From z = 1 looking towards -z, the clip distances 0.1 and 100 cover z from 0.9 down to -99,
    // so the plane z = 0 lies in view.
    m_pCamera2D->setPosition(Vector3(0.0f, 0.0f, 1.0f));
    m_pCamera2D->setDirection(Vector3(0.0f, 0.0f, -1.0f));
    m_pCamera2D->setNearClip(0.1f);
    m_pCamera2D->setFarClip(100.0f);
    m_pCamera2D->update();

    // Runs before the setters, so nothing it writes can replace the values given below.
    initDefaultLights();
    // Already of unit length: the squares are about 0.026 + 0.654 + 0.320 = 1.
    setMainLightDir(0.16169041f, 0.80845207f, -0.5659164f);
    const float mainColor[4] = {0.6f, 0.6f, 0.6f, 1.0f};
    setMainLightColor(mainColor);
    const float mainSpecular[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    copyFourFloats(m_lights.mainLightSpecular, mainSpecular);
    // The main light's grey is reused for the sub light, the ambient colour and the brightness, so
    // changing mainColor shifts them together.
    setSubLightColor(mainColor);
    setAmbientColor(mainColor);
    copyFourFloats(m_lights.brightness, mainColor);
    const float actorSpecular[4] = {0.8f, 0.8f, 0.8f, 0.8f};
    copyFourFloats(m_lights.actorMainLightSpecular, actorSpecular);
    const float actorBrightness[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    copyFourFloats(m_lights.actorBrightness, actorBrightness);

    const float fogColor[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    setFogColor(fogColor);
    setFogParam(10.0f, 128.0f, 0.9f, 1.0f);

    m_pRootSceneNode = new SceneNode();
    const Root* root = Root::Instance();
    // Last, so the first update finds the cameras, lights and root node in place. Without a root
    // the time passed is 0.
    update(root != nullptr ? root->getFrameStatistics().getLastFrameTime() : 0);
    return true;
}

// Null before initialize and after shutdown, when there is no shadow map; the listener's function
// hands that null on.
Texture* SceneManager::getShadowDepthTexture() const
{
    return m_pShadowMap != nullptr ? m_pShadowMap->getDepthTexture() : nullptr;
}

void SceneManager::updateShadowCamera()
{
    // The shadow settings' camera hook can arrive before initialize has made the map or after
    // shutdown has deleted it.
    if (m_pShadowMap != nullptr)
        m_pShadowMap->updateShadowCamera();
}

// Pointers are nulled and the list emptied as their objects go, so a second call finds nothing
// left to free.
void SceneManager::shutdown()
{
    delete m_pShadowMap;
    m_pShadowMap = nullptr;
    delete m_pRootSceneNode;
    m_pRootSceneNode = nullptr;
    // The last frame's entries are only emptied by the next frame, and the entities they draw
    // go after the scene: their buffers must not be left held by queues that are gone. (Other
    // code may have put a null in the list.)
    for (RenderQueue* queue : m_renderQueues)
    {
        if (queue != nullptr)
            queue->clearRenderables();
        delete queue;
    }
    m_renderQueues.clear();
    // The textures belong to the manager and go back through it; if it is already gone, the
    // pointers are merely dropped.
    if (TextureManager* textures = TextureManager::Instance())
    {
        if (m_pDefaultSkyboxTexture != nullptr)
            textures->releaseResource(m_pDefaultSkyboxTexture, true);
        if (m_pEnvironmentMap != nullptr)
            textures->releaseResource(m_pEnvironmentMap, true);
    }
    m_pDefaultSkyboxTexture = nullptr;
    m_pEnvironmentMap = nullptr;
    // Deleted after the queues, because the Scene queue holds a pointer to it until it is deleted
    // itself.
    delete m_pSceneBeginListener;
    m_pSceneBeginListener = nullptr;
    // The passes' extra depth views go while the renderer that made them still lives.
    SceneFirstPersonDepth::releaseAll();
}
}
