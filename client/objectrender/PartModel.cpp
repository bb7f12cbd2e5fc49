/*
 * Draws one mesh as a part of an object, through a model entity that it owns. A frame enters at
 * render: if nothing has changed since the last one, the entity is queued again with what it
 * already has, otherwise renderChanged hands it the new matrix and colours and queues it in full.
 * Setters write to the entity and mostly set m_dirty, which forces that full path once. While a
 * create event is pending, its recursive lock guards the entity, so methods that touch the entity
 * mostly take lockEntity first.
 */
#include "client/objectrender/PartModel.h"

#include "client/objectrender/ModelManager.h"
#include "client/objectrender/PartModelEvents.h"
#include "engine/actor/ActorManager.h"
#include "engine/log/Log.h"
#include "engine/math/FloatsEqual.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/texture/Texture.h"
#include "engine/thread/Request.h"
#include "engine/thread/StreamThread.h"

namespace QUADRON
{
namespace
{
float channel(std::uint32_t argb, int shift) { return float((argb >> shift) & 0xFFu) / 255.0f; }
}

// The static defaults give the reference something to point to while there is no root.
const ZEPH::WorldRenderSettings& PartModel::worldSettings()
{
    static const ZEPH::WorldRenderSettings s_defaults;
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? root->getRenderSettings().world() : s_defaults;
}

// Without a create event the guard is empty and locks nothing. The mutex has to be recursive:
// renderLocked holds it while addToRenderQueue takes it again on the same thread.
std::unique_lock<std::recursive_mutex> PartModel::lockEntity() const
{
    return m_createEvent != nullptr ? m_createEvent->lockModel() : std::unique_lock<std::recursive_mutex>();
}

PartModel::PartModel(const ZEPH::String& meshName, std::int32_t shape, std::uint64_t ownerId, float alpha,
                     float discardAlpha)
    : m_alpha(alpha), m_discardAlpha(discardAlpha), m_meshName(meshName), m_shape(shape), m_ownerId(ownerId)
{
    createModelEntity();
}

PartModel::~PartModel()
{
    // The event goes first, since its lock guards the entity that is deleted next.
    detachCreateEvent();
    if (m_entity != nullptr)
    {
        // A node in the scene is destroyed through its parent, so that the parent does not keep a
        // pointer to it; a node without a parent is deleted directly. The mesh is released after
        // the entity.
        ZEPH::SceneNode* node = m_entity->getSceneNode();
        if (node != nullptr && node->getParent() != nullptr)
            node->getParent()->destroyChild(node);
        else
            delete node;
        delete m_entity;
    }
    if (m_mesh != nullptr)
        if (ZEPH::MeshManager* meshes = ZEPH::MeshManager::Instance())
            meshes->releaseResource(m_mesh, true);
}

void PartModel::installModelMakers()
{
    ModelManager::ModelMakers& makers = ModelManager::modelMakers();
    makers.partModel = [](const ZEPH::String& meshName, std::int32_t shape, std::uint64_t ownerId, float alpha,
                          float discardAlpha) -> ModelManager::ModelPtr {
        return std::make_shared<PartModel>(meshName, shape, ownerId, alpha, discardAlpha);
    };
    // The model arrives by value, so each early return drops this reference on the calling thread.
    // Otherwise the reference moves into the event, and the destructor can run on the stream
    // thread.
    makers.releasePartModel = [](ModelManager::ModelPtr model) {
        ZEPH::StreamThread* stream = ZEPH::StreamThread::Instance();
        if (model == nullptr || stream == nullptr || !stream->IsRunning())
            return;
        // Not taken (the thread stops): the last reference goes here, on the main thread. Taken,
        // the event is the thread's, also when a synchronous thread ran and deleted it at once.
        if (stream->isStopping())
            return;
        stream->AddRequest(new ZEPH::PartMeshDestroyEvent(std::move(model)), false);
    };
}

// Transparency wins over alpha testing: a draw alpha of 0.9 with discard alpha 0.5 is Transparent,
// 1.0 with 0.5 is AlphaTest, and 1.0 with a discard alpha of 0 or 1 is Opaque.
PartModel::Queue PartModel::queueFor(float drawAlpha, float discardAlpha)
{
    if (drawAlpha < 1.0f)
        return Queue::Transparent;
    if (discardAlpha > 0.0f && discardAlpha < 1.0f)
        return Queue::AlphaTest;
    return Queue::Opaque;
}

bool PartModel::render(std::uint32_t argb, const ZEPH::Matrix4& world, ZEPH::Camera* camera, bool flagA, bool flagB,
                       bool flagC)
{
    if (m_entity == nullptr)
        return false;
    // Nothing to lock without a pending create event: the common frame builds no guard.
    if (m_createEvent != nullptr) [[unlikely]]
        return renderLocked(argb, world, camera, flagA, flagB, flagC);
    return renderEntity(argb, world, camera, flagA, flagB, flagC);
}

[[gnu::noinline]] bool PartModel::renderLocked(std::uint32_t argb, const ZEPH::Matrix4& world, ZEPH::Camera* camera,
                                               bool flagA, bool flagB, bool flagC)
{
    const auto guard = lockEntity();
    return renderEntity(argb, world, camera, flagA, flagB, flagC);
}

[[gnu::always_inline]] inline bool PartModel::renderEntity(std::uint32_t argb, const ZEPH::Matrix4& world,
                                                           ZEPH::Camera* camera, bool flagA, bool flagB, bool flagC)
{
    // m_dirty overrides both shortcuts. m_skipUpdate reuses the last state without comparing
    // anything, while the lazy update needs the same colour, matrix and first two flags. flagC is
    // not compared because both reusing paths take it into account when they choose the queue.
    if (!m_dirty && (m_skipUpdate || (worldSettings().enableLazyUpdate && argb == m_lastArgb &&
                                      ZEPH::floatsEqual(world, m_lastWorld) && flagA == m_lastFlagA && flagB == m_lastFlagB)))
        // The kept queueing is tried here, in place (three calls deeper it cost a frame of
        // unchanged models more), and once: the reusing queueing after a miss does not try it.
        return requeueKept(argb, flagC) || queueEntity(argb, camera, flagA, flagC, true);
    return renderChanged(argb, world, camera, flagA, flagB, flagC);
}

// Out of line: a lazy frame of unchanged models saves none of the registers it uses.
[[gnu::noinline]] bool PartModel::renderChanged(std::uint32_t argb, const ZEPH::Matrix4& world, ZEPH::Camera* camera,
                                                bool flagA, bool flagB, bool flagC)
{
    ZEPH::SceneNode* node = m_entity->getSceneNode();
    if (node == nullptr)
        return false;
    // Matrix and draw values are set before the queueing, so that its entity update works with
    // this frame's values. A missing node returns before m_dirty is cleared, so the next call
    // tries the full path again.
    node->setWorldMatrix(world);
    // The brightness carries the alpha of the colour alone, the entity's alpha that value times
    // m_alpha. For 0x80FFFFFF and m_alpha 0.5 these are about 0.502 and 0.251.
    applyDrawValues(ZEPH::Vector4(channel(argb, 16), channel(argb, 8), channel(argb, 0), channel(argb, 24)),
                    channel(argb, 24) * m_alpha);
    bool result = queueEntity(argb, camera, flagA, flagC, false);
    if (!prepareOverrideTexture())
        result = false;
    m_lastArgb = argb;
    m_lastWorld = world;
    m_lastFlagA = flagA;
    m_lastFlagB = flagB;
    m_dirty = false;
    return result;
}

void PartModel::applyDrawValues(const ZEPH::Vector4& brightness, float alpha)
{
    // A scale of 0 means that none was set, and the entity keeps its own.
    if (m_brightnessScale != 0.0f)
        m_entity->setBrightnessScale(m_brightnessScale);
    m_entity->setBrightness(brightness);
    m_entity->setAlpha(alpha);
    const ZEPH::Root* root = ZEPH::Root::Instance();
    m_entity->setReceiveRealShadow(root != nullptr ? root->getRenderSettings().shadow().getEnableRealtimeShadow()
                                                   : 0.0f);
}

// Queues the entity again from what addToRenderQueue kept, without updating it. Over three equal
// frames, the first runs renderChanged and keeps nothing, the second misses here and keeps its
// queueing, and the third can be served here alone.
[[gnu::always_inline]] inline bool PartModel::requeueKept(std::uint32_t argb, bool flagC)
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    // With camera render groups the renderables go to the camera, so a kept queueing does not
    // apply.
    if (root != nullptr && root->isEnableCameraRenderGroup())
        return false;
    // Not kept, the entity refuses whatever queue is chosen: no check of its own here.
    const QueueChoice choice = choiceKey(argb, flagC) == m_keptChoiceKey
                                   ? m_keptChoice
                                   : chooseQueue(argb, flagC, m_keptQueueing.keptDiscardAlpha());
    return m_entity->requeueKept(m_keptQueueing, partQueue(choice.queue), choice.value);
}

