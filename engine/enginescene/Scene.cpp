/*
 * Sets up and tears down a scene, makes and looks up its game objects and answers ground height
 * queries. Objects made here pass through adoptGameObject, which puts them in the list that
 * DestroyScene later walks to free them. The unzoned list and the name map hold plain pointers and
 * free nothing. DestroyScene leaves null pointers and empty containers behind, so the destructor
 * can run it again after an explicit call.
 */
#include "engine/enginescene/Scene.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/enginescene/GameObject.h"
#include "engine/enginescene/GrassBatch.h"
#include "engine/enginescene/LogicObject.h"
#include "engine/enginescene/OceanObject.h"
#include "engine/enginescene/SceneEffectObject.h"
#include "engine/enginescene/SceneImageRender.h"
#include "engine/enginescene/StaticMeshEvents.h"
#include "engine/enginescene/StaticMeshObject_Normal.h"
#include "engine/enginescene/Zoom.h"
#include "engine/exception/Exception.h"
#include "engine/math/Box.h"
#include "engine/math/Ray.h"
#include "engine/math/RayHit.h"
#include "engine/meshbatch/MeshBatchRenderer.h"
#include "engine/navigation/Navigation.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrainrender/TerrainRenderSet.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/thread/StreamThread.h"

#include <algorithm>
#include <cstdio>

namespace ZEPH
{
namespace
{
bool streamThreadRuns()
{
    const StreamThread* thread = StreamThread::Instance();
    return thread != nullptr && thread->IsRunning();
}

bool checkedGroundPoint(const Vector3& point)
{
    // Written as a negated range test so that a NaN coordinate, which fails every comparison, is
    // refused like a value beyond the limit. A coordinate exactly at the limit passes.
    const float limit = GameObject::PositionLimit;
    if (!(point.x >= -limit && point.x <= limit && point.y >= -limit && point.y <= limit && point.z >= -limit &&
          point.z <= limit))
    {
        char message[256];
        std::snprintf(message, sizeof(message), "position is invalid! %.f %.f %.f", double(point.x), double(point.y),
                      double(point.z));
        __ZephThrowException(message, __FILE__, __LINE__);
    }
    return true;
}
}

Scene::Scene(const String& directory, const String& name, float heightOffset)
    : m_strDirectory(directory), m_strName(name), m_pNavigation(new Navigation()), m_fHeightOffset(heightOffset),
      m_pPvs(std::make_unique<PvsDatabase>()), m_pSceneImages(std::make_unique<SceneImageRender>())
{
}

Scene::~Scene()
{
    DestroyScene();
    delete m_pNavigation;
}

GameObject* Scene::createGameObject(std::uint32_t type)
{
    // Static meshes (1) only by the client's scene.
    switch (type)
    {
    case 4:
        return adoptGameObject(new SceneEffectObject(this));
    case 8:
        return adoptGameObject(new LogicObject(this));
    case GameObject::KindOcean:
        return adoptGameObject(new OceanObject(this));
    default:
        return nullptr;
    }
}

GameObject* Scene::adoptGameObject(GameObject* object)
{
    // Only the list changes: the object gets no entry in the name map, so this step alone does not
    // let getGameObject find it.
    if (object != nullptr)
        m_objects.push_back(object);
    return object;
}

GameObject* Scene::getGameObject(const String& name) const
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::Scene::getGameObject");
    const auto found = m_objectsByName.find(name);
    return found != m_objectsByName.end() ? found->second : nullptr;
}

void Scene::addUnzonedGameObject(GameObject* object)
{
    if (object != nullptr)
        m_unzoned.push_back(object);
}

void Scene::removeUnzonedGameObject(GameObject* object)
{
    // Removes the first match and ignores an unknown object. Adding does not check for duplicates,
    // so an object added twice has to be removed twice.
    const auto found = std::find(m_unzoned.begin(), m_unzoned.end(), object);
    if (found != m_unzoned.end())
        m_unzoned.erase(found);
}

void Scene::configMeshBatch(bool reset, bool batching)
{
    (void)reset;
    m_bMeshBatching = batching;
}

