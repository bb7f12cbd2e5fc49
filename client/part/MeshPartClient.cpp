/*
 * Draws a mesh part with a model from the model manager and keeps that model, the smoothing and
 * the scene box in step with the part. Notifications drive it: a changed material fetches a new
 * model, a changed transform sets the smoothing target, and scene codes add or remove the part.
 * Most material setters store the value in the base class and pass it to the live entity, so that
 * a rebuild can restore it. render turns the smoothing into m_renderTransform, which the lazy path
 * then reuses. The script methods are put into the class table at registration.
 */
#include "client/part/MeshPartClient.h"

#include "client/objectrender/ModelManager.h"
#include "client/objectrender/PartModel.h"
#include "client/objectrender/model/MeshModel.h"
#include "client/scene/LightBakeClient.h"
#include "client/twin/ClientTwin.h"
#include "engine/config/WorldConfig.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/math/Matrix4.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/scene/SceneNode.h"
#include "engine/script/CallWrapper.h"
#include "logic/world/World.h"

#include <lua.hpp>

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

bool inEditor()
{
    // Without a world the answer is no, so the part is then treated as in the running game.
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
    // The render type is what makes the static_cast below valid; a model of another type has to
    // leave here. The returned pointer does not own the model, which the part may replace.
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
    // lua_getglobal pushes a value whether or not it is a table, so the pop at the end runs on
    // both paths and leaves the stack as it was. Inside, push adds the function above the table,
    // hence index -2, and lua_setfield takes it off again. If the class table does not exist yet,
    // no method is set and nothing is reported.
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
    // The function is a template argument because setClassField takes a plain function pointer,
    // which cannot carry a captured one. The name is captured as a pointer, so it must outlive the
    // entry, as a string literal does.
    return [name](lua_State* L) { setClassField(L, name, &LUA_REGISTER::pushStaticFunction<Function>); };
}

LUA_REGISTER::AutoRunner::Entry cMethodEntry(const char* name, lua_CFunction function)
{
    // Repeats the steps of setClassField because the function is a run-time value here and has to
    // be captured.
    return [name, function](lua_State* L) {
        if (lua_getglobal(L, LuaName) == LUA_TTABLE)
        {
            lua_pushcfunction(L, function);
            lua_setfield(L, -2, name);
        }
        lua_pop(L, 1);
    };
}
}

QUADRON_DEFINE_INSTANCE_TYPE(MeshPartClient, MeshPart, "MeshPartClient")

MeshPartClient::~MeshPartClient() { leaveBeforeDestruction(*this); }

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
    LightBakeClient::registerBakeTwin<MeshPartClient>();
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
        // Replaces the target but leaves the start time and duration alone, so a smoothing under
        // way carries on towards the new place. Before any smoothing has started, both ends become
        // this transform.
        setTargetTransform(getWorldTransform());
        updateSceneBox();
        break;
    case TransformSmoothedCode:
    case SurfacesRebuilt:
        updateSceneBox();
        break;
    case PhysicsTransformCode:
        smoothPhysicsMove(*this);
        updateSceneBox();
        break;
    case MaterialChanged:
        rebuildModel();
        break;
    case EnteredSceneAndUpdated:
        addToScene(*this);
        break;
    case LeavingScene:
        removeFromScene(*this);
        break;
    default:
        break;
    }
}

bool MeshPartClient::hasDrawing() const { return !isMeshEmpty() && getModel() != nullptr; }

void MeshPartClient::updateSceneBox()
{
    // Until the part has been added to the scene there is no box there to refresh; notifications
    // and size changes can come earlier.
    if (m_bAddedToScene)
        updateBox(*this);
}

bool MeshPartClient::isDrawnByStaticBatch() const
{
    // When this holds, rebuildModel fetches no model, as the batch does the drawing. In the editor
    // it is false whatever the configuration says, so the part keeps a model of its own there.
    return !inEditor() && ZEPH::WorldConfig::get().meshPartStaticMergeRender && canJoinStaticBatch();
}

bool MeshPartClient::isLeftToStaticBatch(CSGShape& /*shape*/, const SceneClient& /*scene*/)
{
    return isDrawnByStaticBatch();
}

const ZEPH::Vector3& MeshPartClient::getRenderPosition()
{
    // One variable serves all mesh parts: the next call, on whichever part, overwrites what an
    // earlier reference shows, so copy the value before asking another part. Passing false below
    // means that asking for the position does not end the smoothing.
    static ZEPH::Vector3 s_position;
    ZEPH::Transform transform;
    getInterpolatedTransform(transform, getWorldTransform(), false);
    s_position = transform.origin;
    return s_position;
}