// With camera render groups on, the renderables go straight into the camera's group, and colour,
// flags and reuse play no part. Otherwise the entity goes to one of the part queues.
bool PartModel::queueEntity(std::uint32_t argb, ZEPH::Camera* camera, bool flagA, bool flagC, bool reuse)
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    if (root == nullptr || !root->isEnableCameraRenderGroup())
        return addToRenderQueue(argb, flagC, flagA, reuse);
    if (camera == nullptr)
        return false;
    for (ZEPH::Renderable* renderable : m_entity->getRenderables())
        camera->addToRenderGroup(renderable, "Default");
    return true;
}

// m_lastTextureName holds the name of the texture already prepared, so an unchanged texture costs
// one comparison. False means that the texture is still downloading, and the name is then left
// alone so that a later call comes back to it.
bool PartModel::prepareOverrideTexture()
{
    ZEPH::Texture* texture = m_entity->getOverrideTexture();
    if (texture == nullptr || m_entity->getMeshType() == 2)
        return true;
    if (texture->getState() == ZEPH::Resource::Downloading)
        return false;
    if (texture->getName() == m_lastTextureName)
        return true;
    m_lastTextureName = texture->getName();
    if (m_lastTextureName.empty())
        return true;
    const std::int32_t batchType = firstBatchType(m_entity->getMesh(0));
    // The batch type with its low byte 1 asks for a load now: never 0.
    m_entity->prepareTextureForPart(true, m_lastTextureName, "QUADRON::PartModel::render", batchType);
    // If preparing has started a download, the name is forgotten, so that the next call does not
    // take the texture for prepared.
    if (texture->getState() == ZEPH::Resource::Downloading)
        m_lastTextureName.clear();
    return true;
}