bool Scene::initBatch(const String& directory)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::Scene::initBatch");
    // Having no batch renderer counts as success, so the answer is true on both paths.
    MeshBatchRenderer* batches = MeshBatchRenderer::Instance();
    if (batches == nullptr)
        return true;
    batches->clearAllBatchBuffers();
    // The directory is joined as it stands and must already end with its separator.
    batches->initDirectory(directory + "mesh/texpack", BatchType::SceneStatic);
    for (std::int32_t type = 1; type <= 6; ++type)
        batches->initBatchType(BatchType(type));
    return true;
}

bool Scene::getGroundPosition(const Vector3& position, Vector3& result, bool useGroundPlane) const
{
    // The terrain answers everywhere: outside its area with its minimum height.
    if (m_pTerrain != nullptr)
    {
        // With a terrain, useGroundPlane has no say.
        result = Vector3(position.x, m_pTerrain->getHeight(position), position.z);
        return checkedGroundPoint(result);
    }
    // Starts 0.1 above the position, so a point lying on the ground still has the ground below the
    // ray's start.
    const Ray ray(Vector3(position.x, position.y + 0.1f, position.z), Vector3(0.0f, -1.0f, 0.0f));
    // Four zones of the default size 128 to a side give an extent of 512. Without a zone grid it
    // is 0, and the query answers false with result untouched.
    const float extent = float(m_nZoneHalfCount) * m_fZoneSize;
    if (!useGroundPlane || !(extent > 0.0f))
        return false;
    float distance = 0.0f;
    RayHit hit;
    if (!ray.intersectBox(Box(Vector3(0.0f, -0.1f, 0.0f), Vector3(extent, 0.0f, extent)), distance, hit))
        return false;
    result = ray.getPoint(distance);
    return checkedGroundPoint(result);
}

GrassBatch* Scene::createGrassBatch(Zoom& zone) { return new GrassBatch(&zone); }

void Scene::releaseTexture(Texture*& texture)
{
    if (texture == nullptr)
        return;
    if (TextureManager* textures = TextureManager::Instance())
        textures->releaseResource(texture, true);
    // Nulled even when no manager is left to take the texture, so a repeated release does nothing.
    texture = nullptr;
}

void Scene::destroyGameObject(GameObject* object)
{
    // A static mesh may be loading on the stream thread: its destruction is queued behind that
    // load and runs on the main thread when answered.
    if (object->getKind() == GameObject::KindStaticMesh && streamThreadRuns())
    {
        // Static meshes of another class fall through to the plain delete.
        if (auto* mesh = dynamic_cast<StaticMeshObject_Normal*>(object))
        {
            // Cancelled before the destruction is queued, so a pending prepare is not left to act
            // on a mesh about to go.
            mesh->cancelPendingPrepare();
            StreamThread::Instance()->AddRequest(new StaticMeshDestroyEvent(mesh), false);
            return;
        }
    }
    delete object;
}

void Scene::DestroyScene()
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::Scene::DestroyScene");
    delete m_pNavigation;
    m_pNavigation = nullptr;
    // A static mesh handed to the stream thread may outlive this call; the other objects are
    // deleted within the loop. The list is cleared afterwards either way.
    for (GameObject* object : m_objects)
        destroyGameObject(object);
    m_objects.clear();
    m_objectsByName.clear();
    m_unzoned.clear();
    m_collected.clear();
    destroyMergedEntities();
    m_pTerrainRenderSet.reset();
    delete m_pTerrain;
    m_pTerrain = nullptr;
    for (Zoom* zone : m_zones)
        delete zone;
    m_zones.clear();
    // The zones are gone: names must not lead to them.
    m_zonesByName.clear();
    // A zero half count also makes the ground plane query answer false from here on.
    m_nZoneHalfCount = 0;
    releaseTexture(m_pEnvironmentMap);
    releaseTexture(m_pGrassTexture);
    m_pPvsResult.reset();
    m_pvsFileData.clear();
    // clear() alone keeps the capacity; this asks the vector to hand the memory back too.
    m_pvsFileData.shrink_to_fit();
    // The database object stays, since only the constructor makes it, but it must not go on
    // describing bytes that have been dropped.
    m_pPvs->data = nullptr;
    m_pPvs->size = 0;
    m_bPvsLoaded = false;
    m_visiblePvsIds.clear();
}
}