const ZEPH::Quaternion& MeshPartClient::getRenderRotation()
{
    static ZEPH::Quaternion s_rotation;
    // Read from the transform last drawn, whereas the position above is interpolated anew. The
    // returned reference is shared between parts in the same way.
    s_rotation = m_renderTransform.basis.getRotationQuaternion();
    return s_rotation;
}

ZEPH::ModelEntity* MeshPartClient::getModelEntity() { return partEntity(); }

ZEPH::ModelEntity* MeshPartClient::partEntity() const
{
    const PartModel* model = getPartModel();
    return model != nullptr ? model->getEntity() : nullptr;
}

float MeshPartClient::getRoughness() const
{
    const ZEPH::ModelEntity* entity = partEntity();
    // Roughness and metalness are read from the entity alone; without one the getters answer
    // NewEntityRoughness and 0.
    return entity != nullptr ? entity->getRoughNess() : NewEntityRoughness;
}

void MeshPartClient::setRoughness(float value)
{
    if (ZEPH::ModelEntity* entity = partEntity())
        entity->setRoughNess(value);
}

float MeshPartClient::getMetalness() const
{
    const ZEPH::ModelEntity* entity = partEntity();
    return entity != nullptr ? entity->getMetalNess() : 0.0f;
}

void MeshPartClient::setMetalness(float value)
{
    if (ZEPH::ModelEntity* entity = partEntity())
        entity->setMetalNess(value);
}

void MeshPartClient::setUseTextureAlpha(bool use)
{
    // The base copy is written first and regardless of an entity: rebuildModel reads it to set up
    // the next one. The entity holds the switch as 1 or 0, and the getter reads it back against
    // 0.5.
    MeshPart::setUseTextureAlpha(use);
    if (ZEPH::ModelEntity* entity = partEntity())
        entity->changeDrawValues().textureAlpha = use ? 1.0f : 0.0f;
}

bool MeshPartClient::getUseTextureAlpha() const
{
    const ZEPH::ModelEntity* entity = partEntity();
    return entity != nullptr ? entity->drawValues().textureAlpha > 0.5f : MeshPart::getUseTextureAlpha();
}

void MeshPartClient::setDiscardAlpha(float value)
{
    MeshPart::setDiscardAlpha(value);
    if (ZEPH::ModelEntity* entity = partEntity())
        entity->setDiscardAlpha(value);
}

float MeshPartClient::getDiscardAlpha() const
{
    const ZEPH::ModelEntity* entity = partEntity();
    return entity != nullptr ? entity->getDiscardAlpha() : MeshPart::getDiscardAlpha();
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
    // Both bases have a setter of this name and each keeps its own value, so the calls are
    // qualified. render passes the MeshPart value to the model, while the CullBase one serves the
    // part's own culling.
    MeshPart::setScreenSpaceCullStartDis(distance);
    CullBase::setScreenSpaceCullStartDis(distance);
}

void MeshPartClient::setScreenSpaceCullRatioSQ(float ratio)
{
    MeshPart::setScreenSpaceCullRatioSQ(ratio);
    CullBase::setScreenSpaceCullRatioSQ(ratio);
}

void MeshPartClient::setViewDistance(float distance)
{
    MeshPart::setViewDistance(distance);
    CullBase::setViewDistance(distance);
}

void MeshPartClient::onSizeChanged()
{
    MeshPart::onSizeChanged();
    // The bounds are worked out before the scene box is refreshed, which would otherwise be given
    // the old size.
    recalculateAABB();
    updateSceneBox();
}