[[gnu::always_inline]] inline PartModel::QueueChoice PartModel::chooseQueue(std::uint32_t argb, bool flagC,
                                                                            float discardAlpha) const
{
    QueueChoice choice;
    choice.queue = queueFor(channel(argb, 24) * m_alpha, discardAlpha);
    // The value is 1 for Transparent, 0 for AlphaTest, and for Opaque it follows flagC.
    choice.value = choice.queue == Queue::Transparent ? 1 : (choice.queue == Queue::Opaque && flagC ? 1 : 0);
    return choice;
}

[[gnu::always_inline]] inline ZEPH::RenderQueue* PartModel::partQueue(Queue queue)
{
    // Indexed by the value of Queue, so the order of this table has to follow that enum.
    static constexpr ZEPH::ActorRenderQueue Queues[] = {ZEPH::ActorRenderQueue::PartModel,
                                                        ZEPH::ActorRenderQueue::PartModel_AlphaTest,
                                                        ZEPH::ActorRenderQueue::PartModel_Transparent};
    const ZEPH::ActorManager* actors = ZEPH::ActorManager::Instance();
    return actors != nullptr ? actors->getRenderQueue(Queues[int(queue)]) : nullptr;
}

bool PartModel::addToRenderQueue(std::uint32_t argb, bool flagC, bool flagA, bool reuse)
{
    (void)flagA;
    if (m_entity == nullptr)
        return false;
    const auto guard = lockEntity();
    const QueueChoice choice = chooseQueue(argb, flagC, m_entity->getDiscardAlpha());
    // Null without an actor manager. The entity is then still updated and may still go to the
    // bloom queue, and the result is true.
    ZEPH::RenderQueue* target = partQueue(choice.queue);
    if (m_entity->getSceneNode() == nullptr || m_entity->getMesh(0) == nullptr)
        return false;
    m_entity->updateFrame(nullptr, false, reuse);
    if (target != nullptr)
    {
        // Reused renderables keep the materials the last full update checked: their sampler
        // states are checked again when they are bound, so queueing them skips that walk.
        m_entity->addToRenderQueue(target, choice.value, reuse, true);
        // Kept by the reusing frames only, the ones that queue it again: a full frame pays nothing.
        if (reuse)
        {
            m_entity->keepQueueing(m_keptQueueing, target);
            m_keptChoice = choice;
            m_keptChoiceKey = choiceKey(argb, flagC);
        }
    }
    // A part without bloom has nothing for that queue; one that had some lets it go there.
    if (m_entity->getUseBloom() || !m_entity->getBloomRenderables().empty())
        m_entity->addToBloomQueue();
    return true;
}

