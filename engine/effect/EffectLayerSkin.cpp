// Block of the skin layer after the common layer block (EffectLayer.cpp), raw little-endian;
// each name is a uint32 byte count n and n bytes without terminator (all read, at most 127
// characters kept). The skin precedes the skeleton here, unlike the property list:
//   uint8    transparent: render type 3, the entity takes the record's colour every frame
//   name     skinned mesh file
//   name     skeleton file
//   name     animation file
//   name     attached static mesh file
//   name     bone that carries the attached mesh
//   uint8    follow quality (from version 0x10004 on)
//   float32  brightness enhance, the entities' ambient offset (from version 0x10008 on)
#include "engine/effect/EffectLayerSkin.h"

#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimState.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Bone.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/effect/EffectEntityMaterials.h"
#include "engine/effect/EffectLayerEntities.h"
#include "engine/effect/EffectSystem.h"
#include "engine/math/Box.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SkinedEntity.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include <cstdio>
#include <set>

namespace ZEPH
{
namespace
{
// Plays one skeletal animation on a skinned mesh as part of an effect and can hang a static model
// on one of its bones. Resources are fetched by name in acquireResources; prepare loads them and
// builds the animation state, blender, scene nodes and entities, and unprepare takes these down
// again. Each update places the node at the layer's record, sets the animation time from the
// layer's clock and moves the attached model with its bone, after which _updateRenderQueue hands
// the entities to a render queue. A layer that follows the quality setting gets its entities
// rebuilt by reserveLayerEntity, on the nodes and blender it already has.
constexpr const char* kSkinPrepareLabel = "ZEPH::EffectLayerSkin::prepare";
constexpr const char* kSkinReserveLabel = "ZEPH::EffectLayerSkin::reserveLayerEntity";
// The property list's order of the table's rows.
constexpr std::uint8_t kSkinPropertyOrder[8] = {0, 2, 1, 3, 4, 5, 6, 7};

// Gives a held resource back to its manager. The pointer is taken by reference and cleared even
// when the manager no longer exists, so a second call does nothing. Manager comes first in the
// template list so that callers name only it and Kind is deduced.
template <typename Manager, typename Kind>
void releaseHeld(Kind*& resource)
{
    if (resource == nullptr)
        return;
    if (Manager* manager = Manager::Instance())
        manager->releaseResource(resource, false);
    resource = nullptr;
}

// Looks a resource up by name and yields null when its manager does not exist. The static_cast is
// unchecked, so Kind must be the type that Manager really creates.
template <typename Kind, typename Manager>
Kind* retrieveHeld(const String& name)
{
    Manager* manager = Manager::Instance();
    return manager != nullptr ? static_cast<Kind*>(manager->createOrRetrieve(name, 0)) : nullptr;
}

// The actor brightness, where the model layer takes the scene's.
Vector4 skinBrightnessFor(bool high)
{
    const SceneManager* scene = SceneManager::Instance();
    return effectEntityBrightness(high, scene != nullptr ? scene->lights().actorBrightness : nullptr);
}
}

// The row order is the file order, and kSkinPropertyOrder addresses rows by index. Moving or
// inserting a row therefore changes the stored layout and needs a matching change in that array.
// The last two rows carry a version because older blocks end before them.
const EffectField<EffectLayerSkin> EffectLayerSkin::kFields[8] = {
    boolField("layer_dmd_transparent", &EffectLayerSkin::m_bTransparent),
    textField("layer_dmd_skin", EPT_SKINNED_MESH, &EffectLayerSkin::m_strSkin),
    textField("layer_dmd_skeleton", EPT_SKELETON, &EffectLayerSkin::m_strSkeleton),
    textField("layer_dmd_animation", EPT_ANIMATION, &EffectLayerSkin::m_strAnimation),
    textField("layer_dmd_attachmodel", EPT_MESH, &EffectLayerSkin::m_strAttachModel),
    textField("layer_dmd_attachbone", EPT_BONE, &EffectLayerSkin::m_strAttachBone),
    boolField("layer_dmd_is_follow_quality", &EffectLayerSkin::m_bFollowQuality, kEntityVersionWithFollowQuality),
    fineFloatField("layer_dmd_brightness_enhance", &EffectLayerSkin::m_fBrightnessEnhance,
                   kEntityVersionWithBrightness),
};

EffectLayerSkin::EffectLayerSkin() : EffectFieldLayer(kType) {}

EffectLayerSkin::~EffectLayerSkin()
{
    unprepare();
}

// The base's names come first, then the table's rows through kSkinPropertyOrder: its start 0, 2, 1
// lists transparent, skeleton, skin.
void EffectLayerSkin::getPropertyList(StringVector& names) const
{
    EffectLayer::getPropertyList(names);
    appendFieldNames(kFields, kSkinPropertyOrder, names);
}

// A resource that is not held does not block readiness, so a layer without an attached model can
// still become ready. The meshes are asked through prepare rather than isLoaded, and the first one
// that is not ready ends the call before the later ones are asked.
bool EffectLayerSkin::isMaterialReady()
{
    if (m_pSkeleton != nullptr && !m_pSkeleton->isLoaded())
        return false;
    if (m_pAnimation != nullptr && !m_pAnimation->isLoaded())
        return false;
    if (m_pMesh != nullptr && !m_pMesh->prepare())
        return false;
    if (m_pAttachMesh != nullptr && !m_pAttachMesh->prepare())
        return false;
    return EffectLayer::isMaterialReady();
}

// Fills only the pointers that are still null, so it can run from both copyAttributesTo and
// prepare without fetching a held resource twice. An empty name leaves its pointer null, and the
// attached mesh is fetched only when both its model and its bone are named.
void EffectLayerSkin::acquireResources()
{
    if (m_pSkeleton == nullptr && !m_strSkeleton.empty())
        m_pSkeleton = retrieveHeld<Skeleton, SkeletonManager>(m_strSkeleton);
    MeshManager* meshes = MeshManager::Instance();
    if (m_pMesh == nullptr && !m_strSkin.empty() && meshes != nullptr)
        m_pMesh = meshes->createSkinnedMesh(m_strSkin, false, false, false);
    if (m_pAnimation == nullptr && !m_strAnimation.empty())
        m_pAnimation = retrieveHeld<Animation, AnimManager>(m_strAnimation);
    if (m_pAttachMesh == nullptr && !m_strAttachBone.empty() && !m_strAttachModel.empty() && meshes != nullptr)
        m_pAttachMesh = meshes->createMesh(m_strAttachModel, false, false, false);
}

// The result is the base's m_bPrepared, also when the skin could not be built. A missing name,
// resource or parent node skips the build, and so does an existing m_pNode, which keeps a repeated
// call from building a second set over the first.
bool EffectLayerSkin::prepare()
{
    EffectLayer::prepare();
    acquireResources();
    SceneNode* parent = m_pEffect != nullptr ? m_pEffect->getParentSceneNode() : nullptr;
    if (m_strSkin.empty() || m_strSkeleton.empty() || m_strAnimation.empty() || parent == nullptr ||
        m_pNode != nullptr || m_pSkeleton == nullptr || m_pMesh == nullptr || m_pAnimation == nullptr)
        return m_bPrepared;
    // Loading comes first because the steps below read from the resources: the state takes the
    // animation's length and buildAttachment looks up a bone in the skeleton.
    m_pSkeleton->load();
    m_pMesh->load();
    m_pAnimation->load();
    m_pAnimState = new AnimState(m_pAnimation);
    m_pAnimState->setLength(m_pAnimation->getLength());
    m_pAnimState->setTimePosition(0);
    m_pAnimBlender = new AnimBlender(m_pSkeleton);
    m_pAnimBlender->setBlendMode(0);
    m_pAnimBlender->setAnimState(m_pAnimState, 0);
    m_pNode = parent->createChild();
    // The new node has not been placed yet, so the placement remembered from an earlier node must
    // not make update skip it.
    m_placement.reset();
    const bool high = effectEntityHighQuality(m_bFollowQuality);
    // Must be set before the entities are built, since both build methods read m_brightness.
    m_brightness = skinBrightnessFor(high);
    m_pEntity = buildEntity(high, kSkinPrepareLabel);
    buildAttachment(high);
    return m_bPrepared;
}

// Makes a new entity from the current resources, node and blender without touching m_pEntity; the
// caller owns the result. The material key has to agree with the entity on CPU skinning,
// transparency, quality and sky, which is why the same local values feed both.
SkinedEntity* EffectLayerSkin::buildEntity(bool high, const char* label) const
{
    const Root* root = Root::Instance();
    const bool cpuSkinning = root != nullptr && !root->isHardwareSkinning();
    const bool sky = effectEntitySky(*this);
    auto* entity = new SkinedEntity();
    entity->setCpuSkinning(cpuSkinning);
    EffectEntityMaterialKey key;
    key.kind = sky ? 2 : 5;
    key.transparent = m_bTransparent;
    key.highQuality = high;
    key.sky = sky;
    key.cpuSkinning = cpuSkinning;
    const EffectEntityBuild build{m_bTransparent, high, sky, m_pNode, m_brightness, m_fBrightnessEnhance, label};
    applyEffectEntityLooks(*entity, EffectEntityMaterials::getSkinMaterial(key), build);
    entity->setSkeleton(m_pSkeleton);
    entity->setSkinMeshes(m_pMesh, nullptr, nullptr);
    entity->setAnimBlender(m_pAnimBlender);
    finishEffectEntity(*entity, *this, build);
    return entity;
}

ModelEntity* EffectLayerSkin::buildAttachEntity(bool high, const char* label) const
{
    const bool sky = effectEntitySky(*this);
    // The inner node exists only for a flagged bone with a parent; otherwise the model sits
    // directly on the attach node.
    SceneNode* node = m_pAttachModelNode != nullptr ? m_pAttachModelNode : m_pAttachNode;
    const EffectEntityBuild build{m_bTransparent, high, sky, node, m_brightness, m_fBrightnessEnhance, label};
    return buildEffectModelEntity(m_pAttachMesh, false, *this, build);
}

// Dereferences m_pAttachBone, so it may be called only once buildAttachment has found the bone.
const Bone* EffectLayerSkin::attachPivot() const
{
    // A skeleton file may flag its root, which has no parent to carry it: the bone itself then.
    if (m_pAttachBone->isDummy() && m_pAttachBone->getParent() != nullptr)
        return m_pAttachBone->getParent();
    return m_pAttachBone;
}

// Needs m_pNode and a loaded skeleton, both of which prepare provides first. If the skeleton has
// no bone of the given name, no attach node or entity is made and the skinned mesh is shown alone.
void EffectLayerSkin::buildAttachment(bool high)
{
    if (m_strAttachBone.empty() || m_strAttachModel.empty() || m_pAttachMesh == nullptr)
        return;
    m_pAttachMesh->load();
    m_pAttachBone = m_pSkeleton->getBone(m_strAttachBone);
    if (m_pAttachBone == nullptr)
        return;
    const Bone* pivot = attachPivot();
    m_pAttachNode = m_pNode->createChild();
    m_pAttachNode->setLocalOrientation(pivot->getOrientation());
    m_pAttachNode->setLocalPosition(pivot->getPosition());
    // A flagged bone is split over two nodes: the outer one follows the animated parent, while the
    // inner one keeps the bone's own offset, which update never changes.
    if (pivot != m_pAttachBone)
    {
        m_pAttachModelNode = m_pAttachNode->createChild();
        m_pAttachModelNode->setLocalOrientation(m_pAttachBone->getOrientation());
        m_pAttachModelNode->setLocalPosition(m_pAttachBone->getPosition());
    }
    m_pAttachEntity = buildAttachEntity(high, kSkinPrepareLabel);
}

// Does nothing unless the layer follows quality and has been built. Nodes, blender and animation
// state are kept, so the animation goes on from where it was. Each replacement is built before the
// old entity is deleted and the member is then switched over.
void EffectLayerSkin::reserveLayerEntity()
{
    if (!m_bFollowQuality || m_pNode == nullptr)
        return;
    const bool high = effectEntityHighQuality(m_bFollowQuality);
    m_brightness = skinBrightnessFor(high);
    SkinedEntity* built = buildEntity(high, kSkinReserveLabel);
    delete m_pEntity;
    m_pEntity = built;
    if (m_pAttachEntity != nullptr)
    {
        ModelEntity* attached = buildAttachEntity(high, kSkinReserveLabel);
        delete m_pAttachEntity;
        m_pAttachEntity = attached;
    }
}

std::int32_t EffectLayerSkin::update(std::int32_t delta)
{
    const std::int32_t alive = EffectLayer::update(delta);
    // A layer that has ended or is inactive keeps its last pose and placement.
    if (alive == 0 || !m_bActive || m_pNode == nullptr)
        return alive;
    if (m_placement.changed(*this))
        placeNodeAtRecord(*m_pNode, *this);
    if (m_pAnimBlender != nullptr)
    {
        // Animation time counts from the begin of the current key frame. With a begin of 500, an
        // elapsed time of 700 gives 200, and 400 is held at 0 so that the cast to unsigned below
        // cannot wrap. An index past the last key frame takes 0 as the begin.
        const std::int32_t begin =
            m_nCurrentKeyFrame < m_keyFrames.size() ? m_keyFrames[m_nCurrentKeyFrame]->m_nBeginTime : 0;
        m_nAnimTime = std::max(0, m_nElapsed - begin);
        m_pAnimState->setTimePosition(static_cast<std::uint32_t>(m_nAnimTime));
        // The time position was just set outright, so the blender is moved by 0 and must run
        // before the bones are read below.
        m_pAnimBlender->frameMove(0);
    }
    if (m_pAttachEntity != nullptr && m_pAnimBlender != nullptr)
    {
        const Bone* pivot = attachPivot();
        const Quaternion* rotation = m_pAnimBlender->getBoneOrientation(pivot->getId());
        const Vector3* translation = m_pAnimBlender->getBonePosition(pivot->getId());
        if (rotation != nullptr && translation != nullptr)
        {
            // The blender's transform is applied on top of the bone's own placement. With a bone
            // at (0, 2, 0), a quarter turn about Z gives (-2, 0, 0), and a translation of (0, 1,
            // 0) then puts the node at (-2, 1, 0). No turn and no translation leave it where
            // buildAttachment put it.
            m_pAttachNode->setLocalOrientation(*rotation * pivot->getOrientation());
            m_pAttachNode->setLocalPosition(*translation + *rotation * pivot->getPosition());
            m_pAttachNode->update(true);
        }
    }
    return alive;
}

void EffectLayerSkin::_updateRenderQueue()
{
    if (!m_bActive || !m_bVisible)
        return;
    SceneManager* scene = SceneManager::Instance();
    if (scene == nullptr)
        return;
    // Only a skinned entity of render type 0 outside a UI effect goes to the Scene queue. The
    // attached model shares this choice and has no test of its own.
    const bool special = (m_pEffect != nullptr && m_pEffect->isUI()) || m_pEntity == nullptr ||
                         m_pEntity->getRenderType() != 0;
    RenderQueue* queue = scene->getRenderQueue(special ? "SkinnedMeshSpecial" : "Scene");
    const Camera* camera = m_pEffect != nullptr ? m_pEffect->getCurrentCamera() : nullptr;
    const Matrix4* viewProjection = camera != nullptr ? &camera->getViewProjectionMatrix() : nullptr;
    if (m_pEntity != nullptr && m_pNode != nullptr)
    {
        if (m_bTransparent)
            m_pEntity->setNaturalColor(Vector4(m_colour.r, m_colour.g, m_colour.b, m_colour.a));
        m_pEntity->updateFrame(viewProjection, false, false);
        m_pEntity->addToRenderQueue(queue, 0, false, false);
        m_pEntity->addToBloomQueue();
    }
    if (m_pAttachEntity != nullptr && m_pAttachNode != nullptr)
    {
        m_pAttachEntity->updateFrame(viewProjection, false, false);
        m_pAttachEntity->addToRenderQueue(queue, 0, false, false);
        m_pAttachEntity->addToBloomQueue();
    }
}

void EffectLayerSkin::mergeBoundingBox(Box& box)
{
    // The entity is built only on a mesh.
    if (m_pNode != nullptr && m_pEntity != nullptr)
        mergePlacedMeshBox(box, *m_pMesh, *m_pNode, m_placement, *this);
}

// Also run by the destructor, so it has to cope with a layer that was never prepared or is already
// taken down. Nodes go from the innermost outwards, each destroyed through its parent.
void EffectLayerSkin::unprepare()
{
    if (m_pAttachNode != nullptr)
    {
        destroyEffectNode(m_pAttachNode, m_pAttachModelNode);
        destroyEffectNode(m_pNode, m_pAttachNode);
    }
    delete m_pAttachEntity;
    m_pAttachEntity = nullptr;
    m_pAttachBone = nullptr;
    releaseHeld<MeshManager>(m_pAttachMesh);
    delete m_pAnimBlender;
    m_pAnimBlender = nullptr;
    // The state was made on the animation, so it goes before the animation is released.
    delete m_pAnimState;
    m_pAnimState = nullptr;
    releaseHeld<AnimManager>(m_pAnimation);
    // The entity was given the mesh and the skeleton, so it is deleted before either is released.
    delete m_pEntity;
    m_pEntity = nullptr;
    destroyEffectNode(m_pEffect != nullptr ? m_pEffect->getParentSceneNode() : nullptr, m_pNode);
    releaseHeld<MeshManager>(m_pMesh);
    releaseHeld<SkeletonManager>(m_pSkeleton);
    m_bPrepared = false;
}

// The file check has to follow the read, which is what fills in the names.
void EffectLayerSkin::importData(DataStream& stream, std::uint32_t version)
{
    EffectFieldLayer::importData(stream, version);
    checkFiles();
}

void EffectLayerSkin::checkFiles() const
{
    const Root* root = Root::Instance();
    const FileResourceManager* files = FileResourceManager::Instance();
    if (root == nullptr || !root->isResourceCheck() || files == nullptr)
        return;
    const std::pair<const String*, const char*> checks[] = {
        {&m_strSkeleton, "EffectLayerSkin Skelton [ %s ] Not Find"},
        {&m_strSkin, "EffectLayerSkin Skin [ %s ] Not Find"},
        {&m_strAnimation, "EffectLayerSkin Animation [ %s ] Not Find"},
        {&m_strAttachModel, "EffectLayerSkin Model [ %s ] Not Find"},
    };
    // Stops at the first file reported missing, so one layer raises at most one report per import.
    for (const auto& [name, format] : checks)
    {
        if (reportMissingEffectFile(*root, *files, *name, format))
            return;
    }
}

// Only the stored time is reset here; the animation state itself moves at the next update that
// reaches it.
void EffectLayerSkin::restart()
{
    EffectLayer::restart();
    m_nAnimTime = 0;
}

void EffectLayerSkin::restartCycle()
{
    EffectLayer::restartCycle();
    m_nAnimTime = 0;
}

// Lists only what is loaded, with a mesh's textures ahead of the mesh itself. The set removes
// repeats within one mesh, but a texture used by both meshes is listed twice.
bool EffectLayerSkin::collectResources(StringVector& names) const
{
    if (m_pSkeleton != nullptr && m_pSkeleton->isLoaded())
        names.push_back(m_strSkeleton);
    if (m_pAnimation != nullptr && m_pAnimation->isLoaded())
        names.push_back(m_strAnimation);
    for (const auto& [mesh, name] : {std::pair{m_pMesh, &m_strSkin}, std::pair{m_pAttachMesh, &m_strAttachModel}})
    {
        if (mesh == nullptr || !mesh->isLoaded())
            continue;
        std::set<String> textures;
        mesh->collectTextureNames(textures);
        names.insert(names.end(), textures.begin(), textures.end());
        names.push_back(*name);
    }
    return EffectLayer::collectResources(names);
}

// The target must be an EffectLayerSkin, as the cast is unchecked. Its resources are fetched after
// the copy because they are looked up by the copied names.
void EffectLayerSkin::copyAttributesTo(EffectParticle* target) const
{
    EffectFieldLayer::copyAttributesTo(target);
    static_cast<EffectLayerSkin*>(target)->acquireResources();
}
}
