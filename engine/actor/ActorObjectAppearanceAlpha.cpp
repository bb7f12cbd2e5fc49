/*
 * Works out how transparent each mesh entity of an actor is and pushes the value to the entities.
 * The template's alpha times the caller's alpha gives one effective value, which is multiplied by
 * a factor per skin or static mesh and handed down to child actors. SetAlpha applies at once,
 * while SetActorAlpha records a request that CheckMaterialRefresh applies later.
 * CheckMaterialRefresh also reapplies the current alpha when the material kind or the render
 * settings change.
 */
#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorEntityLook.h"
#include "engine/model/SkinedEntity.h"
#include "engine/root/Root.h"

namespace ZEPH
{
namespace
{
float meshInfoAlpha(const ActorObject& actor, const String& key, const String& meshName)
{
    // The first matching entry wins; a mesh without an entry gets the neutral factor 1.
    for (const ActorObject::MeshInfo& info : actor.m_meshInfos)
        if (info.bodyPartKey == key && info.meshName == meshName)
            return info.localAlpha;
    return 1.0f;
}

float staticMeshFactor(const ActorObject& actor, const ActorObject::Body_Part_Info& part,
                       const ActorObject::Static_Mesh& mesh)
{
    if (mesh.templateMesh == nullptr)
        return 1.0f;
    // Both sources multiply: an entry of 0.5 on a template mesh of 0.8 gives 0.4.
    return meshInfoAlpha(actor, bodyPartKeyOf(part), mesh.templateMesh->FileName) * mesh.templateMesh->LocalAlpha;
}
}

// Skins use the template's LocalAlpha alone; m_meshInfos entries count for static meshes only.
float ActorObject::SkinAlphaFactor(const ModelEntity* entity) const
{
    for (const auto& [master, part] : m_bodyParts)
        for (const Skin_Mesh& skin : part->skins)
            if (skin.entity == entity && skin.templateSkin != nullptr)
                return skin.templateSkin->LocalAlpha;
    return 1.0f;
}

float ActorObject::StaticMeshAlphaFactor(const ModelEntity* entity) const
{
    for (const auto& [master, part] : m_bodyParts)
        for (const Static_Mesh& mesh : part->staticMeshes)
            if (mesh.entity == entity)
                return staticMeshFactor(*this, *part, mesh);
    return 1.0f;
}

bool ActorObject::HasLocalTransparency() const
{
    for (const auto& [master, part] : m_bodyParts)
    {
        for (const Skin_Mesh& skin : part->skins)
            if (skin.entity != nullptr && skin.templateSkin != nullptr && skin.templateSkin->LocalAlpha < 1.0f)
                return true;
        for (const Static_Mesh& mesh : part->staticMeshes)
            if (mesh.entity != nullptr && staticMeshFactor(*this, *part, mesh) < 1.0f)
                return true;
    }
    return false;
}

// Template alpha 0.5 and alpha 0.5 give 0.25, so a mesh with factor 0.8 ends at 0.2. The excluded
// names are keys of m_bodyParts and hold back static meshes only. Before the actor is prepared,
// its own entities are left untouched, but children are still updated.
void ActorObject::SetAlpha(float alpha, std::set<String> excluded)
{
    m_fAlpha = alpha;
    const float templateAlpha = m_pTemplateData != nullptr ? m_pTemplateData->Alpha : 1.0f;
    const float effective = templateAlpha * alpha;
    m_alphaColor.a = effective;
    if (IsPrepared())
    {
        if (effective == 1.0f)
        {
            if (HasLocalTransparency())
                CreateLocalTransparentActorEntity();
            else
                ReserveActorEntity();
        }
        else
            CreateActorFadeEntity();
        for (SkinedEntity* entity : m_skinnedEntities)
            if (entity->getRenderType() == 3)
                entity->setAlphaColor(withAlpha(m_alphaColor, SkinAlphaFactor(entity) * effective));
        for (const auto& [master, part] : m_bodyParts)
        {
            if (excluded.count(master) != 0)
                continue;
            for (const Static_Mesh& mesh : part->staticMeshes)
                if (mesh.entity != nullptr && mesh.entity->getRenderType() == 3)
                    mesh.entity->setAlphaColor(withAlpha(m_alphaColor, staticMeshFactor(*this, *part, mesh) * effective));
        }
        if (m_pMergedSkinEntity != nullptr && m_pMergedSkinEntity->getRenderType() == 3)
        {
            // The merged entity takes a single alpha colour, so the first skinned entity's factor
            // stands for all of them.
            const float first = m_skinnedEntities.empty() ? 1.0f : SkinAlphaFactor(*m_skinnedEntities.begin());
            m_pMergedSkinEntity->setAlphaColor(withAlpha(m_alphaColor, first * effective));
        }
    }
    // Children take the parent's effective alpha, not its user alpha.
    for (ActorObject* child : m_childActors)
        child->SetAlpha(effective, {});
}

void ActorObject::SetActorAlpha(float alpha, const std::set<String>& excluded)
{
    m_fPendingAlpha = alpha;
    m_alphaExcludes = excluded;
    ReserveActorEntity();
}

// The test looks at template and mesh alphas, so an actor faded by m_fAlpha alone is refreshed
// only with force.
void ActorObject::RefreshAlpha(bool force)
{
    const bool templateFaded = m_pTemplateData != nullptr && m_pTemplateData->Alpha < 1.0f;
    if (!templateFaded && !HasLocalTransparency() && !force)
        return;
    ReserveActorEntity();
    SetAlpha(m_fAlpha, {});
}

bool ActorObject::CheckMaterialRefresh()
{
    // A negative value means no request. This comes before the refreshes below because they
    // reapply m_fAlpha, which this call sets.
    if (m_fPendingAlpha >= 0.0f)
        SetAlpha(m_fPendingAlpha, m_alphaExcludes);
    const Root* root = Root::Instance();
    const std::int32_t quality = root != nullptr ? root->getRenderSettings().getCurQualityLevel() : 0;
    // Quality 0, also used when there is no Root, gives 1. Otherwise a nonzero LOD without
    // m_bReflectOrEdge gives 1: quality 2 at LOD 1 gives 1, but 0 once the flag is set.
    m_nMaterialKind = quality == 0 || (!m_bReflectOrEdge && m_nLodLevel != 0) ? 1 : 0;
    const std::uint64_t word = root != nullptr ? root->getRenderSettings().getChangeCounter() : 0;
    bool refreshed = false;
    if (m_nMaterialKind != m_nAppliedMaterialKind || word != m_renderSettingsStamp)
    {
        RefreshAlpha(true);
        m_renderSettingsStamp = word;
        refreshed = true;
    }
    if (m_bForceMaterialRefresh)
    {
        RefreshAlpha(true);
        m_bForceMaterialRefresh = false;
    }
    return refreshed;
}
}
