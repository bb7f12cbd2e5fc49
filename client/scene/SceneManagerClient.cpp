/*
 * Makes one scene for each map, tracks which is current and runs its frame. A frame passes on
 * changed render settings, draws the shadows and the scene, and then runs the node ticks, the
 * light baking and the gizmos. The gizmos are held as raw pointers, and a host registered with
 * their base class clears those pointers when a gizmo is to be forgotten. Separately, it can merge
 * several CSG shapes into one brush and write that to a file.
 */
#include "client/scene/SceneManagerClient.h"

#include "client/scene/LightBakeManagerClient.h"
#include "client/scene/NodeRenderTicks.h"
#include "client/scene/SceneClient.h"
#include "engine/debug/CPUTimer.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/gizmo/GizmoHost.h"
#include "engine/gizmo/GizmoLight.h"
#include "engine/log/Log.h"
#include "engine/meshbatch/MeshBatchRenderer.h"
#include "engine/root/Root.h"
#include "engine/tess/TessManager.h"
#include "logic/csg/BrushObjWriter.h"
#include "logic/csg/CSGBrushOperation.h"
#include "logic/csg/CSGShape.h"
#include "logic/instance/Workspace.h"
#include "logic/world/GameSettings.h"
#include "logic/world/World.h"

#include <algorithm>

namespace QUADRON
{
namespace
{
// One listener for the process, shared by all managers and made at first use.
SceneManagerClient::VoxelQualityListener& voxelQualityListener()
{
    static SceneManagerClient::VoxelQualityListener s_listener;
    return s_listener;
}
}

// Gives gizmos a way to the manager that holds them. It is registered for exactly as long as it
// lives, and copying is ruled out because a copy would never be added as a host, yet its
// destructor would remove one.
class SceneManagerClient::GizmoReferences : public ZEPH::GizmoHost
{
public:
    explicit GizmoReferences(SceneManagerClient& owner) : m_owner(owner) { ZEPH::GizmoTransformBase::addHost(this); }
    ~GizmoReferences() override { ZEPH::GizmoTransformBase::removeHost(this); }
    GizmoReferences(const GizmoReferences&) = delete;
    GizmoReferences& operator=(const GizmoReferences&) = delete;

    bool isCurrentGizmo(const ZEPH::GizmoTransformBase& gizmo) const override { return m_owner.m_gizmo == &gizmo; }

    // Every pointer the manager holds to the gizmo has to go here, or renderScenes would go on
    // drawing through it.
    void forgetGizmo(const ZEPH::GizmoTransformBase& gizmo) override
    {
        if (m_owner.m_gizmo == &gizmo)
            m_owner.m_gizmo = nullptr;
        if (m_owner.m_alignGizmo == &gizmo)
            m_owner.m_alignGizmo = nullptr;
        auto& lights = m_owner.m_lightGizmos;
        lights.erase(std::remove_if(lights.begin(), lights.end(),
                                    [&gizmo](const ZEPH::GizmoLight* light) {
                                        // Compared as base pointers, since a GizmoLight and its
                                        // GizmoTransformBase part need not share an address.
                                        return static_cast<const ZEPH::GizmoTransformBase*>(light) == &gizmo;
                                    }),
                     lights.end());
    }

    void setGizmoDragging(bool dragging) override
    {
        // The flag lives in the game settings; without an editor link or settings it is dropped.
        if (GameSettings* settings = m_owner.m_pEditorLink != nullptr ? m_owner.m_pEditorLink->getGameSettings() : nullptr)
            settings->transformGizmoDragging = dragging;
    }

    LUA_REGISTER::LuaEngine* gizmoScriptEngine() const override
    {
        const World* world = m_owner.getWorld();
        return world != nullptr ? world->getScriptEngine() : nullptr;
    }

