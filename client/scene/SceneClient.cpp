#include "client/scene/SceneClient.h"

#include "client/networkowner/NetworkOwnerJobClient.h"
#include "client/scene/FlatBox.h"
#include "client/scene/PartMaterialMapping.h"
#include "client/scene/RenderBase.h"
#include "client/scene/StaticBatchRenderer.h"
#include "client/scene/StaticMeshBatchRenderer.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/Frustum.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scenelevel/CameraRenderGroupDrawer.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/scenerender/ShadowMap.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/TableVisitor.h"
#include "engine/thread/VisualObjectEventMgr.h"
#include "logic/csg/CSGShape.h"
#include "logic/movable/MovableNode.h"
#include "logic/world/BasePart.h"
#include "logic/world/World.h"

#include <lua.hpp>

#include <algorithm>

namespace QUADRON
{
namespace
{
ZEPH::ShadowMap* engineShadowMap()
{
    ZEPH::SceneManager* scenes = ZEPH::SceneManager::Instance();
    return scenes != nullptr ? *scenes->getShadowMap() : nullptr;
}

ZEPH::ShadowSettings* engineShadowSettings()
{
    ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? &root->getRenderSettings().shadow() : nullptr;
}

// The shadow map keeps one callback of a name, the latest; only the scene that set it removes
// it, so an older scene that goes leaves a newer one's in place.
const SceneClient* g_pShadowCallbackOwner = nullptr;

std::int32_t rootQualityLevel()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? root->getRenderSettings().getCurQualityLevel() : 0;
}
}

SceneClient::SceneClient(std::int64_t id, MapInstance* map, World* world, Instance* terrain)
    : Scene(id, map, world, terrain)
    , m_cullList(std::make_unique<std::array<RenderableBase*, CullListCapacity>>())
{
    if (ZEPH::SceneManager* scenes = ZEPH::SceneManager::Instance())
        scenes->setAbstractScene(this);
    m_pDrawer = std::make_unique<ZEPH::CameraRenderGroupDrawer>();
    registerObservers();
    m_pNetworkOwnerJob = std::make_unique<NetworkOwnerJobClient>(this);
    setNetworkOwnerJob(m_pNetworkOwnerJob.get());
    m_pPartBatchSet = std::make_unique<StaticBatchRenderer>(rootQualityLevel(), isEditor());
    loadPartMaterials();
    createPartTextureArray();
    // In the editor the automatic batches come from the world's static batch manager, as do
    // the game's stored batches of physical blocks and mesh blocks outside it; none reaches the
    // scene yet.
    updateAutoBatches();
    loadGameBatches();
    m_pMeshBatchSet = std::make_unique<StaticMeshBatchRenderer>(rootQualityLevel());
    loadGameMeshBatches();
    if (ZEPH::ShadowMap* shadowMap = engineShadowMap())
    {
        g_pShadowCallbackOwner = this;
        shadowMap->addShadowCallback(ShadowCallbackName,
                                     [this](ZEPH::Camera* shadowCamera)
                                     {
                                         if (shadowCamera == nullptr)
                                             return;
                                         m_pPartBatchSet->renderShadow(*shadowCamera);
                                         m_pMeshBatchSet->renderShadow(*shadowCamera);
                                     });
    }
    m_shapeEventMgr = std::make_unique<ZEPH::VisualObjectEventMgr<CSGShape>>("CSGShapeEventMgr");
    // One listener per scene: the root keeps the first listener of a name, so a shared name
    // would leave a later scene unheard and a destroyed one called.
    if (ZEPH::ShadowSettings* shadow = engineShadowSettings())
    {
        shadow->addShaderChangeListener(getShaderListenerName(),
                                        [this](std::int32_t shadowType) { m_pPartBatchSet->onShadowTypeChanged(shadowType); });
    }
}

SceneClient::~SceneClient()
{
    if (g_pShadowCallbackOwner == this)
    {
        g_pShadowCallbackOwner = nullptr;
        if (ZEPH::ShadowMap* shadowMap = engineShadowMap())
            shadowMap->removeShadowCallback(ShadowCallbackName);
    }
    if (ZEPH::ShadowSettings* shadow = engineShadowSettings())
        shadow->removeShaderChangeListener(getShaderListenerName());
    if (ZEPH::SceneManager* scenes = ZEPH::SceneManager::Instance())
    {
        if (scenes->getAbstractScene() == this)
            scenes->setAbstractScene(nullptr);
    }
    setSceneEvents1Handler({});
    setSceneEvents2Handler({});
    m_pDrawer.reset();
    setNetworkOwnerJob(nullptr);
    m_pNetworkOwnerJob.reset();
    m_bDestroying = true;
    m_ownedParts.clear();
    releasePartTextureArray();
    m_materialMappings.clear();
    m_shapeEventMgr.reset();
    m_autoBatchRenders.clear();
    if (m_pMeshBatchSet)
        m_pMeshBatchSet->clearStaticMeshBatches();
    m_pMeshBatchSet.reset();
    if (m_pPartBatchSet)
        m_pPartBatchSet->clearStaticBatches();
    m_pPartBatchSet.reset();
    // Taken out first: what a base does on hearing of it cannot reach the registry walked.
    const auto renderBases = std::move(m_renderBases);
    m_renderBases.clear();
    for (const auto& [key, renderBase] : renderBases)
        renderBase->forgetScene();
    m_renderables.clear();
}