// Draws with a fixed grey instead of a caller's colour. Once the node is there the answer is true,
// whatever the queueing says.
bool PartModel::renderDefault(const ZEPH::Matrix4& world)
{
    if (m_entity == nullptr)
        return false;
    const auto guard = lockEntity();
    ZEPH::SceneNode* node = m_entity->getSceneNode();
    if (node == nullptr)
        return false;
    node->setWorldMatrix(world);
    applyDrawValues(ZEPH::Vector4(0.6f, 0.6f, 0.6f, 1.0f), m_alpha);
    // The same grey as the brightness above: 0x99 is 153, and 153 / 255 is 0.6. Its alpha is full,
    // so m_alpha alone decides about transparency.
    constexpr std::uint32_t Grey = 0xFF999999u;
    if (!requeueKept(Grey, false))
        addToRenderQueue(Grey, false, false, true);
    return true;
}

bool PartModel::applyBakedLightmap(std::uint64_t ownerId)
{
    if (m_entity == nullptr)
        return false;
    const auto guard = lockEntity();
    if (m_entity->getSceneNode() == nullptr)
        return false;
    m_entity->updateFrame(nullptr, false, false);
    m_entity->applyLightBakeIds(ownerId);
    return true;
}

void PartModel::setBakedLightOverride(bool on)
{
    if (m_entity == nullptr)
        return;
    const auto guard = lockEntity();
    m_entity->setForceBakePointLight(on);
}

// Does its work once for each time m_lightBakePending is set; further calls return at once.
// m_dirty makes the next render take the full path with the new bake data.
void PartModel::refreshLightBake(std::uint64_t ownerId)
{
    if (m_entity == nullptr || !m_lightBakePending)
        return;
    const auto guard = lockEntity();
    m_entity->setBakeIndex(std::int64_t(ownerId));
    m_entity->applyLightBakeIds(ownerId);
    m_lightBakePending = false;
    m_dirty = true;
}

// The copy builds its own entity from the constructor's values and then takes over the brightness
// scale and the material kind. Values given through other setters, such as colour, UV and size,
// are not passed on here.
std::shared_ptr<ObjectModel> PartModel::clone(std::uint64_t ownerId)
{
    auto copy = std::make_shared<PartModel>(m_meshName, m_shape, ownerId, m_alpha, m_discardAlpha);
    copy->setBrightnessScale(m_brightnessScale);
    if (m_entity != nullptr && copy->m_entity != nullptr)
    {
        // The guard is the copy's, because its constructor may have left a create event pending on
        // the new entity.
        const auto guard = copy->lockEntity();
        copy->m_entity->setMaterialKind(m_entity->getMaterialKind());
    }
    return copy;
}

void PartModel::setEntityCustomColor(ZEPH::ModelEntity& entity, const ZEPH::Color& colour)
{
    const ZEPH::Vector4 value(colour.r, colour.g, colour.b, colour.a);
    // An equal colour returns here, so that only a real change reaches excludeFromBatch.
    if (entity.getNaturalColor() == value)
        return;
    entity.setNaturalColor(value);
    entity.excludeFromBatch(false);
}