    void queueGizmoRenderable(ZEPH::GizmoTransformRenderable* renderable) override
    {
        if (ZEPH::TessManager* tess = ZEPH::TessManager::Instance())
            tess->addGizmoTransformRenderable(renderable);
    }

private:
    SceneManagerClient& m_owner;
};

SceneManagerClient::SceneManagerClient(World* world)
    : SceneManager(world), m_pGizmoReferences(std::make_unique<GizmoReferences>(*this))
{
}

SceneManagerClient::~SceneManagerClient() { m_curScene = nullptr; }

void SceneManagerClient::setVoxelQualityListener(VoxelQualityListener listener)
{
    voxelQualityListener() = std::move(listener);
}

// Answers the recorded scene if the map has one. A null answer means that a scene of the same map
// is being made further up the call stack; a null map is exempt from that test.
Scene* SceneManagerClient::createScene(MapInstance* map)
{
    ZEPH_PROFILE_NAMED("QUADRON::SceneManagerClient::createScene");
    if (Scene* recorded = findSceneOfMap(map))
        return recorded;
    // A scene asks the scripts for its textures while it is made, before it is recorded: a
    // second scene of the map made then would ask again, and each would leave the one before
    // behind with the map it no longer belongs to.
    if (map != nullptr && std::find(m_mapsBeingScened.begin(), m_mapsBeingScened.end(), map) != m_mapsBeingScened.end())
    {
        ZEPH_LOG_ERROR("SceneManagerClient::createScene: the map's scene is being made");
        return nullptr;
    }
    m_mapsBeingScened.push_back(map);
    // Also when the making throws.
    struct MakingEnds
    {
        std::vector<MapInstance*>& maps;
        // Nested calls end in reverse order, so the last entry is the one this call pushed.
        ~MakingEnds() { maps.pop_back(); }
    } makingEnds{m_mapsBeingScened};
    Instance* terrain = Scene::createTerrain(map);
    auto owned = std::make_unique<SceneClient>(takeNextSceneId(), map, getWorld(), terrain);
    // Taken before the move into recordScene, which leaves owned empty.
    SceneClient* scene = owned.get();
    // Entered under its id and its map, and the map told of scene and terrain.
    recordScene(std::move(owned));
    // The scene's constructor needs the terrain, so the terrain is made first and can be put under
    // the root only now that the scene exists.
    if (terrain != nullptr)
        terrain->setParent(scene->getRoot());
    return scene;
}

// createScene already answers the map's recorded scene.
Scene* SceneManagerClient::getOrCreateScene(MapInstance* map) { return createScene(map); }

// The current scene is let go before the base class releases it, so that no later frame draws it.
// It must be the very object recorded under the id, not just carry the same number.
void SceneManagerClient::releaseScene(std::int64_t id)
{
    if (m_curScene != nullptr && m_curScene->getId() == id && getScene(id) == m_curScene)
        m_curScene = nullptr;
    SceneManager::releaseScene(id);
}

// Setting the scene that is already current does nothing. Any real change, also one to null, sets
// up the batch types again, from FirstBatchType to LastBatchType inclusive.
void SceneManagerClient::setCurScene(SceneClient* scene)
{
    if (scene == m_curScene)
        return;
    m_curScene = scene;
    if (ZEPH::MeshBatchRenderer* batches = ZEPH::MeshBatchRenderer::Instance())
    {
        for (std::int32_t type = FirstBatchType; type <= LastBatchType; ++type)
            batches->initBatchType(static_cast<ZEPH::BatchType>(type));
    }
}

void SceneManagerClient::renderScenes(float frameTime, float partialTick)
{
    ZEPH_PROFILE_NAMED("renderScenes");
    if (ZEPH::CPUTimer::IsActive())
        ZEPH::CPUTimer::Begin("renderScenes");
    const ZEPH::Root* root = ZEPH::Root::Instance();
    const std::int32_t qualityLevel = root != nullptr ? root->getRenderSettings().getCurQualityLevel() : 0;
    const auto switchCount =
        root != nullptr ? static_cast<std::int64_t>(root->getRenderSettings().getChangeCounter()) : std::int64_t(0);
    if (m_curScene != nullptr)
    {
        // The change counter catches settings that were altered while the quality level stayed the
        // same.
        if (qualityLevel != m_lastQualityLevel || switchCount != m_lastRenderSwitchCount)
        {
            m_curScene->onQualityChanged();
            if (ZEPH::MeshBatchRenderer* batches = ZEPH::MeshBatchRenderer::Instance())
                batches->refreshMaterials();
            if (const VoxelQualityListener& listener = voxelQualityListener())
                listener(qualityLevel);
        }
        // Both passes fill the scene's one cull list afresh, so the shadow pass finishes before
        // the main one starts.
        if (root != nullptr && root->getRenderSettings().shadow().getEnableRealtimeShadow() > 0.0f)
            m_curScene->renderShadow();
        m_curScene->render(m_curScene->getCamera(), partialTick);
    }
    // Stored after the comparison above, so that one change is passed on in one frame only.
    m_lastQualityLevel = qualityLevel;
    m_lastRenderSwitchCount = switchCount;

    // From here on the work is done even when no scene is current.
    NodeRenderTicks::runAll(frameTime);
    if (ZEPH::MeshBatchRenderer* batches = ZEPH::MeshBatchRenderer::Instance())
        batches->updateRenderQueues();
    if (LightBakeManagerClient* bake = LightBakeManagerClient::Instance())
        bake->update();
    if (m_gizmo != nullptr && m_gizmo->isVisible())
    {
        m_gizmo->render(partialTick);
        // Keeps the kind last drawn while no gizmo is visible.
        m_curGizmoKind = m_gizmo->getType();
    }
    if (m_alignGizmo != nullptr && m_alignGizmo->isVisible())
        m_alignGizmo->render(partialTick);
    // By index: a gizmo's draw may reach scripts that add or remove gizmos.
    for (std::size_t i = 0; i < m_lightGizmos.size(); ++i)
        m_lightGizmos[i]->render(partialTick);
    ZEPH::CPUTimer::End();
}

// A gizmo may be listed only once: a second entry would draw it twice a frame and would survive
// removeLightGizmo, which takes out the first match.
void SceneManagerClient::addLightGizmo(ZEPH::GizmoLight* gizmo)
{
    if (std::find(m_lightGizmos.begin(), m_lightGizmos.end(), gizmo) != m_lightGizmos.end())
    {
        ZEPH_LOG_ERROR("the light gizmo is existed");
        return;
    }
    m_lightGizmos.push_back(gizmo);
}

void SceneManagerClient::removeLightGizmo(ZEPH::GizmoLight* gizmo)
{
    const auto found = std::find(m_lightGizmos.begin(), m_lightGizmos.end(), gizmo);
    if (found != m_lightGizmos.end())
        m_lightGizmos.erase(found);
}

// Asks the gizmos in the order they were added and stops at the first that accepts the touch, so
// those after it get no touchBegin. The answer is that gizmo's light instance id, or -1 when none
// accepts.
std::int64_t SceneManagerClient::getTouchLightGizmo(const ZEPH::Vector2& screenPos)
{
    for (std::size_t i = 0; i < m_lightGizmos.size(); ++i)
    {
        ZEPH::GizmoLight* gizmo = m_lightGizmos[i];
        if (gizmo->touchBegin(screenPos))
            return gizmo->getLightInstanceId();
    }
    return -1;
}

// Merges the brushes by union, one after another, in the frame of the first shape. At least two
// entries are needed, and the first must not be null because its transform is the reference; later
// nulls are skipped. The caller gets no result, so a refused merge or a failed write shows only in
// the log.
void SceneManagerClient::combineCSGShape(const std::vector<CSGShape*>& shapes, float snap)
{
    ZEPH_PROFILE_NAMED("QUADRON::SceneManagerClient::combineCSGShape");
    if (shapes.size() < 2 || shapes.front() == nullptr)
        return;
    const ZEPH::Transform reference = shapes.front()->getWorldTransform();
    const CSGBrushOperation operation;
    // The same budget object goes into each merge of the loop instead of a new one for each shape.
    CSGMergeBudget budget;
    // The first shape is merged into this new brush like the others, so three usable shapes take
    // three merges.
    std::shared_ptr<CSGBrush> result = CSGBrush::create();
    for (CSGShape* shape : shapes)
    {
        // A shape without a brush yet adds nothing.
        if (shape == nullptr || shape->getBrush() == nullptr)
            continue;
        // The transform is applied to a copy, so the shape keeps its own brush in its own frame.
        auto copy = std::make_shared<CSGBrush>(*shape->getBrush());
        copy->copyTransformed(reference, shape->getWorldTransform());
        auto merged = CSGBrush::create();
        // Refused as too costly (logged): no file rather than part of the shapes.
        if (!operation.mergeBrushes(Union, result, copy, merged, snap, ZEPH::Vector3(1.0f, 1.0f, 1.0f), budget))
            return;
        result = std::move(merged);
    }
    if (!writeBrushObj(*result, CombinedShapeFile))
        ZEPH_LOG_DEBUG("combineCSGShape: could not write %s", CombinedShapeFile);
}
}
