/*
 * Attaches body parts to an actor and whole actors to each other. A body part change runs at once
 * for synchronous loading, waits in the delayed process queue while the actor is unprepared, or
 * goes to the stream thread as an event carrying the meshes. Child actors are linked immediately
 * through m_pParentActor and m_childActors, but placed only when both sides are prepared.
 * Placement builds a temporary node at each attach point and moves the child's root until the two
 * points meet.
 */
#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorDelayedProcess.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorThreadEvent.h"
#include "engine/animation/Skeleton.h"
#include "engine/effect/EffectSystem.h"
#include "engine/log/Log.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SkinnedMesh.h"
#include "engine/scene/SceneNode.h"
#include "engine/util/StringUtil.h"

#include <cmath>

namespace ZEPH
{
namespace
{
// A temporary node under the point's bone (or the actor's root node) at the point's place.
SceneNode* makeAttachNode(ActorObject& actor, const ActorObject::AttachPointConfig& point)
{
    // The root node is the fallback at each step: no bone name, no skeleton, an unknown bone or a
    // bone without a scene node.
    SceneNode* parent = actor.GetSceneNode();
    if (!point.bone.empty() && actor.GetSkeleton() != nullptr)
        if (const Bone* bone = actor.GetSkeleton()->getBone(point.bone))
            if (SceneNode* boneNode = actor.getBoneSceneNode(bone))
                parent = boneNode;
    SceneNode* node = parent->createChild();
    node->setLocalPosition(point.position);
    node->setLocalOrientation(point.orientation);
    node->setLocalScaling(Vector3(point.scale, point.scale, point.scale));
    node->setIgnoreParentScale(!point.propagateScaling);
    // Brings the node's world transform up to date, since UpdateChildTransform reads it straight
    // away.
    node->update(false);
    return node;
}

void destroyAttachNode(SceneNode* node)
{
    node->getParent()->destroyChild(node);
}
}

bool ActorObject::AttachSlave(const String& master, const String& requestedSlave, std::int32_t lod)
{
    // A colon marks a face piece, not a body part: "merge_face:eye" sets the sub part "eye" to the
    // requested slave. Another prefix is refused.
    if (master.find(':') != String::npos)
    {
        const StringVector pieces = StringUtil::Split(master, ":");
        if (pieces.size() >= 2 && pieces[0] == "merge_face")
        {
            m_face.SetSubPart(pieces[1], requestedSlave);
            return true;
        }
        return false;
    }
    String slave = requestedSlave;
    // A slave the template does not know at this lod is swapped for a default part of the same
    // master. If there is none, the requested name goes on unchanged.
    if (m_pTemplateData != nullptr && findTemplateBodyPart(master, slave, lod) == nullptr)
        for (const auto& [key, part] : m_pTemplateData->BodyParts)
            if (part->DefaultUse && part->MasterName == master)
            {
                slave = part->SlaveName;
                break;
            }
    if (IsSyncLoad())
        return AttachSlaveNow(master, slave, lod);
    // The request is stored with the slave already resolved. The result is false even when it was
    // queued, so false does not mean that nothing will happen.
    if (!IsPrepared())
    {
        if (!rootLoadsSynchronously())
            queueDelayedProcess(new SlaveAttachProcess(master, slave, lod), false);
        return false;
    }
    Vector3 scale(1.0f, 1.0f, 1.0f);
    Vector3 offset(0.0f, 0.0f, 0.0f);
    // Takes off the master's other slaves and inherits their scale and offset; true means the
    // slave is already worn. While a full removal is pending this is skipped, and the new part
    // starts from scale 1 and offset 0.
    if (!m_bDeAttachAll && replaceSlaves(master, slave, false, scale, offset))
        return true;
    // Nothing would answer an event: the part is worn now, and makes its own meshes.
    if (!streamThreadRuns())
        return AttachSlaveNow(master, slave, lod);
    const ActorTemplateData::BodyPart* templatePart = findTemplateBodyPart(master, slave, lod);
    std::vector<SkinnedMesh*> skins;
    std::vector<Mesh*> staticMeshes;
    if (MeshManager* meshes = MeshManager::Instance(); meshes != nullptr && templatePart != nullptr)
    {
        for (const auto& skin : templatePart->Skins)
        {
            auto* mesh = static_cast<SkinnedMesh*>(meshes->createSkinnedMesh(skin->MeshName, false, false, false));
            if (mesh == nullptr)
                ZEPH_LOG_ERROR("ActorObject::AttachSlave: SkinedMesh create error! line:%d", 2647);
            // A failed mesh is pushed as null too, so that each list keeps the order and length of
            // the template's list.
            skins.push_back(mesh);
        }
        for (const auto& staticMesh : templatePart->StaticMeshes)
        {
            Mesh* mesh = meshes->createMesh(staticMesh->FileName, false, false, false);
            if (mesh == nullptr)
                ZEPH_LOG_ERROR("ActorObject::AttachSlave: StaticMesh create error! line:%d", 2659);
            staticMeshes.push_back(mesh);
        }
        if (!staticMeshes.empty() && templatePart->StaticMeshes.size() == staticMeshes.size())
            for (std::size_t i = 0; i < staticMeshes.size(); ++i)
            {
                const ActorTemplateData::StaticMesh& staticMesh = *templatePart->StaticMeshes[i];
                // Index i pairs a mesh with its template entry, which is why null places are kept
                // above and skipped here.
                if (staticMeshes[i] == nullptr || !staticMesh.UseAO || staticMesh.AO_SpecialUVs.empty())
                    continue;
                std::vector<std::pair<float, float>> uvs;
                for (const Vector2& uv : staticMesh.AO_SpecialUVs)
                    uvs.emplace_back(uv.x, uv.y);
                staticMeshes[i]->setAmbientOcclusion(true, staticMesh.AO_TextureName, std::move(uvs));
            }
    }
    // Raised before the event is queued, so the count already includes the event when another
    // thread can pick it up.
    m_nPendingAttachCount.fetch_add(1);
    ActorThreadEvent::QueueForActor(
        new ActorAttachMeshEvent(this, master, slave, lod, std::move(skins), std::move(staticMeshes), scale, offset),
        true);
    return true;
}

void ActorObject::DeAttachAll()
{
    // Kept with the actor's events, so that an actor deleted first takes the event's pointer back.
    if (!startDeAttachAll())
        ActorThreadEvent::QueueForActor(new ActorDeAttachAllEvent(this), false);
}

// Returns true when the parts were freed here. False means that m_bDeAttachAll is set and the
// caller must queue the event; FreeAllBodyParts clears the flag.
bool ActorObject::startDeAttachAll()
{
    if (IsSyncLoad() || !streamThreadRuns())
    {
        FreeAllBodyParts();
        return true;
    }
    m_bDeAttachAll = true;
    return false;
}

bool ActorObject::AttachChild(ActorObject* child, const AttachPointConfig& parentPoint,
                              const AttachPointConfig& childPoint)
{
    if (child == nullptr || m_pSceneNode == nullptr || child->m_pParentActor != nullptr || child == this)
        return false;
    // Refuses a loop: with A over B over C, attaching A to C walks from B to A and finds the child
    // there. The walk starts at the parent, so attaching an actor to itself needs its own test
    // above.
    for (const ActorObject* ancestor = m_pParentActor; ancestor != nullptr; ancestor = ancestor->m_pParentActor)
        if (ancestor == child)
            return false;
    // The link and both attach points are stored before the prepared check, because a placement
    // done later reads them from the child.
    child->m_parentSocketName = parentPoint.name;
    child->m_attachPointConfig = parentPoint;
    child->m_attachOffsetConfig = childPoint;
    child->m_pParentActor = this;
    m_childActors.insert(child);
    if (IsPrepared())
    {
        FinishAttachChild(child);
        return true;
    }
    // Nothing replays for a synchronous parent: the child stays recorded and is placed when the
    // parent's own preparation ends (finishAttachedChildren).
    if (LoadsSynchronously())
        return false;
    // The child is already linked at this point; the process stands for the placement that is
    // still due.
    queueDelayedProcess(new ChildAttachProcess(child), false);
    return true;
}

void ActorObject::finishAttachedChildren()
{
    for (ActorObject* child : m_childActors)
        FinishAttachChild(child);
}

void ActorObject::FinishAttachChild(ActorObject* child)
{
    // Does nothing while either actor is unprepared, but the shadow and UI settings below are
    // applied all the same.
    child->UpdateChildTransform();
    if (child->m_pShadowEffect != nullptr)
        child->m_pShadowEffect->setVisible(false);
    // The UI flag is passed down but not taken back: FinishDetachChild leaves it set.
    if (m_bUIActor)
        child->m_bUIActor = true;
}

void ActorObject::DetachChild(ActorObject* child)
{
    // The erase is part of the test and has already unlinked the child when the code goes on.
    if (child == nullptr || child->m_pParentActor != this || m_childActors.erase(child) == 0)
        return;
    // Cleared before the finishing step, so that UpdateChildTransform returns early for this child
    // from now on.
    child->m_pParentActor = nullptr;
    if (IsPrepared())
        FinishDetachChild(child);
    else if (!LoadsSynchronously())
        queueDelayedProcess(new ChildDetachProcess(child), false);
}

void ActorObject::FinishDetachChild(ActorObject* child)
{
    if (child->IsPrepared())
    {
        // UpdateChildTransform wrote the root node directly, so all three parts of the transform
        // are marked for renewal from the child's own values.
        child->m_bPositionDirty = true;
        child->m_bOrientationDirty = true;
        child->m_bScaleDirty = true;
    }
    else
    {
        if (LoadsSynchronously())
            return;
        child->queueDelayedProcess(new ChildDelDelayedProcess(), false);
    }
    if (child->m_pShadowEffect != nullptr)
        child->m_pShadowEffect->setVisible(true);
    child->SetPosition(child->m_position);
    child->SetAlpha(1.0f, {});
}

// Moves the child's root so that its attach point lands on the parent's. It returns untouched
// without a parent or while either side is unprepared.
void ActorObject::UpdateChildTransform()
{
    ActorObject* parent = m_pParentActor;
    if (parent == nullptr || !IsPrepared() || !parent->IsPrepared())
        return;
    // Both roots are refreshed first, because the temporary nodes take their world transforms from
    // them.
    parent->m_pSceneNode->update(true);
    m_pSceneNode->update(true);
    SceneNode* parentNode = makeAttachNode(*parent, m_attachPointConfig);
    SceneNode* childNode = makeAttachNode(*this, m_attachOffsetConfig);

    if (m_attachPointConfig.matchActorOrientation)
        parentNode->setWorldOrientation(parent->m_pSceneNode->getWorldOrientation());
    else if (m_attachPointConfig.alignWorldYAxis)
    {
        // Keeps the heading alone and drops pitch and roll: a forward axis of (1, 0, 0) gives
        // atan2(1, 0), a quarter turn about Y.
        const Vector3 forward = parentNode->getWorldOrientation() * Vector3(0.0f, 0.0f, 1.0f);
        parentNode->setWorldOrientation(
            Quaternion::fromAxisAngle(Vector3(0.0f, 1.0f, 0.0f), std::atan2(forward.x, forward.z)));
    }
    if (m_attachOffsetConfig.matchActorOrientation)
        childNode->setWorldOrientation(m_pSceneNode->getWorldOrientation());
    parentNode->update(false);
    childNode->update(false);

    // The turn that takes the child point's orientation to the parent point's. With
    // alignWorldYAxis on the child it is fixed and ignores both nodes.
    const Quaternion rotation = m_attachOffsetConfig.alignWorldYAxis
                                    ? Quaternion(1.0f, 0.0f, 0.0f, 0.0f)
                                    : parentNode->getWorldOrientation() * childNode->getWorldOrientation().inverse();
    // World scales are divided per axis: 2 at the parent point over 0.5 at the child point scales
    // the root by 4. Without propagateScaling the child keeps its own size.
    const Vector3 ratio = m_attachOffsetConfig.propagateScaling
                              ? parentNode->getWorldScaling() / childNode->getWorldScaling()
                              : Vector3(1.0f, 1.0f, 1.0f);
    // Both positions are read before the root is moved, since the distance between them has to be
    // the old one.
    const Vector3 rootPosition = m_pSceneNode->getWorldPosition();
    const Vector3 attachPosition = childNode->getWorldPosition();
    m_pSceneNode->setWorldOrientation(rotation * m_pSceneNode->getWorldOrientation());
    m_pSceneNode->setWorldScaling(ratio * m_pSceneNode->getWorldScaling());
    // With no turn, ratio 1 and no offset, a child point 2 above its root and a parent point at
    // height 10 put the root at 8.
    m_pSceneNode->setWorldPosition(parentNode->getWorldPosition() -
                                   ratio * (rotation * (attachPosition - rootPosition + m_positionOffset)));

    destroyAttachNode(parentNode);
    destroyAttachNode(childNode);
    m_pSceneNode->update(true);
}
}