void PartModel::setColor(const ZEPH::Color& colour)
{
    if (m_entity == nullptr || m_color == colour)
        return;
    const auto guard = lockEntity();
    m_color = colour;
    m_dirty = true;
    // Until the entity is built, the colour is only remembered in m_color.
    if (m_entityBuilt)
        setEntityCustomColor(*m_entity, colour);
}

ZEPH::Color PartModel::getColor() const
{
    static const ZEPH::Color s_default(1.0f, 1.0f, 1.0f, 1.0f);
    if (m_entity == nullptr)
        return s_default;
    // Read from the entity and not from m_color, so a colour that is remembered but not yet
    // applied does not show here.
    const ZEPH::Vector4& natural = m_entity->getNaturalColor();
    return ZEPH::Color(natural.x, natural.y, natural.z, natural.w);
}

void PartModel::setUV(const ZEPH::Vector3& uv)
{
    if (m_entity == nullptr || m_uv == uv)
        return;
    const auto guard = lockEntity();
    m_uv = uv;
    m_entity->changeDrawValues().uvParam = uv;
    m_dirty = true;
}

ZEPH::Vector3 PartModel::getUV() const
{
    static const ZEPH::Vector3 s_default;
    return m_entity != nullptr ? m_entity->drawValues().uvParam : s_default;
}

void PartModel::setShape(std::int32_t shape)
{
    if (m_entity == nullptr || m_shape == shape)
        return;
    const auto guard = lockEntity();
    m_shape = shape;
    // Shapes count from 1 and material kinds from 0: shape 1 is kind 0.
    m_entity->setMaterialKind(shape - 1);
    m_dirty = true;
}

void PartModel::setMeshType(std::int32_t type)
{
    // Compared with the entity itself, since the model keeps no copy of the mesh type.
    if (m_entity == nullptr || m_entity->getMeshType() == type)
        return;
    const auto guard = lockEntity();
    m_entity->setMeshType(type);
    m_dirty = true;
}

ZEPH::Mesh* PartModel::getMesh() const
{
    if (m_entity == nullptr)
        return nullptr;
    const auto guard = lockEntity();
    return m_entity->getMesh(0);
}

void PartModel::setUseBloom(bool on)
{
    if (m_entity == nullptr || m_useBloom == on)
        return;
    const auto guard = lockEntity();
    m_useBloom = on;
    m_entity->setUseBloom(on);
    m_dirty = true;
}

// Takes the caller's pointer by reference and sets it to null, so the caller must not release it
// afterwards. Material and tag are stored even without an entity.
void PartModel::setMaterial(ZEPH::Material*& material, std::int32_t qualityTag)
{
    // The caller's reference is taken over.
    m_material = ZEPH::Ref<ZEPH::Material>(material);
    material = nullptr;
    m_materialQualityTag = qualityTag;
    m_dirty = true;
    if (m_entity == nullptr)
        return;
    const auto guard = lockEntity();
    m_entity->setMaterial(m_material);
}

// Returns a clone, so changes made by the caller do not reach the entity's material.
// setMaterialTextureIndex below writes to the entity's own material instead.
ZEPH::Ref<ZEPH::Material> PartModel::getMaterial() const
{
    if (m_entity == nullptr)
        return {};
    const ZEPH::Ref<ZEPH::Material> held = m_entity->getMaterial();
    return held ? held->clone(held->getName()) : ZEPH::Ref<ZEPH::Material>();
}

void PartModel::setMaterialTextureIndex(std::int32_t index)
{
    if (m_entity == nullptr)
        return;
    const auto guard = lockEntity();
    if (const ZEPH::Ref<ZEPH::Material> material = m_entity->getMaterial())
        material->textureIndex = index;
}

// Scales the scene node, whereas setSize writes the scale among the entity's draw values and marks
// the model dirty.
void PartModel::setScale(const ZEPH::Vector3& scale)
{
    if (m_entity == nullptr || m_entity->getSceneNode() == nullptr)
        return;
    m_entity->getSceneNode()->setLocalScaling(scale);
}

void PartModel::setSize(const ZEPH::Vector3& size)
{
    if (m_entity == nullptr || m_entity->drawValues().scale == size)
        return;
    const auto guard = lockEntity();
    m_entity->changeDrawValues().scale = size;
    m_dirty = true;
}
}
