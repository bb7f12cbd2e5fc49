/*
 * Swaps an actor's entities when its way of drawing changes: render mode 0 is opaque, 1 is faded
 * and 2 is transparent by each skin's LocalAlpha. Each of the three switches returns early if
 * nothing has changed, then walks the parts and builds replacements on the old entities' nodes and
 * meshes. New skin entities are gathered during the walk and join m_skinnedEntities after it. The
 * two translucent switches delete the old entities at once, while the way back to opaque parks
 * them in m_entities. The mode and material kind stored at the end are what the next early return
 * is judged by.
 */
#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorEntityLook.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/MaterialKeys.h"
#include "engine/model/Mesh.h"
#include "engine/model/SkinedEntity.h"
#include "engine/root/Root.h"

namespace ZEPH
{
namespace
{
// Discard values at or below this count as none, so 0 does not select the alpha-test kind.
constexpr float EntityDiscardThreshold = 0.00001f;

// What one of the three switches builds.
struct EntityRebuild
{
    // The new entities draw translucent (fade and local transparency).
    bool translucent = false;
    // Skins take their LocalAlpha into the alpha colour (local transparency).
    bool localAlpha = false;
    const char* caller = "";
};

// The change counter of the render settings, or 0 without a root. ReserveActorEntity compares it
// with the stamp to notice that settings have changed since.
std::uint64_t rootRenderWord()
{
    const Root* root = Root::Instance();
    return root != nullptr ? root->getRenderSettings().getChangeCounter() : 0;
}

bool rootSkinsOnGpu()
{
    const Root* root = Root::Instance();
    return root == nullptr || root->isHardwareSkinning();
}

const String& mainMeshMaterialName(const ModelEntity& entity)
{
    // Static, because the function returns a reference and a local string would be gone by then.
    static const String none;
    const Mesh* mesh = entity.getMesh(0);
    return mesh != nullptr ? mesh->getMtlName() : none;
}

bool discards(const ModelEntity& entity)
{
    return entity.getDiscardAlpha() > EntityDiscardThreshold;
}

// The key comes from the old entity, never from the template: a version-4 mesh rebuilt here
// takes an ordinary kind.
SkinMaterialKey replacementSkinKey(const ModelEntity& old, bool translucent, std::int32_t materialKind)
{
    SkinMaterialKey key;
    key.transparent = translucent;
    // High quality belongs to material kind 0 only; createRenderable later receives the same flag.
    key.highQuality = materialKind == 0;
    key.sky = old.drawValues().skyMaterial;
    key.staticMaterial = !rootSkinsOnGpu();
    key.nearestSlice = translucent;
    key.alphaTest = discards(old);
    key.name = mainMeshMaterialName(old);
    // Sky wins in both branches. For a non-sky entity with a discard alpha of 0.5, the opaque
    // branch picks AlphaTest and the translucent one NearestSlice, with alphaTest still set in the
    // key.
    if (translucent)
        key.kind = key.sky ? SkinMaterialKey::Sky : SkinMaterialKey::NearestSlice;
    else
        key.kind = key.sky ? SkinMaterialKey::Sky : key.alphaTest ? SkinMaterialKey::AlphaTest : SkinMaterialKey::Ordinary;
    return key;
}

StaticMaterialKey replacementStaticKey(const ModelEntity& old, bool translucent, std::int32_t materialKind)
{
    StaticMaterialKey key;
    key.transparent = translucent;
    key.highQuality = materialKind == 0;
    key.sky = old.drawValues().skyMaterial;
    key.aoWithUV = old.drawValues().aoMaterial;
    key.alphaTest = discards(old);
    key.name = mainMeshMaterialName(old);
    // The first flag that holds decides: sky, then AO, then alpha test. Unlike for skins,
    // translucency does not change the kind and shows only in the transparent flag.
    key.kind = key.sky ? StaticMaterialKey::Sky
             : key.aoWithUV ? StaticMaterialKey::AOWithUV
             : key.alphaTest ? StaticMaterialKey::AlphaTest
                             : StaticMaterialKey::Ordinary;
    return key;
}

Ref<Material> skinMaterial(const SkinMaterialKey& key)
{
    ActorManager* manager = ActorManager::Instance();
    // Without a manager the reference is empty, and the callers pass it to setMaterial as it is.
    return manager != nullptr ? manager->getSkinMaterial(key) : Ref<Material>();
}

Ref<Material> staticMaterial(const StaticMaterialKey& key)
{
    ActorManager* manager = ActorManager::Instance();
    return manager != nullptr ? manager->getStaticMaterial(key) : Ref<Material>();
}

// The replacement of a skin's entity, put into its record; the old one is the caller's.
SkinedEntity* replaceSkinEntity(ActorObject& actor, ActorObject::Skin_Mesh& record, const EntityRebuild& rebuild)
{
    // Binds to the old entity itself, so it stays usable after record.entity is overwritten below.
    // The caller must have saved its own pointer beforehand, or it could no longer delete or park
    // the old entity.
    SkinedEntity& old = *record.entity;
    auto* entity = new SkinedEntity();
    // Old and new share one node, so whoever disposes of the old entity must leave the node
    // standing.
    entity->setSceneNode(old.getSceneNode());
    entity->setCpuSkinning(!rootSkinsOnGpu());
    entity->setSkeleton(actor.GetSkeleton());
    // The meshes are passed on without a new reference being taken; the record goes on holding
    // them and UnloadSkin releases them once.
    entity->setSkinMeshes(old.getMesh(0), old.getMesh(1), old.getMesh(2));
    entity->setLodLevel(actor.m_nLodLevel);
    const SkinMaterialKey key = replacementSkinKey(old, rebuild.translucent, actor.m_nMaterialKind);
    entity->setMaterial(skinMaterial(key));
    entity->setRenderType(rebuild.translucent ? 3 : 0);
    entity->setMaterialKind(actor.m_nMaterialKind);
    entity->changeDrawValues().skyMaterial = key.kind == SkinMaterialKey::Sky;
    entity->setAnimBlender(actor.GetAnimBlender());
    entity->createRenderable(actor.m_bUIActor, key.highQuality);
    // A record without a template counts as fully opaque.
    const float localAlpha = record.templateSkin != nullptr ? record.templateSkin->LocalAlpha : 1.0f;
    applyActorLook(actor, *entity, rebuild.localAlpha ? localAlpha : 1.0f);
    // Comes after the actor's look, so where both set the same value the old entity's own setting
    // remains.
    copyEntityOwnLook(old, *entity);
    record.entity = entity;
    record.secondEntity = nullptr;
    entity->prepareTexture(actor.IsSyncLoad(), rebuild.caller, -1);
    return entity;
}

ModelEntity* replaceStaticEntity(ActorObject& actor, ActorObject::Static_Mesh& record, const EntityRebuild& rebuild)
{
    ModelEntity& old = *record.entity;
    auto* entity = new ModelEntity();
    // Reuses the record's meshes and node just as for skins, so UnloadStaticMesh needs no
    // knowledge of the swap.
    entity->setMeshes(old.getMesh(0), old.getMesh(1), old.getMesh(2));
    entity->setLodLevel(actor.m_nLodLevel);
    entity->setSceneNode(old.getSceneNode());
    const StaticMaterialKey key = replacementStaticKey(old, rebuild.translucent, actor.m_nMaterialKind);
    entity->setMaterial(staticMaterial(key));
    entity->setRenderType(rebuild.translucent ? 3 : 0);
    entity->setMaterialKind(actor.m_nMaterialKind);
    entity->changeDrawValues().skyMaterial = key.kind == StaticMaterialKey::Sky;
    entity->changeDrawValues().aoMaterial = key.kind == StaticMaterialKey::AOWithUV;
    entity->createRenderable(actor.m_bUIActor, key.highQuality, 0, -1);
    applyActorLook(actor, *entity, 1.0f);
    copyEntityOwnLook(old, *entity);
    record.entity = entity;
    entity->prepareTexture(actor.IsSyncLoad(), rebuild.caller, -1);
    return entity;
}
}

void ActorObject::CreateActorFadeEntity()
{
    // A fade that is already on is redone only if the material kind has changed since it was
    // applied.
    if (m_nRenderMode == 1 && m_nMaterialKind == m_nAppliedMaterialKind)
        return;
    const EntityRebuild rebuild{true, false, "ZEPH::ActorObject::CreateActorFadeEntity"};
    std::vector<SkinedEntity*> made;
    for (const auto& [master, part] : m_bodyParts)
    {
        for (Skin_Mesh& skin : part->skins)
        {
            SkinedEntity* old = skin.entity;
            // With the material kind unchanged, a skin stays if its render type is anything but 0,
            // whereas a static mesh stays only with type 3. A version-4 piece of type 1 is
            // therefore kept as a skin but rebuilt as a static mesh.
            if (old == nullptr || (old->getRenderType() != 0 && old->getMaterialKind() == m_nMaterialKind))
                continue;
            made.push_back(replaceSkinEntity(*this, skin, rebuild));
            // Taken out of the set before the delete, so the set does not hold a freed pointer.
            m_skinnedEntities.erase(old);
            delete old;
        }
        // Stands after the skin loop: an excluded part keeps its static meshes as they are, but
        // its skins fade with the rest.
        if (m_alphaExcludes.count(master) != 0)
            continue;
        for (Static_Mesh& mesh : part->staticMeshes)
        {
            ModelEntity* old = mesh.entity;
            if (old == nullptr || (old->getRenderType() == 3 && old->getMaterialKind() == m_nMaterialKind))
                continue;
            replaceStaticEntity(*this, mesh, rebuild);
            delete old;
        }
    }
    m_skinnedEntities.insert(made.begin(), made.end());
    m_nRenderMode = 1;
    m_nAppliedMaterialKind = m_nMaterialKind;
    // Notes the settings these entities were built under, for the comparison in
    // ReserveActorEntity.
    m_renderSettingsStamp = rootRenderWord();
    // A second walk after the swap, so that both calls meet the new entities in the records.
    for (const auto& [master, part] : m_bodyParts)
    {
        ApplyPureColorMode(*part);
        ApplyReplaceableTextures(*part);
    }
    m_bNeedMerge = m_bNeedMergeArmed;
}

void ActorObject::CreateLocalTransparentActorEntity()
{
    if (m_nRenderMode == 2 && m_nMaterialKind == m_nAppliedMaterialKind)
        return;
    const EntityRebuild rebuild{true, true, "ZEPH::ActorObject::CreateLocalTransparentActorEntity"};
    std::vector<SkinedEntity*> made;
    // Only skins are walked; static meshes have no part in local transparency.
    for (const auto& [master, part] : m_bodyParts)
        for (Skin_Mesh& skin : part->skins)
        {
            SkinedEntity* old = skin.entity;
            if (old == nullptr)
                continue;
            const bool opaqueSkin = skin.templateSkin == nullptr || skin.templateSkin->LocalAlpha >= 1.0f;
            // With an unchanged material kind, a type 0 skin with LocalAlpha 0.4 is rebuilt and
            // one with LocalAlpha 1 stays. A changed kind rebuilds both.
            if ((old->getRenderType() != 0 || opaqueSkin) && old->getMaterialKind() == m_nMaterialKind)
                continue;
            made.push_back(replaceSkinEntity(*this, skin, rebuild));
            m_skinnedEntities.erase(old);
            delete old;
        }
    m_skinnedEntities.insert(made.begin(), made.end());
    m_nRenderMode = 2;
    m_nAppliedMaterialKind = m_nMaterialKind;
    m_renderSettingsStamp = rootRenderWord();
}

void ActorObject::ReserveActorEntity()
{
    const std::uint64_t word = rootRenderWord();
    const bool wordChanged = word != m_renderSettingsStamp;
    // Unlike the translucent switches, this one also goes ahead when only the render settings have
    // changed.
    if (m_nRenderMode == 0 && m_nMaterialKind == m_nAppliedMaterialKind && !wordChanged)
        return;
    const EntityRebuild rebuild{false, false, "ZEPH::ActorObject::ReserveActorEntity"};
    // Set aside, not deleted: the frame being drawn may still hold the old entities.
    const auto setAside = [this](ModelEntity* old) {
        // A parked entity stops listening to its mesh, which lives on with the replacement.
        // m_entities then holds the pointer, since the record no longer does.
        old->removeMeshListener();
        m_entities.push_back(old);
    };
    std::vector<SkinedEntity*> made;
    for (const auto& [master, part] : m_bodyParts)
    {
        for (Skin_Mesh& skin : part->skins)
        {
            SkinedEntity* old = skin.entity;
            if (old == nullptr)
                continue;
            // This skin already fits the opaque state: not translucent, the right material kind,
            // and the settings unchanged.
            if (old->getRenderType() != 3 && old->getMaterialKind() == m_nMaterialKind && !wordChanged)
            {
                // An entity of type 2 is withdrawn without a replacement. The record keeps its
                // mesh but has a null entity from here on, so walks over skins must test for null.
                if (old->getRenderType() == 2)
                {
                    m_skinnedEntities.erase(old);
                    skin.entity = nullptr;
                    setAside(old);
                }
                continue;
            }
            made.push_back(replaceSkinEntity(*this, skin, rebuild));
            m_skinnedEntities.erase(old);
            // Called after the replacement is built, because that reads the node, meshes and look
            // from the old entity.
            setAside(old);
        }
        for (Static_Mesh& mesh : part->staticMeshes)
        {
            ModelEntity* old = mesh.entity;
            // The same test as for skins, but without the type 2 case: such a static mesh simply
            // stays.
            if (old == nullptr || (old->getRenderType() != 3 && old->getMaterialKind() == m_nMaterialKind && !wordChanged))
                continue;
            replaceStaticEntity(*this, mesh, rebuild);
            setAside(old);
        }
    }
    m_skinnedEntities.insert(made.begin(), made.end());
    m_nRenderMode = 0;
    m_nAppliedMaterialKind = m_nMaterialKind;
    for (const auto& [master, part] : m_bodyParts)
    {
        ApplyPureColorMode(*part);
        ApplyReplaceableTextures(*part);
    }
    // Replaced entities make an earlier merge out of date, so a new one is requested if merging is
    // armed.
    m_bNeedMerge = m_bNeedMergeArmed;
}
}
