/*
 * Connects the static batch, shadow map and member-removal hooks to one renderer and disconnects
 * them again. The two add hooks queue visible members in a slot's frame list, which the pre-render
 * and render hooks then work from. Most lambdas hold the bare renderer pointer, so removeDrawHooks
 * must run before that renderer is gone.
 */
#include "engine/meshbatch/MeshBatchRenderer.h"

#include "engine/render/BatchMemberHooks.h"
#include "engine/rendercore/BatchRendererHooks.h"
#include "engine/rendercore/Renderable.h"
#include "engine/scenerender/ShadowMap.h"

namespace ZEPH
{
void MeshBatchRenderer::installDrawHooks()
{
    BatchRendererHooks::staticPreRender = [this](std::int32_t type, std::int32_t slot) { PreRender(type, slot); };
    BatchRendererHooks::staticRender = [this](std::int32_t type, std::int32_t slot) { Render(type, slot); };
    // The records are made once: the hooks run for every visible member each frame.
    BatchRendererHooks::staticBatchEntry = [this, ownRecord = TextureBatchIndex{-1, String()}](RenderInput* input) {
        addVisibleInput(input, -1, ownRecord);
    };
    ShadowMap::Hooks& shadow = ShadowMap::hooks();
    shadow.inMeshBatch = [](const Renderable* renderable) {
        return renderable->renderInput != nullptr && renderable->renderInput->staticBatchId != -1;
    };
    // Index 0 puts shadow casters on page 0 of the Shadow kind whatever their staticBatchId; the
    // -1 in the record above makes addVisibleInput take that id as the page.
    shadow.meshBatchAdd = [this, shadowRecord = TextureBatchIndex{0, String()}](Renderable* renderable) {
        addVisibleInput(renderable->renderInput, static_cast<std::int32_t>(BatchType::Shadow), shadowRecord);
    };
    shadow.meshBatchPreRender = [this](std::int32_t type, std::int32_t slot) { PreRender(type, slot); };
    shadow.meshBatchRender = [this](std::int32_t type, std::int32_t slot) { Render(type, slot); };
    BatchMemberHooks::removeFromBatch = [this](RenderInput* input) { return removeFromBatch(input); };
}

// Clears the hooks whoever set them, so the destructor calls it only while its renderer is still
// s_pInstance.
void MeshBatchRenderer::removeDrawHooks()
{
    BatchRendererHooks::staticPreRender = nullptr;
    BatchRendererHooks::staticRender = nullptr;
    BatchRendererHooks::staticBatchEntry = nullptr;
    ShadowMap::Hooks& shadow = ShadowMap::hooks();
    shadow.inMeshBatch = nullptr;
    shadow.meshBatchAdd = nullptr;
    shadow.meshBatchPreRender = nullptr;
    shadow.meshBatchRender = nullptr;
    BatchMemberHooks::removeFromBatch = nullptr;
}
}
