#include "client/part/MeshPartClient.h"

#include "client/objectrender/ModelManager.h"
#include "client/objectrender/PartModel.h"
#include "client/objectrender/model/MeshModel.h"
#include "client/scene/LightBakeClient.h"
#include "client/scene/SceneClient.h"
#include "client/twin/ClientTwin.h"
#include "engine/actor/ActorManager.h"
#include "engine/config/WorldConfig.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/math/Matrix4.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/script/CallWrapper.h"
#include "logic/world/World.h"

#include <lua.hpp>

#include <utility>

namespace QUADRON
{
namespace
{
// Notification codes the mesh part answers, beyond the CSG shape's own.
constexpr std::int32_t TransformSetCode = 3;
constexpr std::int32_t TransformSmoothedCode = 5;
constexpr std::int32_t PhysicsTransformCode = 23;

constexpr const char* LuaName = "MeshPartClient";
constexpr std::int32_t MeshModelRenderType = 2;

SceneClient* clientScene(const Instance& instance) { return dynamic_cast<SceneClient*>(instance.getScene()); }

bool inEditor()
{
    const World* world = World::get();
    return world != nullptr && world->checkEditor(-1);
}

ZEPH::Vector4 asVector(const ZEPH::Color& colour) { return ZEPH::Vector4(colour.r, colour.g, colour.b, colour.a); }

// The batch type of the mesh's first sub-mesh, which its texture loads are told; -1 without one.
std::int32_t firstSubMeshBatchType(const ZEPH::ModelEntity& entity)
{
    const ZEPH::Mesh* mesh = entity.getMesh(0);
    return mesh != nullptr && mesh->getSubMeshCount() > 0 ? mesh->getSubMesh(0)->m_batchType : -1;
}

// The script methods: an instance of another class gets nil, not an error.
ZEPH::ModelEntity* scriptPartModelEntity(Instance* self)
{
    MeshPartClient* part = ClientTwin::castFrom<MeshPartClient>(self);
    return part != nullptr ? part->getModelEntity() : nullptr;
}

MeshModel* meshModelOf(Instance* self)
{
    MeshPartClient* part = ClientTwin::castFrom<MeshPartClient>(self);
    if (part == nullptr || part->getModel() == nullptr || part->getModel()->getRenderType() != MeshModelRenderType)
        return nullptr;
    return static_cast<MeshModel*>(part->getModel().get());
}

ZEPH::ModelEntity* scriptMeshModelEntityTPV(Instance* self)
{
    MeshModel* model = meshModelOf(self);
    return model != nullptr ? model->getWorldEntity() : nullptr;
}

ZEPH::ModelEntity* scriptMeshModelEntityFPV(Instance* self)
{
    MeshModel* model = meshModelOf(self);
    return model != nullptr ? model->getHandEntity() : nullptr;
}

void scriptSetTemplateInstanceId(Instance* self, std::int64_t id)
{
    if (MeshPartClient* part = ClientTwin::castFrom<MeshPartClient>(self))
        part->setTemplateInstanceId(id);
}

// nil for an instance of another class.
int scriptGetTemplateInstanceId(lua_State* L)
{
    MeshPartClient* part = ClientTwin::castFrom<MeshPartClient>(LUA_REGISTER::checkInstance(L, 1));
    if (part == nullptr)
        lua_pushnil(L);
    else
        lua_pushinteger(L, static_cast<lua_Integer>(part->getTemplateInstanceId()));
    return 1;
}

void setClassField(lua_State* L, const char* name, void (*push)(lua_State*))
{
    if (lua_getglobal(L, LuaName) == LUA_TTABLE)
    {
        push(L);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

template <auto Function>
LUA_REGISTER::AutoRunner::Entry staticMethodEntry(const char* name)
{
    return [name](lua_State* L) { setClassField(L, name, &LUA_REGISTER::pushStaticFunction<Function>); };
}

LUA_REGISTER::AutoRunner::Entry cMethodEntry(const char* name, lua_CFunction function)
{
    return [name, function](lua_State* L) {
        if (lua_getglobal(L, LuaName) == LUA_TTABLE)
        {
            lua_pushcfunction(L, function);
            lua_setfield(L, -2, name);
        }
        lua_pop(L, 1);
    };
}

LightBakeClient::BakeTarget bakeTargetOf(Instance& instance)
{
    auto& part = static_cast<MeshPartClient&>(instance);
    return {&part, &part};
}
}

QUADRON_DEFINE_INSTANCE_TYPE(MeshPartClient, MeshPart, "MeshPartClient")

MeshPartClient::MeshPartClient() = default;

MeshPartClient::~MeshPartClient()
{
    leaveClientScene();
    if (ModelManager* models = ModelManager::Instance())
        models->release(m_model);
    m_model.reset();
}

void MeshPartClient::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    ClientTwin::registerTwin<MeshPartClient, MeshPart>(
        &MeshPart::registerClass, LuaName, MeshPart::staticTypeName().c_str(), true,
        {
            staticMethodEntry<&scriptPartModelEntity>("getPartModelModelEntity"),
            staticMethodEntry<&scriptMeshModelEntityTPV>("getMeshModelModelEntityTPV"),
            staticMethodEntry<&scriptMeshModelEntityFPV>("getMeshModelModelEntityFPV"),
            staticMethodEntry<&scriptSetTemplateInstanceId>("setTemplateInstanceId"),
            cMethodEntry("getTemplateInstanceId", &scriptGetTemplateInstanceId),
        });
    LightBakeClient::registerBakeClass(staticTypeName(), &bakeTargetOf);
}

void MeshPartClient::destroy()
{
    leaveClientScene();
    MeshPart::destroy();
}

void MeshPartClient::leaveClientScene()
{
    Scene* held = std::exchange(m_pAddedTo, nullptr);
    // A client scene whose destruction takes the part along has let its registry go already:
    // by then it reads as a plain scene.
    if (auto* scene = dynamic_cast<SceneClient*>(held))
        if (!scene->isDestroying())
            scene->removeRenderable(this);
}

void MeshPartClient::notification(std::int32_t code, bool reversed)
{
    ClientTwin::notifyInOrder<MeshPart>(*this, code, reversed, &MeshPartClient::handleNotification);
}

void MeshPartClient::handleNotification(std::int32_t code)
{
    ZEPH_PROFILE_NAMED("QUADRON::MeshPartClient::handleNotification");
    switch (code)
    {
    case TransformSetCode:
    case TransformSmoothedCode:
    case SurfacesRebuilt:
    case PhysicsTransformCode:
        // The smoothing towards the new transform is the drawing base's; the box follows now.
        updateSceneBox();
        break;
    case MaterialChanged:
        rebuildModel();
        break;
    case EnteredSceneAndUpdated:
        if (m_pAddedTo == nullptr && isInScene() && !isDrawnByStaticBatch())
            if (SceneClient* scene = clientScene(*this))
            {
                scene->addRenderable(this, getWorldAABB(false));
                m_pAddedTo = scene;
            }
        break;
    case LeavingScene:
        // Whatever the part's scene says by now: the scene that holds the drawable lets it go.
        leaveClientScene();
        break;
    default:
        break;
    }
}

void MeshPartClient::updateSceneBox()
{
    if (m_pAddedTo != nullptr)
        if (SceneClient* scene = clientScene(*this); scene == m_pAddedTo)
            scene->updateRenderable(this, getWorldAABB(false));
}

bool MeshPartClient::isDrawnByStaticBatch() const
{
    return !inEditor() && ZEPH::WorldConfig::get().meshPartStaticMergeRender && canJoinStaticBatch();
}

PartModel* MeshPartClient::getPartModel() const
{
    if (m_model == nullptr || m_model->getRenderType() != PartModel::RenderType)
        return nullptr;
    return static_cast<PartModel*>(m_model.get());
}

bool MeshPartClient::hasSurface() const
{
    const std::vector<SurfaceData>& surfaces = getSurfaces();
    return !surfaces.empty() && !surfaces.back().positions.empty();
}

const ZEPH::Vector3& MeshPartClient::getRenderPosition()
{
    static ZEPH::Vector3 s_position;
    s_position = getWorldTransform().origin;
    return s_position;
}

const ZEPH::Quaternion& MeshPartClient::getRenderRotation()
{
    static ZEPH::Quaternion s_rotation;
    s_rotation = m_renderTransform.basis.getRotationQuaternion();
    return s_rotation;
}

ZEPH::ModelEntity* MeshPartClient::getModelEntity()
{
    PartModel* model = getPartModel();
    return model != nullptr ? model->getEntity() : nullptr;
}

float MeshPartClient::getRoughness() const
{
    const PartModel* model = getPartModel();
    return model != nullptr && model->getEntity() != nullptr ? model->getEntity()->getRoughNess()
                                                             : NewEntityRoughness;
}

void MeshPartClient::setRoughness(float value)
{
    if (ZEPH::ModelEntity* entity = getModelEntity())
        entity->setRoughNess(value);
}

float MeshPartClient::getMetalness() const
{
    const PartModel* model = getPartModel();
    return model != nullptr && model->getEntity() != nullptr ? model->getEntity()->getMetalNess() : 0.0f;
}

void MeshPartClient::setMetalness(float value)
{
    if (ZEPH::ModelEntity* entity = getModelEntity())
        entity->setMetalNess(value);
}

void MeshPartClient::setUseTextureAlpha(bool use)
{
    MeshPart::setUseTextureAlpha(use);
    if (ZEPH::ModelEntity* entity = getModelEntity())
        entity->drawValues().textureAlpha = use ? 1.0f : 0.0f;
}

bool MeshPartClient::getUseTextureAlpha() const
{
    const PartModel* model = getPartModel();
    if (model == nullptr || model->getEntity() == nullptr)
        return MeshPart::getUseTextureAlpha();
    return model->getEntity()->drawValues().textureAlpha > 0.5f;
}

void MeshPartClient::setDiscardAlpha(float value)
{
    MeshPart::setDiscardAlpha(value);
    if (ZEPH::ModelEntity* entity = getModelEntity())
        entity->setDiscardAlpha(value);
}

float MeshPartClient::getDiscardAlpha() const
{
    const PartModel* model = getPartModel();
    if (model == nullptr || model->getEntity() == nullptr)
        return MeshPart::getDiscardAlpha();
    return model->getEntity()->getDiscardAlpha();
}

void MeshPartClient::setCustomColor(const ZEPH::Color& colour)
{
    MeshPart::setCustomColor(colour);
    PartModel* model = getPartModel();
    if (model == nullptr)
        return;
    if (ZEPH::ModelEntity* entity = model->getEntity())
        entity->setCustomColor(asVector(colour));
    model->setColor(colour);
}

void MeshPartClient::setScreenSpaceCullStartDis(float distance)
{
    MeshPart::setScreenSpaceCullStartDis(distance);
    RenderableBase::setScreenSpaceCullStartDis(distance);
}

void MeshPartClient::setScreenSpaceCullRatioSQ(float ratio)
{
    MeshPart::setScreenSpaceCullRatioSQ(ratio);
    RenderableBase::setScreenSpaceCullRatioSQ(ratio);
}

void MeshPartClient::setViewDistance(float distance)
{
    MeshPart::setViewDistance(distance);
    RenderableBase::setViewDistance(distance);
}

void MeshPartClient::onSizeChanged()
{
    MeshPart::onSizeChanged();
    recalculateAABB();
    updateSceneBox();
}

void MeshPartClient::rebuildModel()
{
    if (mesh().empty() || isDrawnByStaticBatch())
        return;
    ModelManager* models = ModelManager::Instance();
    if (models == nullptr)
        return;
    const std::int32_t index = models->getOrCreate(mesh(), PartModel::MeshPartShape, getTemplateInstanceId(),
                                                   getAlpha(), MeshPart::getDiscardAlpha());
    models->release(m_model);
    m_model = models->getModelAt(index, static_cast<std::uint64_t>(getTemplateInstanceId()));
    if (PartModel* model = getPartModel())
    {
        if (ZEPH::ModelEntity* entity = model->getEntity())
        {
            entity->setCustomColor(asVector(getColor()));
            entity->drawValues().textureAlpha = MeshPart::getUseTextureAlpha() ? 1.0f : 0.0f;
            entity->setDiscardAlpha(MeshPart::getDiscardAlpha());
        }
        model->setShape(PartModel::MeshPartShape);
        model->setAlpha(getAlpha());
        model->setUseBloom(getBloom());
        model->setColor(getColor());
    }
    updateSceneBox();
}

void MeshPartClient::releaseMeshResources()
{
    // Only this part's own reference goes: the mesh's other holders (the template, other parts'
    // copies) still draw with it, so dropping references they hold would free it under them.
    if (ModelManager* models = ModelManager::Instance())
        models->release(m_model);
    m_model.reset();
    leaveClientScene();
}

void MeshPartClient::setWorldTransformSmoothed(const ZEPH::Transform& transform, std::int32_t /*duration*/)
{
    ZEPH::Matrix3 rotation = transform.basis;
    rotation.orthonormalise();
    ZEPH::Transform rebuilt(rotation, transform.origin);
    rebuilt.setScale(getScale());
    setWorldTransform(rebuilt, isSimulatedLocally(), true, false);
}

ZEPH::Transform MeshPartClient::anchoredTransform() const
{
    ZEPH::Transform transform = const_cast<MeshPartClient*>(this)->getWorldTransform();
    ZEPH::Matrix3 rotation = transform.basis;
    rotation.orthonormalise();
    transform.origin = transform.origin + rotation * getMeshOffset();
    return transform;
}

const ZEPH::StringName& MeshPartClient::getClassName() const { return staticTypeName(); }

void MeshPartClient::render(ZEPH::Camera* camera, float /*partialTick*/)
{
    ZEPH_PROFILE_NAMED("MeshPartClient::render");
    if (m_model == nullptr)
        return;
    if (isCullEnabled())
    {
        m_model->renderDefault(m_renderTransform.toMatrix4());
        return;
    }
    if (!hasSurface())
        return;
    if (getStaticObject())
        if (PartModel* model = getPartModel())
        {
            model->refreshLightBake(static_cast<std::uint64_t>(getTemplateInstanceId()));
            model->setBakedLightOverride(getEnablePointLightMap());
        }
    m_model->setScreenSpaceCullStartDis(MeshPart::getScreenSpaceCullStartDis());
    m_model->setScreenSpaceCullRatioSQ(MeshPart::getScreenSpaceCullRatioSQ());
    m_model->setViewDistance(MeshPart::getViewDistance());
    const ZEPH::Transform anchored = anchoredTransform();
    if (anchored != m_renderTransform)
        m_renderTransform = anchored;
    const bool alwaysDrawn = static_cast<std::int32_t>(getBatchType()) == AlwaysDrawnBatchType;
    m_model->render(DrawColour, m_renderTransform.toMatrix4(), camera, false, false, alwaysDrawn);
    if (ZEPH::WorldConfig::get().enableLazyUpdate && getStaticObject() && !alwaysDrawn)
    {
        m_model->setSkipUpdate(true);
        RenderableBase::setCullEnabled(true);
        RenderableBase::setScreenSpaceCullStartDis(MeshPart::getScreenSpaceCullStartDis());
        RenderableBase::setScreenSpaceCullRatioSQ(MeshPart::getScreenSpaceCullRatioSQ());
        RenderableBase::setViewDistance(MeshPart::getViewDistance());
        updateBounds(getWorldAABB(false));
    }
}

void MeshPartClient::renderShadow()
{
    ZEPH_PROFILE_NAMED("MeshPartClient::renderShadow");
    if (!hasSurface() || !getStaticBatchNo().empty())
        return;
    ZEPH::ModelEntity* entity = getModelEntity();
    const ZEPH::SceneManager* scenes = ZEPH::SceneManager::Instance();
    const ZEPH::Camera* camera = scenes != nullptr ? scenes->getMainCamera() : nullptr;
    if (entity == nullptr || camera == nullptr)
        return;
    const float reach = scenes->getEntityShadowDistance();
    if (getWorldTransform().origin.squaredDistance(camera->getPosition()) <= reach * reach)
        entity->addToRealShadowQueue();
}

void MeshPartClient::renderBake()
{
    ZEPH_PROFILE_NAMED("MeshPartClient::renderBake");
    if (!hasSurface() || m_model == nullptr || !getStaticObject())
        return;
    const ZEPH::Transform anchored = anchoredTransform();
    if (ZEPH::ModelEntity* entity = getModelEntity())
        if (ZEPH::SceneNode* node = entity->getSceneNode())
            node->setWorldMatrix(anchored.toMatrix4());
    m_model->applyBakedLightmap(static_cast<std::uint64_t>(getTemplateInstanceId()));
}

void MeshPartClient::onQualityChanged()
{
    PartModel* model = getPartModel();
    ZEPH::ModelEntity* entity = model != nullptr ? model->getEntity() : nullptr;
    ZEPH::ActorManager* actors = ZEPH::ActorManager::Instance();
    if (entity == nullptr || !entity->getMaterial() || actors == nullptr)
        return;
    const ZEPH::Root* root = ZEPH::Root::Instance();
    const std::int32_t quality = root != nullptr ? root->getRenderSettings().getCurQualityLevel() : 0;
    const ZEPH::Ref<ZEPH::Material> shared =
        actors->GetStaticMaterial_Part(model->getMeshKind() != PartModel::MeshPartShape, quality != 0);
    if (!shared)
    {
        ZEPH_LOG_ERROR("MeshPartClient: no shared part material for %s", mesh().c_str());
        return;
    }
    const ZEPH::Ref<ZEPH::Material> copy = shared->clone(model->getModelName() + shared->getName());
    if (!copy)
        return;
    // The model takes over a reference of its own.
    ZEPH::Material* handed = copy.get();
    handed->addRef();
    model->setMaterial(handed, quality != 0 ? PartModel::HighQualityTag : PartModel::LowQualityTag);
    model->rebuildEntity(0);
    // The rebuild made a new entity.
    if (ZEPH::ModelEntity* rebuilt = model->getEntity())
        rebuilt->prepareTexture(false, "QUADRON::MeshPartClient::onQualityChanged", firstSubMeshBatchType(*rebuilt));
}
}