ZEPH::String SceneClient::getShaderListenerName() const
{
    ZEPH::String name("SceneClient");
    name += std::to_string(getId()).c_str();
    return name;
}

void SceneClient::registerObservers()
{
    // Before a camera's groups draw, the shadow depth maps; after them, the effects' lists.
    setSceneEvents1Handler(
        [](ZEPH::AbstractScene*, Tamsel::EventState<ZEPH::AbstractScene>&)
        {
            if (ZEPH::ShadowMap* shadowMap = engineShadowMap())
                shadowMap->update();
        });
    // The effect system's render lists: no effect system is built yet.
    setSceneEvents2Handler([](ZEPH::AbstractScene*, Tamsel::EventState<ZEPH::AbstractScene>&) {});
}

void SceneClient::loadPartMaterials()
{
    World* world = getWorld();
    LUA_REGISTER::LuaEngine* engine = world != nullptr ? world->getScriptEngine() : nullptr;
    if (engine == nullptr)
    {
        m_materialMappings = PartMaterialMapping::buildBuiltIn();
    }
    else
    {
        lua_State* L = engine->getState();
        const LUA_REGISTER::TableVisitor additions = LUA_REGISTER::TableVisitor::newTable(L);
        // A failing script is logged by the call; the built-in textures stand alone then.
        engine->callFunction("part_operation_event", static_cast<const char*>("loadAdditionalMaterial"), additions);
        additions.push(L);
        m_materialMappings = PartMaterialMapping::build(L, -1);
        lua_pop(L, 1);
    }
    m_pPartBatchSet->setPartTextureSet(PartMaterialMapping::textureSet(m_materialMappings));
    // The CSG shapes look their layers up in this table.
    auto& table = CSGShape::materialTextureTable();
    table.clear();
    for (const auto& [name, layer] : m_materialMappings)
        table[ZEPH::String(name.c_str())] = layer;
}

void SceneClient::tick()
{
    Scene::tick();
    if (m_shapeEventMgr)
        m_shapeEventMgr->update();
    uploadPhysicalData();
}

void SceneClient::addRenderable(RenderableBase* renderable, const ZEPH::Box& worldBox)
{
    ZEPH_PROFILE_NAMED("QUADRON::SceneClient::addRenderable");
    if (renderable == nullptr || hasRenderable(renderable))
        return;
    const ZEPH::Box box = widenFlatBox(worldBox);
    renderable->m_pCSGShape = dynamic_cast<CSGShape*>(renderable);
    renderable->m_pMovableNode = dynamic_cast<MovableNode*>(renderable);
    RenderableRecord record;
    record.elementId = m_octree.Create(renderable, box);
    record.box = box;
    m_renderables.emplace(renderable, record);
}

void SceneClient::updateRenderable(RenderableBase* renderable, const ZEPH::Box& worldBox)
{
    ZEPH_PROFILE_NAMED("QUADRON::SceneClient::updateRenderable");
    ZEPH::Box box = widenFlatBox(worldBox);
    const auto found = m_renderables.find(renderable);
    if (found == m_renderables.end())
        return;
    RenderableRecord& record = found->second;
    if (sameBounds(box, record.box))
        return;
    // A node that asks for it stays filed under its old place too until its next move.
    const MovableNode* node = renderable->m_pMovableNode;
    if (node != nullptr && node->isUnionLastBox() && !sameBounds(box, renderable->m_lastCullBox))
    {
        renderable->m_lastCullBox = box;
        const ZEPH::Box& last = renderable->m_lastBox;
        if (last.isValid && last.vMax.x >= last.vMin.x && last.vMax.y >= last.vMin.y && last.vMax.z >= last.vMin.z)
            box.merge(last);
        renderable->m_lastBox = worldBox;
    }
    m_octree.Move(record.elementId, box);
    record.box = box;
}

void SceneClient::removeRenderable(RenderableBase* renderable)
{
    ZEPH_PROFILE_NAMED("QUADRON::SceneClient::removeRenderable");
    const auto found = m_renderables.find(renderable);
    if (found == m_renderables.end())
        return;
    m_octree.Remove(found->second.elementId);
    m_renderables.erase(found);
}

const SceneClient::RenderableRecord* SceneClient::findRecord(RenderableBase* renderable) const
{
    const auto found = m_renderables.find(renderable);
    return found != m_renderables.end() ? &found->second : nullptr;
}

void SceneClient::onPartTransformChanged(Instance* instance)
{
    BasePart* part = BasePart::fromInstance(instance);
    if (part == nullptr)
        return;
    const auto local = static_cast<std::uint64_t>(BasePart::getLocalOwnerId());
    if (part->getNetworkOwner() == local || part->isOwnedLocally())
        m_ownedParts.push_back(part);
}

void SceneClient::onInstanceLeave(Instance* instance)
{
    if (BasePart* part = BasePart::fromInstance(instance))
        std::erase(m_ownedParts, part);
}
}
