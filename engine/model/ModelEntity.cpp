/*
 * Builds, keeps and tears down the drawable state of one mesh placed on a scene node. Setters
 * store the meshes, material, render type and colour inputs. The colour setters then run
 * updateFinalColor, which folds their inputs into one value inside m_drawValues. Setters that
 * change what a queueing reads call noteDrawChange, so a kept queueing is dropped before it can go
 * stale. Teardown has a fixed order: the kept queueing goes first, then renderables leave their
 * queues, then inputs and renderables are deleted. Box and visibility queries derive the world box
 * from the main mesh and the node's matrix.
 */
#include "engine/model/ModelEntity.h"

#include "engine/math/Frustum.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelTextureEvents.h"
#include "engine/rendercore/Renderable.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace ZEPH
{
ModelEntity::ModelEntity(SceneNode* node) : m_pSceneNode(node)
{
    // The lines the frame reads end with the draw values it reads; the product is a line.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr std::size_t drawValues = offsetof(ModelEntity, m_drawValues);
    // The values the frame reads must end within the first 128 bytes, two lines of 64, and the
    // product must begin at byte 128. A member added ahead of them that shifts this layout stops
    // the build here.
    static_assert(drawValues + offsetof(DrawValues, bakeShadowIntensity) + sizeof(float) <= 128);
    static_assert(drawValues + offsetof(DrawValues, worldViewProjection) == 128);
    static_assert(offsetof(ModelEntity, m_viewProjMatrix) % 64 == 0);
#pragma GCC diagnostic pop
    // The entity's own defaults where they differ from what the mesh materials start from.
    const float largest = std::numeric_limits<float>::max();
    m_drawValues.specularCoef = 0.15f;
    m_drawValues.specularStrength = 1.0f;
    m_drawValues.edgeColor = Vector4(1.0f, 1.0f, 1.0f, 1.0f);
    m_drawValues.uvParam = Vector3(1.0f, 1.0f, 1.0f);
    m_drawValues.subMeshUVParam = Vector3(1.0f, 1.0f, 1.0f);
    m_drawValues.subMeshOffsetParam = Vector3(1.0f, 1.0f, 1.0f);
    m_drawValues.bakeScale = Vector2(largest, largest);
    m_drawValues.bakeOffset = Vector2(largest, largest);
    m_drawValues.bakeShadowIntensity = 0.0f;
    m_drawValues.worldViewProjection = Matrix4::ZERO;
    // Fills multiCalColor from the member defaults: brightness 0.6 with neutral overlay, factor
    // and scales gives 0.6, 0.6, 0.6, and w is 0 because replace mode is off.
    updateFinalColor();
}

ModelEntity::~ModelEntity()
{
    forgetScriptHandle();
    forgetKeptQueueing();
    // The ring is static and holds bare pointers, so an entry left behind would be used by a later
    // frame after this entity is gone.
    for (ModelEntity*& framed : s_recentlyFramed)
        if (framed == this)
            framed = nullptr;
    // Uses m_pMesh to unregister, so a main mesh that is still set must be alive when the entity
    // is destroyed.
    removeMeshListener();
    // Deleting the render inputs takes them out of the mesh batch renderer's buffers.
    deleteBuiltRenderables();
    destroyXrayRenderables();
    // Events still pending finish without the entity.
    for (TextureLoadEvent* event : m_pendingTextureLoads)
        event->detachEntity();
    m_pendingTextureLoads.clear();
    for (ExcludeFromBatchEvent* event : m_pendingBatchExclusions)
        event->abandon();
    m_pendingBatchExclusions.clear();
    destroyBloomRenderables();
    destroyGhosts();
    destroyEdgeRenderables();
    destroyEdgeDepthRenderables();
    if (TextureManager* textures = TextureManager::Instance())
        for (Texture* texture : {m_pOverrideTexture, m_pReflectTexture, m_pReflectMaskTexture})
            if (texture != nullptr)
                textures->releaseResource(texture, true);
    // The material may outlive the entity through other holders.
    if (m_material && m_material->getModelEntity() == this)
        m_material->setModelEntity(nullptr);
}

void ModelEntity::deleteBuiltRenderables()
{
    forgetKeptQueueing();
    // Out of their queues while the inputs they mark live.
    for (RenderableList* list : {&m_renderables, &m_lodRenderables1, &m_lodRenderables2})
        for (Renderable* renderable : *list)
            renderable->leaveQueue();
    for (InputList* inputs : {&m_inputs, &m_lodInputs1, &m_lodInputs2})
    {
        for (RenderInput* input : *inputs)
            delete input;
        inputs->clear();
    }
    // A renderable sits in one list only: LOD selection draws from the lists, never moves them.
    for (RenderableList* list : {&m_renderables, &m_lodRenderables1, &m_lodRenderables2})
    {
        for (Renderable* renderable : *list)
            delete renderable;
        list->clear();
    }
    // Not an owning pointer; cleared so that it cannot keep the address of a deleted input.
    m_pLastInput = nullptr;
}

// Any index other than 1 or 2 gives the main mesh. A missing LOD mesh comes back as null, without
// the fallback that chooseLodRenderables has.
Mesh* ModelEntity::getMesh(std::int32_t index) const
{
    if (index == 1)
        return m_pLodMesh1;
    if (index == 2)
        return m_pLodMesh2;
    return m_pMesh;
}

// Stores the pointers without taking references or rebuilding: the existing renderables stay as
// they were built until the next build.
void ModelEntity::setMeshes(Mesh* main, Mesh* lod1, Mesh* lod2)
{
    m_pMesh = main;
    m_pLodMesh1 = lod1;
    m_pLodMesh2 = lod2;
    noteDrawChange();
}

void ModelEntity::setMaterial(const Ref<Material>& material)
{
    // Another entity may have taken the material over since; its link must then stay.
    if (m_material && m_material->getModelEntity() == this)
        m_material->setModelEntity(nullptr);
    m_material = material;
    if (!m_material)
        return;
    m_material->renderType = m_nRenderType;
    m_material->setModelEntity(this);
}

void ModelEntity::setRenderType(std::int32_t type)
{
    m_nRenderType = type;
    noteDrawChange();
    if (m_material)
        m_material->renderType = type;
}

bool ModelEntity::isMaterialQualityMatch() const
{
    // Templates do not declare a quality of their own yet: every template serves all of them.
    return static_cast<bool>(m_material);
}

void ModelEntity::removeMeshListener()
{
    if (!m_meshListener)
        return;
    if (m_pMesh != nullptr)
        m_pMesh->removeObserver(m_meshListener);
    m_meshListener.reset();
}

void ModelEntity::setBatchKey(std::int32_t index, const String& textureName)
{
    m_nBatchIndex = index;
    m_strBatchTextureName = textureName;
    noteDrawChange();
}

const Box& ModelEntity::getMeshBoundingBox() const
{
    return m_pMesh->getBox();
}

// Const because it writes mutable members only. An invalid mesh box is kept untransformed, and
// without a node the result stays in mesh space. A main mesh must be set.
void ModelEntity::refreshWorldBox() const
{
    m_worldBox = m_pMesh->getBox();
    if (m_worldBox.isValid && m_pSceneNode != nullptr)
        m_worldBox = m_worldBox.transform(m_pSceneNode->getWorldMatrix());
    m_bBoxDirty = false;
}

const Box& ModelEntity::getWorldBoundingBox(bool onlyIfDirty)
{
    if (!onlyIfDirty || m_bBoxDirty)
        refreshWorldBox();
    return m_worldBox;
}

bool ModelEntity::isVisible(const Frustum& frustum) const
{
    refreshWorldBox();
    return frustum.intersectsBox(m_worldBox);
}

bool ModelEntity::isFullyInside(const Frustum& frustum) const
{
    refreshWorldBox();
    return frustum.classifyBox(m_worldBox) == Frustum::BOX_INSIDE;
}

std::int32_t ModelEntity::getSubMeshCount() const
{
    // Without a main mesh an entity has no sub-meshes.
    return m_pMesh != nullptr ? static_cast<std::int32_t>(m_pMesh->getSubMeshCount()) : 0;
}

Ref<Material> ModelEntity::getSubMeshMaterial(std::int32_t index) const
{
    if (index < 0 || std::size_t(index) >= m_renderables.size())
        return {};
    Material* material = m_renderables[std::size_t(index)]->getMaterial();
    if (material == nullptr)
        return {};
    // A new reference for the caller: wrapping a held object adds none by itself.
    material->addRef();
    return Ref<Material>(material);
}

bool ModelEntity::isTransparentRenderType() const
{
    return m_nRenderType == 2 || m_nRenderType == 3 || m_nRenderType == 7 || m_nRenderType == 8 || m_nRenderType == 9;
}

// The first main input answers for the whole entity; a batch id of -1 means it is in no batch.
bool ModelEntity::isBatched() const
{
    return !m_inputs.empty() && m_inputs.front()->getBatchId() != -1;
}

// Falls back towards more detail, never less. Level 3 with only the first LOD list filled draws
// that list; level 1 with only the second filled draws the main one. The result refers to a member
// list, which deleteBuiltRenderables empties.
const ModelEntity::RenderableList& ModelEntity::chooseLodRenderables() const
{
    if (m_nLodLevel > 1)
    {
        if (!m_lodRenderables2.empty())
            return m_lodRenderables2;
        return m_lodRenderables1.empty() ? m_renderables : m_lodRenderables1;
    }
    if (m_nLodLevel == 1 && !m_lodRenderables1.empty())
        return m_lodRenderables1;
    return m_renderables;
}

// Per channel: (ambient offset + brightness) * (overlay * factor * product + offset). With
// brightness 0.6, ambient 0.1, overlay 0.5, factor 1, product 2 and offset 0 this is 0.7 * 1 =
// 0.7.
void ModelEntity::updateFinalColor()
{
    const SceneManager* scene = SceneManager::Instance();
    Vector4 base = m_brightness;
    // The scene's value replaces the entity's own for this result; m_brightness is left as set.
    if (m_nIsUiActor != 0 && scene != nullptr)
    {
        const float* ui = scene->lights().uiActorBrightness;
        base = Vector4(ui[0], ui[1], ui[2], ui[3]);
    }
    const float p = m_fBrightnessProduct;
    Vector4 t;
    for (int c = 0; c < 4; ++c)
        t[c] = m_overlayColor[c] * m_colourFactor[c] * p + m_colourOffset[c];
    Vector4 color((m_fAmbientOffset + base.x) * t.x, (m_fAmbientOffset + base.y) * t.y,
                  (m_fAmbientOffset + base.z) * t.z, 1.0f);
    const Root* root = Root::Instance();
    // The natural colour enters the result at quality level 0 alone; without a root it is left
    // out.
    if (root != nullptr && root->getRenderSettings().getCurQualityLevel() == 0)
    {
        const Vector4& natural = m_drawValues.naturalColor;
        color = Vector4(color.x * natural.x, color.y * natural.y, color.z * natural.z, color.w * natural.w);
    }
    // The w channel carries the replace-mode flag, not an opacity, and overwrites whatever was
    // computed for it above.
    color.w = m_nOverlayReplaceMode != 0 ? 1.0f : 0.0f;
    m_drawValues.multiCalColor = color;
}

void ModelEntity::setBrightness(const Vector4& value)
{
    if (value == m_brightness)
        return;
    m_brightness = value;
    updateFinalColor();
}

void ModelEntity::setNaturalColor(const Vector4& value)
{
    if (value == m_drawValues.naturalColor)
        return;
    m_drawValues.naturalColor = value;
    updateFinalColor();
}

void ModelEntity::setCustomColor(const Vector4& value)
{
    // The early return also keeps an unchanged colour from asking for the batch exclusion again.
    // Any changed value asks for it, even a return to white.
    if (value == m_drawValues.customColor)
        return;
    m_drawValues.customColor = value;
    updateFinalColor();
    // A coloured entity no longer looks like the rest of its batch.
    excludeFromBatch(false);
}

void ModelEntity::setOverlayColor(const Vector4& value)
{
    m_overlayColor = value;
    updateFinalColor();
}

void ModelEntity::setUseOverlayColorReplaceMode(bool on)
{
    m_nOverlayReplaceMode = on ? 1 : 0;
    updateFinalColor();
}

void ModelEntity::setLocalBrightnessScale(float value)
{
    m_fLocalBrightnessScale = value;
    // The product of both scales is kept up to date by each setter that changes one: local 0.5
    // with scale 2 gives 1.
    m_fBrightnessProduct = value * m_fBrightnessScale;
    updateFinalColor();
}

void ModelEntity::setOverlayLook(float localBrightnessScale, const Vector4& overlay, bool replaceMode)
{
    m_fLocalBrightnessScale = localBrightnessScale;
    m_fBrightnessProduct = localBrightnessScale * m_fBrightnessScale;
    m_overlayColor = overlay;
    m_nOverlayReplaceMode = replaceMode ? 1 : 0;
    updateFinalColor();
}

void ModelEntity::setBrightnessScale(float value)
{
    m_fBrightnessScale = value;
    m_fBrightnessProduct = m_fLocalBrightnessScale * value;
    updateFinalColor();
}

void ModelEntity::setAmbientOffset(float value)
{
    // Compared with the stored value, so a step below 0.000001 is dropped and the stored value
    // does not move.
    if (std::fabs(value - m_fAmbientOffset) < 1e-6f)
        return;
    m_fAmbientOffset = value;
    updateFinalColor();
}

void ModelEntity::setShininess(float value)
{
    // The test is written the other way round from setAmbientOffset: a NaN fails it and the old
    // shininess stays, whereas there a NaN is stored.
    if (std::fabs(value - m_fShininess) >= 1e-6f)
        m_fShininess = value;
}

void ModelEntity::setUseBloom(bool on)
{
    if (on == m_bUseBloom)
        return;
    m_bUseBloom = on;
    m_drawValues.bloom = on;
    // No bloom renderable is made or destroyed here; the switch records the new state and marks
    // the materials for later work.
    m_bMaterialsDirty = true;
    noteDrawChange();
}
}
