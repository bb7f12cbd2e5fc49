/*
 * Changes the drawing passes, mesh alpha and mesh textures of an actor while it is in use. Most
 * setters first write the actor's fields or record lists and then, if the actor is prepared, act
 * on the live entities, so a request made during loading is not lost. Mesh records are keyed by
 * body part key and mesh name, and the two Apply methods replay them onto the static meshes of one
 * body part. m_nScriptRecordBytes follows the size of those records and has to change with them.
 */
#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorEntityLook.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/MergeActorManager.h"
#include "engine/model/SkinedEntity.h"

namespace ZEPH
{
namespace
{
// The skin, child-mesh and static-mesh entities; the merged skin entity is the caller's.
template <typename Visit>
void forEachDrawnEntity(ActorObject& actor, Visit visit)
{
    // This list is dereferenced without a check, so it must hold no null; child and static meshes
    // may still lack an entity and are skipped.
    for (SkinedEntity* entity : actor.m_skinnedEntities)
        visit(*entity);
    for (auto* map : {&actor.m_childMeshes, &actor.m_childMeshes2})
        for (const auto& [name, child] : *map)
            if (child->entity != nullptr)
                visit(*child->entity);
    for (const auto& [master, part] : actor.m_bodyParts)
        for (ActorObject::Static_Mesh& mesh : part->staticMeshes)
            if (mesh.entity != nullptr)
                visit(*mesh.entity);
}
}

void ActorObject::SetEdge(bool on, const Color& color)
{
    // Stored ahead of the prepared check, because applyActorLook reads these fields when it
    // dresses an entity.
    m_bEdge = on;
    m_edgeColor = color;
    if (!IsPrepared())
        return;
    forEachDrawnEntity(*this, [&](ModelEntity& entity) { entity.setEdge(on, toVector4(color)); });
    if (m_pMergedSkinEntity != nullptr)
        m_pMergedSkinEntity->setEdge(on, toVector4(color));
}

void ActorObject::SetEdgeWithDepth(bool on, const Color& color, float width)
{
    m_bEdgeWithDepth = on;
    // The colour field is shared with SetEdge: whichever call came last decides the colour
    // applyActorLook gives to both passes.
    m_edgeColor = color;
    m_fEdgeWidth = width;
    if (!IsPrepared())
        return;
    forEachDrawnEntity(*this, [&](ModelEntity& entity) { entity.setEdgeWithDepth(on, toVector4(color), width); });
    if (m_pMergedSkinEntity != nullptr)
        m_pMergedSkinEntity->setEdgeWithDepth(on, toVector4(color), width);
}

void ActorObject::SetGhost(bool on, const Color& color, std::int32_t interval, std::int32_t count)
{
    // No field records a ghost request, so a call on an unprepared actor has no effect later
    // either.
    if (!IsPrepared())
        return;
    forEachDrawnEntity(*this, [&](ModelEntity& entity) { entity.setGhost(on, toVector4(color), interval, count); });
    if (m_pMergedSkinEntity != nullptr)
        m_pMergedSkinEntity->setGhost(on, toVector4(color), interval, count);
}

// The merged skin entity draws no x-ray pass.
void ActorObject::SetXRay(bool on, const Color& color)
{
    m_bXRay = on;
    m_xrayColor = color;
    if (!IsPrepared())
        return;
    forEachDrawnEntity(*this, [&](ModelEntity& entity) { entity.setXray(on, toVector4(color)); });
}

void ActorObject::SetTransparentPureColorMode(const String& key, const String& mesh, float alpha)
{
    bool matched = false;
    bool changed = false;
    for (MeshInfo& info : m_meshInfos)
    {
        if (info.bodyPartKey != key || info.meshName != mesh)
            continue;
        matched = true;
        // Compared before the overwrite below; afterwards the two values would be equal and no
        // change would be seen.
        changed = changed || info.localAlpha != alpha;
        info.localAlpha = alpha;
        // An alpha of 0.4 turns pure colour on and 1.0 turns it off. The record stays at 1.0, so
        // that ApplyPureColorMode can write the overlay's w back to 0.
        info.pureColor = alpha < 1.0f;
    }
    // An opaque mesh without a record needs none, so alpha 1.0 adds nothing here.
    if (!matched && alpha < 1.0f)
    {
        m_meshInfos.push_back({key, mesh, alpha, true});
        m_nScriptRecordBytes += sizeof(MeshInfo) + key.size() + mesh.size();
        changed = true;
    }
    // The entities are not touched directly; the flag asks for a material refresh, and repeating
    // the same alpha asks for none.
    if (changed && IsPrepared())
        m_bForceMaterialRefresh = true;
}

void ActorObject::ApplyPureColorMode(Body_Part_Info& part)
{
    const String key = bodyPartKeyOf(part);
    for (const MeshInfo& info : m_meshInfos)
    {
        if (info.bodyPartKey != key)
            continue;
        for (Static_Mesh& mesh : part.staticMeshes)
        {
            // The file name must equal the recorded mesh name in full, unlike the texture records,
            // which match on a part of it.
            if (mesh.entity == nullptr || mesh.templateMesh == nullptr || mesh.templateMesh->FileName != info.meshName)
                continue;
            Vector4 overlay = mesh.entity->getOverlayColor();
            overlay.w = info.pureColor ? 1.0f : 0.0f;
            mesh.entity->setOverlayColor(overlay);
            mesh.entity->setUseOverlayColorReplaceMode(info.pureColor);
        }
    }
}

void ActorObject::ApplyReplaceableTextures(Body_Part_Info& part)
{
    const String key = bodyPartKeyOf(part);
    for (const ReplaceableTextureInfo& info : m_replaceableTextures)
    {
        // Records are applied in list order, so when two of them match one mesh, the later record
        // makes the last call.
        if (info.bodyPartKey != key)
            continue;
        for (Static_Mesh& mesh : part.staticMeshes)
            if (mesh.entity != nullptr && mesh.templateMesh != nullptr &&
                mesh.templateMesh->FileName.find(info.meshName) != String::npos)
                mesh.entity->setOverrideTexture(info.textureName);
    }
}

void ActorObject::ChangeMeshTexture(const String& key, const String& mesh, const String& texture)
{
    bool matched = false;
    bool changed = false;
    for (ReplaceableTextureInfo& info : m_replaceableTextures)
    {
        if (info.bodyPartKey != key || info.meshName != mesh)
            continue;
        matched = true;
        changed = changed || info.textureName != texture;
        // The key and mesh name were counted when the record was added, so just the texture name's
        // difference counts: from 10 to 14 characters adds 4.
        m_nScriptRecordBytes = m_nScriptRecordBytes - info.textureName.size() + texture.size();
        info.textureName = texture;
    }
    if (matched && !changed)
        return;
    if (!matched)
    {
        // An empty name with no record has nothing to undo. With a record it is stored and passed
        // on to the entities like any other name.
        if (texture.empty())
            return;
        m_replaceableTextures.push_back({key, mesh, texture});
        m_nScriptRecordBytes += sizeof(ReplaceableTextureInfo) + key.size() + mesh.size() + texture.size();
    }
    if (!IsPrepared())
        return;
    for (const auto& [master, part] : m_bodyParts)
    {
        if (bodyPartKeyOf(*part) != key)
            continue;
        // Uses the same substring test as ApplyReplaceableTextures, so parts worn now and parts
        // loaded later agree on which meshes match.
        for (Static_Mesh& staticMesh : part->staticMeshes)
            if (staticMesh.entity != nullptr && staticMesh.templateMesh != nullptr &&
                staticMesh.templateMesh->FileName.find(mesh) != String::npos)
                staticMesh.entity->setOverrideTexture(texture);
    }
}

void ActorObject::SetMergeActorEnabled(bool on)
{
    // Leaves under the old membership flag; the new one is set afterwards.
    leaveMergeActor();
    m_bMergeMember = on;
}
}
