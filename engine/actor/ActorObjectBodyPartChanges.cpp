/*
 * Wears, replaces, scales, moves and unloads the body parts of an actor. Worn parts live in
 * m_bodyParts under their master name, which several slaves may share, and the actor owns them
 * until FreeBodyPart. Attaching first removes the master's other slaves, hands their scale and
 * offset to the new part, loads it and then places its nodes. Unloading runs at once, as a delayed
 * process or as a stream thread event, depending on how the actor loads. A part leaves m_bodyParts
 * before it is freed, so the map never names a freed one.
 */
#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorDelayedProcess.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorTemplateData.h"
#include "engine/actor/ActorThreadEvent.h"
#include "engine/effect/EffectSystem.h"
#include "engine/log/Log.h"
#include "engine/model/Mesh.h"
#include "engine/model/SkinedEntity.h"
#include "engine/scene/SceneNode.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace ZEPH
{
namespace
{
const char* skinNameOf(const ActorObject::Skin_Mesh& skin)
{
    return skin.templateSkin != nullptr ? skin.templateSkin->MeshName.c_str() : "skin.pTemplateSkin is empty";
}

const char* staticMeshNameOf(const ActorObject::Static_Mesh& mesh)
{
    return mesh.templateMesh != nullptr ? mesh.templateMesh->FileName.c_str() : "mesh.pTemplateMesh is empty";
}

SceneNode* skinNodeOf(const ActorObject::Skin_Mesh& skin)
{
    return skin.entity != nullptr ? skin.entity->getSceneNode() : nullptr;
}

void moveBodyPartNode(SceneNode& node, const Vector3& delta)
{
    node.setLocalPosition(node.getLocalPosition() + delta);
}

// The worn parts of the range that match go at once, as an unload on the main thread does.
template <typename Iterator, typename Matches>
void freeWornParts(ActorObject& actor, Iterator first, Iterator last, Matches&& matches)
{
    for (auto it = first; it != last;)
    {
        ActorObject::Body_Part_Info* part = it->second;
        if (!matches(*part))
        {
            ++it;
            continue;
        }
        // The part leaves the map before it is freed, and erase returns the next position; the
        // range's end stays valid because a multimap erase affects just the erased entry.
        it = actor.m_bodyParts.erase(it);
        // Forced, so the part does not wait in m_bodyPartList even while unloading is deferred.
        actor.FreeBodyPart(part, true);
    }
}

enum class BodyPartNodeKind
{
    Skin,
    StaticMesh,
    Effect
};

// Hands every loaded node of the part to the operation (with the static mesh's template scale, 1
// otherwise) and warns, naming the caller, for each piece that has no node.
template <typename NodeOperation>
bool forEachBodyPartNode(ActorObject::Body_Part_Info* part, const char* function, NodeOperation&& operation)
{
    // A missing part is the one case that returns false. Pieces without a node are logged and
    // passed over, and the result is still true.
    if (part == nullptr)
    {
        ZEPH_LOG_WARNING("ActorObject::%s -> BodyPart is empty !! ", function);
        return false;
    }
    for (const ActorObject::Skin_Mesh& skin : part->skins)
    {
        if (SceneNode* node = skinNodeOf(skin))
            operation(*node, BodyPartNodeKind::Skin, 1.0f);
        else
            ZEPH_LOG_WARNING("ActorObject::%s -> load skin warring !! MeshName = %s", function, skinNameOf(skin));
    }
    for (const ActorObject::Static_Mesh& mesh : part->staticMeshes)
    {
        if (mesh.entity != nullptr && mesh.node != nullptr && mesh.templateMesh != nullptr)
            operation(*mesh.node, BodyPartNodeKind::StaticMesh, mesh.templateMesh->Scale);
        else
            ZEPH_LOG_WARNING("ActorObject::%s -> load mesh warring !! MeshName = %s", function, staticMeshNameOf(mesh));
    }
    for (const ActorObject::Equip_Effect& effect : part->effects)
    {
        if (effect.effect != nullptr && effect.node != nullptr)
            operation(*effect.node, BodyPartNodeKind::Effect, 1.0f);
        else
            ZEPH_LOG_WARNING("ActorObject::%s -> load effect warring !! ", function);
    }
    return true;
}
}

bool ActorObject::ScaleBodyPart(Body_Part_Info* part)
{
    return forEachBodyPartNode(part, "ScaleBodyPart", [part](SceneNode& node, BodyPartNodeKind kind, float meshScale) {
        if (kind == BodyPartNodeKind::Effect)
            node.setLocalScaling(node.getLocalScaling() * part->scale);
        else
            node.setLocalScaling(part->scale * meshScale);
    });
}

// Takes a difference, not a position: it is added to what each node already has, so the same delta
// given twice moves the part twice.
bool ActorObject::TranslateBodyPart(Body_Part_Info* part, const Vector3& delta)
{
    return forEachBodyPartNode(part, "TranslateBodyPart",
                               [&delta](SceneNode& node, BodyPartNodeKind, float) { moveBodyPartNode(node, delta); });
}

bool ActorObject::ScaleBodyPartByName(const String& master, const Vector3& scale)
{
    Body_Part_Info* part = FindBodyPart(master);
    // False covers both a master that is not worn and a scale that is already set.
    if (part == nullptr || part->scale == scale)
        return false;
    part->scale = scale;
    return ScaleBodyPart(part);
}

bool ActorObject::OffsetBodyPart(const String& master, const Vector3& offset)
{
    Body_Part_Info* part = FindBodyPart(master);
    if (part == nullptr)
        return false;
    // The nodes already contain the old offset, so just the difference is applied: from height 1
    // to height 3 moves them by 2. The stored offset must follow, or the next difference would be
    // wrong.
    const Vector3 delta = offset - part->offset;
    part->offset = offset;
    return TranslateBodyPart(part, delta);
}

Vector3 ActorObject::GetBodyPartOffset(const String& master) const
{
    const Body_Part_Info* part = FindBodyPart(master);
    return part != nullptr ? part->offset : Vector3(0.0f, 0.0f, 0.0f);
}

ActorObject::Body_Part_Info* ActorObject::FindBodyPart(const String& master) const
{
    // Finds one part even if several are worn under the master, so scaling and offsetting by name
    // reach that one alone.
    const auto found = m_bodyParts.find(master);
    return found != m_bodyParts.end() ? found->second : nullptr;
}

ActorTemplateData::BodyPart* ActorObject::findTemplateBodyPart(const String& master, const String& slave,
                                                               std::int32_t lod) const
{
    if (m_pTemplateData == nullptr)
        return nullptr;
    // Master, slave and lod must all match. The template keeps ownership of the part it returns.
    const auto found = m_pTemplateData->BodyParts.find(ActorTemplateData::BodyPartKey(master, slave, lod));
    return found != m_pTemplateData->BodyParts.end() ? found->second.get() : nullptr;
}

// Returns whether the slave is already worn. Scale and offset are written just when another slave
// is taken off, so the caller must set them to defaults first; with several taken off, the last
// one's values remain.
bool ActorObject::replaceSlaves(const String& master, const String& slave, bool keepOthers, Vector3& scale,
                                Vector3& offset)
{
    bool worn = false;
    const auto [first, last] = m_bodyParts.equal_range(master);
    for (auto it = first; it != last;)
    {
        Body_Part_Info* part = it->second;
        // Lod is not compared, so the same slave at another lod counts as worn.
        if (part->templatePart->SlaveName == slave)
        {
            worn = true;
            ++it;
            continue;
        }
        if (keepOthers)
        {
            ++it;
            continue;
        }
        scale = part->scale;
        offset = part->offset;
        it = m_bodyParts.erase(it);
        // Not forced: the part may be held back for a later update, but it is out of the map
        // either way.
        FreeBodyPart(part, false);
    }
    return worn;
}

void ActorObject::wearBodyPartWithMeshes(ActorTemplateData::BodyPart* templatePart, std::vector<SkinnedMesh*>* meshes,
                                         const Vector3& scale, const Vector3& offset)
{
    auto* part = new Body_Part_Info();
    part->templatePart = templatePart;
    part->scale = scale;
    part->offset = offset;
    // Meshes made beforehand are used if given; a null pointer lets the part load its own.
    if (meshes != nullptr)
        LoadBodyPartWithMeshes(*part, *meshes);
    else
        LoadBodyPart(*part);
    // Scaling and moving come after loading, because they work on the nodes that loading creates.
    // The full offset can be used as the delta, since the new nodes have not been moved by it yet.
    ScaleBodyPart(part);
    TranslateBodyPart(part, offset);
    m_bodyParts.emplace(templatePart->MasterName, part);
}

void ActorObject::refreshAlphaAfterAttach()
{
    // An opaque actor skips this. Otherwise the current alpha is set again, so that it reaches the
    // entities of the part just added.
    if ((m_pTemplateData != nullptr && m_pTemplateData->Alpha < 1.0f) || HasLocalTransparency())
    {
        ReserveActorEntity();
        SetAlpha(m_fAlpha, {});
    }
}

bool ActorObject::AttachSlaveNow(const String& master, const String& slave, std::int32_t lod)
{
    Vector3 scale(1.0f, 1.0f, 1.0f);
    Vector3 offset(0.0f, 0.0f, 0.0f);
    // Slaves of "custom_suits" are worn side by side; for other masters the new slave replaces the
    // old ones.
    if (replaceSlaves(master, slave, master == "custom_suits", scale, offset))
        return true;
    ActorTemplateData::BodyPart* templatePart = findTemplateBodyPart(master, slave, lod);
    if (templatePart == nullptr)
        return false;
    wearBodyPartWithMeshes(templatePart, nullptr, scale, offset);
    refreshAlphaAfterAttach();
    return true;
}

void ActorObject::ResetDefaultBodyParts()
{
    std::set<String> kept;
    for (auto it = m_bodyParts.begin(); it != m_bodyParts.end();)
    {
        Body_Part_Info* part = it->second;
        const ActorTemplateData::BodyPart& templatePart = *part->templatePart;
        if (templatePart.DefaultUse)
        {
            // Built by the same key function as the lookup below, so that a part counts as kept
            // only if master, slave and lod all agree.
            kept.insert(ActorTemplateData::BodyPartKey(templatePart.MasterName, templatePart.SlaveName, templatePart.Lod));
            ++it;
            continue;
        }
        it = m_bodyParts.erase(it);
        FreeBodyPart(part, false);
    }
    // Works on a copy, so the loop does not depend on the member staying unchanged while
    // AttachSlave runs.
    const DefaultBodyPartList defaults = m_defaultBodyParts;
    for (const DefaultBodyPartInfo& info : defaults)
        if (kept.count(ActorTemplateData::BodyPartKey(info.master, info.slave, info.index)) == 0)
            AttachSlave(info.master, info.slave, info.index);
}

void ActorObject::UnloadBodyPart(const String& text)
{
    if (text.find(':') == String::npos)
    {
        // The empty slave name stands for every slave worn under this master.
        UnloadSlave(text, String());
        return;
    }
    const StringVector pieces = StringUtil::Split(text, ":");
    // "merge_face:eye" removes the sub part "eye", the counterpart of the same form in
    // AttachSlave. Other text with a colon is ignored.
    if (pieces.size() >= 2 && pieces[0] == "merge_face")
        m_face.RemoveSubPart(pieces[1]);
}

// Without a running stream thread nothing would answer the event: the unload happens now.
void ActorObject::UnloadSlave(const String& master, const String& slave)
{
    // An unprepared actor queues the request behind its earlier ones. One that loads synchronously
    // queues nothing, and the call has no effect.
    if (!IsPrepared())
    {
        if (!LoadsSynchronously())
            queueDelayedProcess(new ActorUnloadBodyPartDelayProcess(master, slave), false);
        return;
    }
    if (IsSyncLoad() || !streamThreadRuns())
        UnloadSlaveNow(master, slave);
    else
        ActorThreadEvent::QueueForActor(new ActorUnloadBodyPartEvent(this, master, slave), false);
}

// Both calls' branches at once: the larger of what either queues.
std::size_t ActorObject::BodyPartChangeAddBytes() const
{
    // The queue's own pointer is counted along with the larger process. A prepared actor without a
    // stream thread changes its parts directly and adds nothing.
    if (!IsPrepared())
        return sizeof(ActorDelayedProcess*) + std::max(sizeof(SlaveAttachProcess), sizeof(ActorUnloadBodyPartDelayProcess));
    return streamThreadRuns() ? std::max(sizeof(ActorAttachMeshEvent), sizeof(ActorUnloadBodyPartEvent)) : 0;
}

void ActorObject::UnloadSlaveNow(const String& master, const String& slave)
{
    const auto [first, last] = m_bodyParts.equal_range(master);
    freeWornParts(*this, first, last, [&slave](const Body_Part_Info& part) {
        return slave.empty() || part.templatePart->SlaveName == slave;
    });
}

// A part renamed since it was worn is kept under its old master name: the whole list is walked.
void ActorObject::TakeOffBodyPart(const ActorTemplateData::BodyPart* templatePart)
{
    freeWornParts(*this, m_bodyParts.begin(), m_bodyParts.end(),
                  [templatePart](const Body_Part_Info& part) { return part.templatePart == templatePart; });
}

// Between the actor update and the end of the frame's drawing the render lists may still name
// the part's entities: it is held until the actor's next update, unless forced.
void ActorObject::FreeBodyPart(Body_Part_Info* part, bool force)
{
    // Pass a part here after it has left m_bodyParts, and do not use the pointer afterwards: it is
    // either deleted or waiting in m_bodyPartList.
    const ActorManager* manager = ActorManager::Instance();
    if (!force && manager != nullptr && manager->m_bDeferUnload)
    {
        m_bodyPartList.push_back(part);
        return;
    }
    // The pieces are unloaded before the part is deleted, since the part holds the lists that name
    // them.
    for (Skin_Mesh& skin : part->skins)
        UnloadSkin(skin);
    part->skins.clear();
    for (Equip_Effect& effect : part->effects)
        UnloadEquipEffect(effect);
    part->effects.clear();
    for (Static_Mesh& staticMesh : part->staticMeshes)
        if (staticMesh.mesh != nullptr)
            UnloadStaticMesh(staticMesh);
    part->staticMeshes.clear();
    delete part;
}

void ActorObject::FreeAllBodyParts()
{
    std::multimap<String, Body_Part_Info*> parts;
    // The map is emptied in one step first, so nothing that looks up a worn part during the loop
    // finds one that is being freed.
    parts.swap(m_bodyParts);
    for (const auto& [master, part] : parts)
        FreeBodyPart(part, false);
    // Ends the pending state from startDeAttachAll, after which AttachSlave replaces worn slaves
    // again.
    m_bDeAttachAll = false;
}
}
