/*
 * Gives the slots of a batch page their entities, materials and shared tables, and renews
 * mesh-part materials when the quality settings change. buildSlots makes an entity per slot; for
 * kind 0, setupModelEntity then gives it a mesh, a node and a static material, from which
 * createSlotMaterial derives the model material that is cloned and bound to the page texture.
 * refreshMaterials repeats the material steps of that path over the existing pages.
 * createSlotMaterial takes its quality from m_nQualityLevel, which refreshMaterials updates before
 * it rebuilds anything.
 */
#include "engine/meshbatch/MeshBatchRenderer.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/MaterialKeys.h"
#include "engine/log/Log.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/util/StringUtil.h"

namespace ZEPH
{
namespace
{
constexpr float SceneStaticBrightness = 0.7692308f;
constexpr float ActorBrightness = 0.6f;
constexpr float AlphaTestThreshold = 0.5f;

// Besides going to setRenderType, these values let refreshMaterials find the mesh-part slots again
// without storing their batch type.
enum BatchRenderType : std::int32_t
{
    RenderTypeStatic = 0,
    RenderTypeMeshPart = 8,
    RenderTypeShadow = 10,
};

Ref<Material> cloneOf(const Ref<Material>& source, const String& name)
{
    // A null source passes through as null, so callers can chain the call and test only its
    // result.
    return source ? source->clone(name) : Ref<Material>();
}

// An actor-kind slot draws with neutral appearance.
void resetAppearance(ModelEntity& entity)
{
    entity.setColourFactor(Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    entity.setColourOffset(Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    entity.setBrightnessScale(1.0f);
    entity.setLocalBrightnessScale(1.0f);
    entity.setUseBloom(false);
    entity.setBrightness(Vector4(ActorBrightness, ActorBrightness, ActorBrightness, 1.0f));
}
}

// Returns true with the entity untouched for a type outside the batch range, and false when a
// shadow or mesh-part source material is missing. By then the mesh, node and batch key are already
// set.
bool MeshBatchRenderer::setupModelEntity(ModelEntity& entity, BatchType type, const String& materialName,
                                         std::int32_t page, std::int32_t slot)
{
    const auto kind = static_cast<std::int32_t>(type);
    // Relies on SceneStatic and Shadow being the lowest and highest batch types; a type numbered
    // outside them would be skipped without an error.
    if (kind < static_cast<std::int32_t>(BatchType::SceneStatic) || kind > static_cast<std::int32_t>(BatchType::Shadow))
        return true;
    entity.setMeshes(new Mesh(materialName), nullptr, nullptr);
    if (SceneManager* scenes = SceneManager::Instance(); scenes != nullptr && scenes->getRootSceneNode() != nullptr)
        entity.setSceneNode(scenes->getRootSceneNode()->createChild());
    entity.setBatchType(kind);
    entity.setBatchKey(page, String());

    ActorManager* actors = ActorManager::Instance();
    const Root* root = Root::Instance();
    // Level 0 is low quality, and so is having no Root to ask.
    const bool lowQuality = root == nullptr || root->getRenderSettings().getCurQualityLevel() == 0;
    const float threshold = slot == 1 ? AlphaTestThreshold : 0.0f;
    switch (type)
    {
    case BatchType::SceneStatic:
    case BatchType::Actor:
    {
        StaticMaterialKey key;
        key.kind = StaticMaterialKey::SceneBatch;
        // Slot 1 is the alpha-tested one: it asks for a different static material here and gets a
        // threshold of 0.5 where slot 0 gets 0.
        key.alphaTest = slot == 1;
        const Ref<Material> source = actors != nullptr ? actors->getStaticMaterial(key) : Ref<Material>();
        entity.setRenderType(RenderTypeStatic);
        // Unlike the shadow and mesh-part cases, a missing source is no failure here: the entity
        // keeps the material it had and the rest of its setup goes on.
        if (source)
        {
            const char* prefix = type == BatchType::SceneStatic ? "batchSceneStatic:%s" : "batchActor:%s";
            entity.setMaterial(cloneOf(source, StringUtil::Format(prefix, source->getName().c_str())));
        }
        entity.setDiscardAlpha(threshold);
        if (type == BatchType::SceneStatic)
            entity.setBrightness(Vector4(SceneStaticBrightness, SceneStaticBrightness, SceneStaticBrightness, 1.0f));
        else
            resetAppearance(entity);
        // These two types are marked low quality whatever the current level is.
        entity.setBatchLowQuality(true);
        return true;
    }
    case BatchType::Shadow:
    {
        const Ref<Material> source = actors != nullptr ? actors->GetStaticMaterial_ShadowBatch() : Ref<Material>();
        if (!source)
        {
            ZEPH_LOG_ERROR("failed GetStaticMaterial_Shadow_Batch");
            return false;
        }
        entity.setRenderType(RenderTypeShadow);
        entity.setMaterial(cloneOf(source, "batchShadowMeshPart"));
        entity.setDiscardAlpha(threshold);
        entity.setBatchLowQuality(lowQuality);
        return true;
    }
    // The types between SceneStatic and Shadow that have no case of their own are mesh parts.
    default:
    {
        const Ref<Material> source =
            actors != nullptr ? actors->GetStaticMaterial_PartBatch(!lowQuality) : Ref<Material>();
        if (!source)
        {
            ZEPH_LOG_ERROR("failed GetStaticMaterial_Part_Batch");
            return false;
        }
        entity.setRenderType(RenderTypeMeshPart);
        entity.setMaterial(cloneOf(source, "batchMeshPart"));
        // MeshPartAlphaTest is tested in every slot, other mesh-part types only in slot 1. So slot
        // 0 gets threshold 0.5 and weight 1 for the former, but 0 and 0 for the latter.
        const bool alphaTested = slot == 1 || type == BatchType::MeshPartAlphaTest;
        entity.setDiscardAlpha(alphaTested ? AlphaTestThreshold : 0.0f);
        entity.setBatchAlphaTestWeight(alphaTested ? 1.0f : 0.0f);
        entity.setBatchLowQuality(lowQuality);
        return true;
    }
    }
}

Ref<Material> MeshBatchRenderer::createSlotMaterial(ModelEntity& entity) const
{
    // The model material is a clone of the entity's own; without one there is nothing to clone.
    if (!entity.getMaterial())
        return Ref<Material>();
    const Root* root = Root::Instance();
    // Uses the level stored by the last refresh, not the one Root reports now.
    const bool highQuality = m_nQualityLevel != 0;
    const Ref<Material> model = root != nullptr && root->getRenderSettings().world().useNewMaterial
                                    ? entity.createNewModelMaterial(false, highQuality)
                                    : entity.createModelMaterial(false, highQuality);
    return model;
}

void MeshBatchRenderer::buildSlots(PageKind& slots, BatchType type, std::int32_t page, std::int32_t kind,
                                   Texture* texture, const std::shared_ptr<SubTexTable>& table)
{
    // One region list serves all slots of this call, as the sub-texture table does, so a change
    // made through one slot is seen by the others.
    auto regions = std::make_shared<FixedSubRegionList>();
    for (std::int32_t slot = 0; slot < SlotCount; ++slot)
    {
        TextureSetInfo& info = slots[std::size_t(slot)];
        info.batchEntity = new ModelEntity();
        // Other kinds get a bare entity with no mesh, node or material from here, but still
        // receive the texture and tables below.
        if (kind == 0)
        {
            // The mesh and the batch material share this name; type 2, page 3, slot 1 gives
            // "MaterialBatchRenderer_2_3_0_1".
            const String name = StringUtil::Format("MaterialBatchRenderer_%d_%d_%d_%d", static_cast<std::int32_t>(type),
                                                   page, kind, slot);
            setupModelEntity(*info.batchEntity, type, name, page, slot);
            // Must follow setupModelEntity, which supplies the material that createSlotMaterial
            // starts from.
            info.batchMaterial = cloneOf(createSlotMaterial(*info.batchEntity), name);
            if (info.batchMaterial)
                info.batchMaterial->setTexture(kind, texture);
        }
        info.bigTexture = texture;
        info.vertexLayout = {};
        info.subTexTable = table;
        info.fixedRegions = regions;
    }
}

void MeshBatchRenderer::refreshMaterials()
{
    const Root* root = Root::Instance();
    if (root == nullptr)
        return;
    const std::int32_t level = root->getRenderSettings().getCurQualityLevel();
    const auto changes = static_cast<std::int64_t>(root->getRenderSettings().getChangeCounter());
    // The counter catches a settings change that leaves the level itself as it was.
    if (level == m_nQualityLevel && changes == m_nQualityChangeCount)
        return;
    // Stored before the loop because createSlotMaterial reads it; stored afterwards, the slots
    // would be built for the old level and the next call would return early.
    m_nQualityLevel = level;
    m_nQualityChangeCount = changes;
    ActorManager* actors = ActorManager::Instance();
    for (auto& pages : m_pages)
    {
        for (const std::unique_ptr<Page>& page : pages)
        {
            for (PageKind& slots : *page)
            {
                for (TextureSetInfo& slot : slots)
                {
                    if (slot.bigTexture == nullptr || slot.batchEntity == nullptr ||
                        slot.batchEntity->getRenderType() != RenderTypeMeshPart || !slot.batchEntity->getMaterial())
                        continue;
                    const Ref<Material> source =
                        actors != nullptr ? actors->GetStaticMaterial_PartBatch(level != 0) : Ref<Material>();
                    // With no new source the entity keeps its material, and the model material is
                    // still derived again from that one at the new level.
                    if (source)
                        slot.batchEntity->setMaterial(
                            cloneOf(source, StringUtil::Format("batchMeshPart:%s", source->getName().c_str())));
                    const Ref<Material> model = createSlotMaterial(*slot.batchEntity);
                    // The slot keeps its previous batch material when no model material can be
                    // made.
                    if (!model)
                        continue;
                    slot.batchMaterial =
                        cloneOf(model, StringUtil::Format("batchMeshPart:%s", model->getName().c_str()));
                    // The fresh clone comes from the model material, not from the old batch
                    // material, so the page texture has to be bound again.
                    if (slot.batchMaterial)
                        slot.batchMaterial->setTexture(0, slot.bigTexture);
                }
            }
        }
    }
}
}