void MeshPartClient::rebuildModel()
{
    // Leaves the present model in place; neither an empty mesh nor a batched part clears it here.
    if (mesh().empty() || isDrawnByStaticBatch())
        return;
    ModelManager* models = ModelManager::Instance();
    if (models == nullptr)
        return;
    // The discard alpha is asked of the base class on purpose: this class's own getter would
    // answer from the entity that is about to be replaced.
    const std::int32_t index = models->getOrCreate(mesh(), PartModel::MeshPartShape, getTemplateInstanceId(),
                                                   getAlpha(), MeshPart::getDiscardAlpha());
    replaceModel(models->getModelAt(index, static_cast<std::uint64_t>(getTemplateInstanceId())));
    if (PartModel* model = getPartModel())
    {
        if (ZEPH::ModelEntity* entity = model->getEntity())
        {
            entity->setCustomColor(asVector(getColor()));
            // Again the base getter, since the overriding one would now read the new entity's own
            // value and write it straight back. The same holds for the discard alpha below.
            entity->changeDrawValues().textureAlpha = MeshPart::getUseTextureAlpha() ? 1.0f : 0.0f;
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
    replaceModel(nullptr);
    removeFromScene(*this);
}

void MeshPartClient::setNetworkTransform(const ZEPH::Transform& transform, std::int32_t ticks, float /*partialTick*/)
{
    smoothTo(*this, transform, ticks);
}

ZEPH::Transform MeshPartClient::anchoredTransform()
{
    ZEPH::Transform transform;
    // Passing true lets the smoothing end here once its time is over, unlike the position getter,
    // which only looks.
    getInterpolatedTransform(transform, getWorldTransform(), true);
    ZEPH::Matrix3 rotation = transform.basis;
    // Takes the scale out of the rotation so that it does not stretch the mesh offset: with scale
    // 3 and no rotation, an offset of (0, 1, 0) raises the origin by 1, not 3. The returned basis
    // keeps its scale.
    rotation.orthonormalise();
    transform.origin = transform.origin + rotation * getMeshOffset();
    return transform;
}

const ZEPH::StringName& MeshPartClient::getClassName() const { return staticTypeName(); }

void MeshPartClient::render(ZEPH::Camera* camera, float /*partialTick*/)
{
    ZEPH_PROFILE_NAMED("MeshPartClient::render");
    if (getModel() == nullptr)
        return;
    ObjectModel& model = *getModel();
    // Culling is switched on at the end of a full draw of a static part. Later frames then take
    // this short path with the stored transform and skip the interpolation, the light bake and the
    // settings below.
    if (isCullEnabled())
    {
        model.renderDefault(m_renderTransform.toMatrix4());
        return;
    }
    if (!hasDrawing())
        return;
    if (getStaticObject())
    {
        // Comes before the draw, so that this frame already uses the refreshed bake. The template
        // instance id is the key, as it is in renderBake.
        model.refreshLightBake(static_cast<std::uint64_t>(getTemplateInstanceId()));
        model.setBakedLightOverride(getEnablePointLightMap());
    }
    model.setScreenSpaceCullStartDis(MeshPart::getScreenSpaceCullStartDis());
    model.setScreenSpaceCullRatioSQ(MeshPart::getScreenSpaceCullRatioSQ());
    model.setViewDistance(MeshPart::getViewDistance());
    // A part at rest without a mesh offset is drawn exactly at its world transform, so nothing is
    // worked out again. A mesh offset moves the drawn origin away from the world one, which makes
    // the two differ and the transform be computed anew.
    if (getWorldTransform() != m_renderTransform)
        m_renderTransform = anchoredTransform();
    const bool alwaysDrawn = static_cast<std::int32_t>(getBatchType()) == AlwaysDrawnBatchType;
    model.render(DrawColour, m_renderTransform.toMatrix4(), camera, false, false, alwaysDrawn);
    // Placed after the full draw, so the model has been drawn with its final settings before its
    // updates are skipped. The culling values are copied and the bounds set in the same step
    // because the short path does neither. Parts of the always drawn batch type stay on the full
    // path.
    if (ZEPH::WorldConfig::get().enableLazyUpdate && getStaticObject() && !alwaysDrawn)
    {
        model.setSkipUpdate(true);
        CullBase::setCullEnabled(true);
        CullBase::setScreenSpaceCullStartDis(MeshPart::getScreenSpaceCullStartDis());
        CullBase::setScreenSpaceCullRatioSQ(MeshPart::getScreenSpaceCullRatioSQ());
        CullBase::setViewDistance(MeshPart::getViewDistance());
        updateBounds(getWorldAABB(false));
    }
}

void MeshPartClient::renderShadow()
{
    ZEPH_PROFILE_NAMED("MeshPartClient::renderShadow");
    // A part with a static batch number casts no shadow of its own from here.
    if (!hasDrawing() || !getStaticBatchNo().empty())
        return;
    castShadow(*this);
}

void MeshPartClient::renderBake()
{
    ZEPH_PROFILE_NAMED("MeshPartClient::renderBake");
    if (!hasDrawing() || !getStaticObject())
        return;
    // Placed where the part is drawn; the lazy draw's transform stays as it was.
    const ZEPH::Transform anchored = anchoredTransform();
    // The scene node is placed by hand because the bake does not go through the model's render
    // call, which is otherwise given the matrix.
    if (ZEPH::ModelEntity* entity = partEntity())
        if (ZEPH::SceneNode* node = entity->getSceneNode())
            node->setWorldMatrix(anchored.toMatrix4());
    getModel()->applyBakedLightmap(static_cast<std::uint64_t>(getTemplateInstanceId()));
}

void MeshPartClient::onQualityChanged()
{
    if (!takeQualityMaterial())
        return;
    // Relies on takeQualityMaterial answering true only when a part model is present, as the
    // pointer is not tested again.
    PartModel& model = *getPartModel();
    model.rebuildEntity(0);
    // The rebuild made a new entity.
    if (ZEPH::ModelEntity* rebuilt = model.getEntity())
        rebuilt->prepareTexture(false, "QUADRON::MeshPartClient::onQualityChanged", firstSubMeshBatchType(*rebuilt));
}
}
