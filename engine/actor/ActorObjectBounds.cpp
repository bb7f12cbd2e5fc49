/*
 * Answers where an actor is and what hangs where: its world and local boxes, the scene nodes of
 * bones and sockets, and the entities and nodes behind a mesh name. GetBoundingBox and
 * GetBoundingBoxes share one walk over skins, static meshes and effects and differ only in what
 * they do with each box. GetBoundingBox and GetLocalBox return references to members, which the
 * next call overwrites. Socket names are resolved by FindSocketSceneNode to nodes that are made on
 * first request and reused; releaseBoneNodes drops those of the bones.
 */
#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorBoneNodePlacement.h"
#include "engine/animation/AnimBlender.h"
#include "engine/animation/Bone.h"
#include "engine/animation/Skeleton.h"
#include "engine/effect/EffectSystem.h"
#include "engine/math/Ray.h"
#include "engine/math/RayHit.h"
#include "engine/model/Mesh.h"
#include "engine/model/SkinedEntity.h"
#include "engine/model/SkinnedMesh.h"
#include "engine/scene/SceneNode.h"

namespace ZEPH
{
namespace
{
// Where an actor stands when nothing of it is loaded.
const Box kDefaultActorLocalBox(Vector3(-0.3f, 0.0f, -0.3f), Vector3(0.3f, 1.5f, 0.3f));

// The effect's box in the world, by the node it hangs on; null without either.
bool effectWorldBox(EffectSystem* effect, SceneNode* node, Box& box)
{
    if (effect == nullptr || node == nullptr)
        return false;
    // Written only on success; on false the caller's box keeps its old content.
    box = effect->getBoundingBox().transform(node->getWorldMatrix());
    return true;
}

bool meshNamed(const Mesh* mesh, const String& name)
{
    return mesh != nullptr && mesh->getName() == name;
}
}

// Skins come from m_skinnedEntities and not from the parts, and effects come from two places, the
// parts and m_pluginEffects. The visitor must copy a box it wants to keep, since the effect boxes
// all pass through one reused local.
template <typename Visit>
void ActorObject::visitPartWorldBoxes(bool skins, bool meshes, bool effects, Visit&& visit)
{
    if (skins)
        for (SkinedEntity* entity : m_skinnedEntities)
            visit(entity->getWorldBoundingBox(false));
    Box box;
    for (const auto& [master, part] : m_bodyParts)
    {
        if (meshes)
            for (const Static_Mesh& mesh : part->staticMeshes)
                if (mesh.entity != nullptr)
                    visit(mesh.entity->getWorldBoundingBox(false));
        if (effects)
            for (const Equip_Effect& effect : part->effects)
                if (effectWorldBox(effect.effect, effect.node, box))
                    visit(box);
    }
    if (effects)
        for (const auto& [name, record] : m_pluginEffects)
            if (effectWorldBox(record.effect, record.node, box))
                visit(box);
}

// Merged as they come: no list of part boxes is made for a box that only wants their union.
const Box& ActorObject::GetBoundingBox(bool skins, bool meshes, bool effects)
{
    m_worldBox.setEmpty();
    bool anyPart = false;
    visitPartWorldBoxes(skins, meshes, effects, [this, &anyPart](const Box& box) {
        m_worldBox.merge(box);
        anyPart = true;
    });
    // The default is used only when nothing was visited at all. For an unscaled, unrotated actor
    // at (10, 0, 5) it spans (9.7, 0, 4.7) to (10.3, 1.5, 5.3).
    if (!anyPart)
        m_worldBox = kDefaultActorLocalBox.transform(m_pSceneNode->getWorldMatrix());
    return m_worldBox;
}

void ActorObject::GetBoundingBoxes(std::vector<Box>& boxes, bool skins, bool meshes, bool effects)
{
    // Old content is dropped first. No default box is added here, so an actor with nothing loaded
    // yields an empty list.
    boxes.clear();
    visitPartWorldBoxes(skins, meshes, effects, [&boxes](const Box& box) { boxes.push_back(box); });
}

const Box& ActorObject::GetLocalBox()
{
    m_localBox.setEmpty();
    // Static meshes count only when the actor has no skin entity at all. Their boxes are merged as
    // the meshes give them, with no node transform applied here.
    if (!m_skinnedEntities.empty())
        for (const SkinedEntity* entity : m_skinnedEntities)
            m_localBox.merge(entity->getAnimatedBoundingBox());
    else
        for (const auto& [master, part] : m_bodyParts)
            for (const Static_Mesh& mesh : part->staticMeshes)
                if (mesh.entity != nullptr)
                    m_localBox.merge(mesh.entity->getMeshBoundingBox());
    // Still invalid means that no box was merged, for instance for an actor with no parts.
    if (!m_localBox.isValid)
        m_localBox = kDefaultActorLocalBox;
    return m_localBox;
}

std::map<String, std::vector<String>> ActorObject::GetBodyMeshMap() const
{
    std::map<String, std::vector<String>> meshes;
    for (const auto& [master, part] : m_bodyParts)
    {
        const ActorTemplateData::BodyPart& templatePart = *part->templatePart;
        // The key is "master.slave". When two parts share it, clear() makes the later one in the
        // walk win. Only static mesh files are listed, not skins.
        std::vector<String>& files = meshes[templatePart.MasterName + "." + templatePart.SlaveName];
        files.clear();
        for (const auto& staticMesh : templatePart.StaticMeshes)
            files.push_back(staticMesh->FileName);
    }
    return meshes;
}

// Makes the node of a bone on first request and returns the same one afterwards. Null comes back
// for a null bone, before the slots are set up, or for an id outside them.
SceneNode* ActorObject::getBoneSceneNode(const Bone* bone)
{
    if (bone == nullptr || !m_bBoneNodesAllocated)
        return nullptr;
    // As an unsigned index, a negative id would become a huge number and be refused by the test
    // below.
    const auto index = static_cast<std::size_t>(bone->getId());
    if (index >= m_nBoneNodeSlots)
        return nullptr;
    // The list is filled on the first request, so an actor whose bones are never asked for holds
    // no slots.
    if (m_boneNodes.empty())
        m_boneNodes.assign(m_nBoneNodeSlots, nullptr);
    if (m_boneNodes[index] != nullptr)
        return m_boneNodes[index];
    SceneNode* node = nullptr;
    // A dummy bone hangs under its parent's node with its own fixed offset, so the parent's node
    // is made first, recursively if that is a dummy too. The recursion ends at an ordinary bone or
    // one without a parent, whose node hangs directly on the actor and is placed with the
    // blender's help.
    if (bone->isDummy() && bone->getParent() != nullptr)
    {
        SceneNode* parentNode = getBoneSceneNode(bone->getParent());
        if (parentNode == nullptr)
            return nullptr;
        node = parentNode->createChild();
        node->setLocalPosition(bone->getPosition());
        node->setLocalOrientation(bone->getOrientation());
        node->setLocalScaling(bone->getScale());
        node->update(false);
    }
    else
    {
        node = m_pSceneNode->createChild();
        placeBoneNode(*node, *bone, m_pAnimBlender);
    }
    m_boneNodes[index] = node;
    m_bBoneNodeMade = true;
    return node;
}

void ActorObject::releaseBoneNodes()
{
    // Collected before anything is destroyed: asking a node for its parent after that parent has
    // gone would read freed memory. Nodes of dummy bones hang below the collected ones and are not
    // destroyed one by one.
    std::vector<SceneNode*> direct;
    for (SceneNode* node : m_boneNodes)
        if (node != nullptr && node->getParent() == m_pSceneNode)
            direct.push_back(node);
    for (SceneNode* node : direct)
        m_pSceneNode->destroyChild(node);
    m_boneNodes.clear();
    m_nBoneNodeSlots = 0;
    // From here on getBoneSceneNode returns null until the slots are set up again.
    m_bBoneNodesAllocated = false;
    m_bBoneNodeMade = false;
}

// Made once, at the local box of that moment, on the scale of the template's root.
SceneNode* ActorObject::boxSocketNode(SceneNode*& node, bool centre)
{
    if (node != nullptr)
        return node;
    const Box& local = GetLocalBox();
    node = m_pSceneNode->createChild();
    const Vector3 scale = m_pTemplateData != nullptr ? m_pTemplateData->Originalscale : Vector3(1.0f, 1.0f, 1.0f);
    // Cancels the template's scale: an Originalscale of 2 gives this node 0.5, and the product is
    // 1.
    node->setLocalScaling(Vector3(1.0f, 1.0f, 1.0f) / scale);
    // With the default box, whose height runs from 0 to 1.5, the top node sits at 1.5 and the
    // centre node at 0.75.
    node->setLocalPosition(Vector3(0.0f, centre ? (local.vMin.y + local.vMax.y) * 0.5f : local.vMax.y, 0.0f));
    node->update(false);
    return node;
}

SceneNode* ActorObject::FindSocketSceneNode(const String& name)
{
    // The three fixed names are tested before the skeleton, so a bone carrying one of them cannot
    // be reached by this call.
    if (name == "BuSuiFu")
        return m_pSceneNode;
    if (name == "Top_Box")
        return boxSocketNode(m_pTopBoxNode, false);
    if (name == "Center_Box")
        return boxSocketNode(m_pCenterBoxNode, true);
    return m_pSkeleton != nullptr ? getBoneSceneNode(m_pSkeleton->getBone(name)) : nullptr;
}

SceneNode* ActorObject::GetSocketSceneNode(const String& name)
{
    SceneNode* node = FindSocketSceneNode(name);
    // Gives an unknown socket the actor's own node, so the loaders can hang a child on the result
    // without checking it.
    return node != nullptr ? node : m_pSceneNode;
}

void ActorObject::GetChildActorsAtSocket(const String& socket, std::vector<ActorObject*>& children) const
{
    children.clear();
    for (ActorObject* child : m_childActors)
        if (child->m_parentSocketName == socket)
            children.push_back(child);
}

SkinedEntity* ActorObject::FindSkinEntityByMesh(const String& mesh) const
{
    // The first match in map order wins. The entity can be null even though the mesh matches,
    // because ReserveActorEntity may empty a record's entity while its mesh stays.
    for (const auto& [master, part] : m_bodyParts)
        for (const Skin_Mesh& skin : part->skins)
            if (meshNamed(skin.mesh, mesh))
                return skin.entity;
    return nullptr;
}

SceneNode* ActorObject::FindSkinNodeByMesh(const String& mesh) const
{
    const SkinedEntity* entity = FindSkinEntityByMesh(mesh);
    return entity != nullptr ? entity->getSceneNode() : nullptr;
}

SceneNode* ActorObject::FindStaticMeshNodeByMesh(const String& mesh) const
{
    for (const auto& [master, part] : m_bodyParts)
        for (const Static_Mesh& staticMesh : part->staticMeshes)
            if (meshNamed(staticMesh.mesh, mesh))
                return staticMesh.node;
    return nullptr;
}

// True when the ray hits the boxes of static meshes matching both names within one part; hits
// spread over two parts do not count. The names are searched as substrings, so "sword" matches
// "sword_01.mesh", and one file that contains both names is enough.
bool ActorObject::IsRayTraceMeshInTheSameBodyPart(const Ray& ray, const String& a, const String& b) const
{
    for (const auto& [master, part] : m_bodyParts)
    {
        // Nearest first; a second hit at the same distance is not kept.
        std::map<float, const String*> hits;
        for (const Static_Mesh& mesh : part->staticMeshes)
        {
            if (mesh.entity == nullptr || mesh.templateMesh == nullptr)
                continue;
            float t = 0.0f;
            RayHit hit;
            // Keyed by the distance from the ray's origin. The stored pointers refer to the
            // template's file names, so no strings are copied.
            if (ray.intersectBox(mesh.entity->getWorldBoundingBox(false), t, hit))
                hits.emplace((ray.getPoint(t) - ray.origin).length(), &mesh.templateMesh->FileName);
        }
        bool seenA = false;
        bool seenB = false;
        for (const auto& [distance, file] : hits)
        {
            seenA = seenA || file->find(a) != String::npos;
            seenB = seenB || file->find(b) != String::npos;
            if (seenA && seenB)
                return true;
        }
    }
    return false;
}

bool ActorObject::CheckSkeletonAndAnimations()
{
    if (m_pSkeleton == nullptr || !m_pSkeleton->isLoaded())
        return false;
    // Runs only once the skeleton is loaded. The return value speaks for the skeleton alone and
    // not for what was dropped here.
    dropUnnamedAnimations();
    return true;
}
}
