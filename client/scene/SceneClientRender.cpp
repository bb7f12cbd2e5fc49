/*
 * Draws one scene for a camera. The octree fills the scene's cull list, and the later steps
 * shorten and reorder that list in place until the opaque renderables stand before the transparent
 * CSG shapes. The static batch sets and the render bases draw before the list does. The shadow
 * pass fills the same list from its own camera, so neither pass may run inside the other. In the
 * editor, changed automatic batches get new renders first, and instances hidden there are left
 * out.
 */
#include "client/scene/SceneClient.h"

#include "client/scene/CameraFrustum.h"
#include "client/scene/RenderBase.h"
#include "client/scene/StaticBatchRenderer.h"
#include "client/scene/StaticMeshBatchRenderer.h"
#include "engine/config/WorldConfig.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/partbatch/MeshPartInstanceRenderer.h"
#include "engine/partbatch/PartBatchRenderer.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenelevel/CameraRenderGroupDrawer.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/tesspass/TessRootSwitches.h"
#include "logic/csg/CSGShape.h"
#include "logic/instance/Instance.h"
#include "logic/world/StaticBatchManager.h"
#include "logic/world/World.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace QUADRON
{
namespace
{
// Its depth key: the signed depth's bits above, the list position below, compared as signed.
std::uint64_t transparentKey(float depth, std::size_t position)
{
    const auto depthBits = static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(depth));
    // The low half breaks ties between equal depths by list position, and renderTransparent gets
    // the index back by cutting the key to 32 bits. Depth 1.0 at position 3 gives
    // 0x3F80000000000003.
    return depthBits << 32 | static_cast<std::uint32_t>(position);
}

// The scene manager's own depth map camera wins; the lookup by name serves when there is no scene
// manager or it has no such camera. The answer can be null, and renderShadow then draws nothing.
ZEPH::Camera* shadowCamera()
{
    if (ZEPH::SceneManager* scenes = ZEPH::SceneManager::Instance())
    {
        if (ZEPH::Camera* camera = scenes->getDepthMapCamera())
            return camera;
    }
    ZEPH::CameraManager* cameras = ZEPH::CameraManager::Instance();
    return cameras != nullptr ? cameras->findCamera("DepthMapCamera") : nullptr;
}
}

// A renderable that is not an Instance has no editor visibility and counts as shown.
bool SceneClient::isHiddenInEditor(RenderableBase* renderable)
{
    const auto* instance = dynamic_cast<const Instance*>(renderable);
    return instance != nullptr && !instance->getIsVisibleInEditor();
}

void SceneClient::render() { render(getCamera(), 0.0f); }

// Keeps the renders in step with the editor's batcher: a rebuild drops them all, and a dirty batch
// has its own one replaced. m_autoBatchRenders maps each batch id to the pointer needed to remove
// its render later.
void SceneClient::updateAutoBatches()
{
    World* world = getWorld();
    if (world == nullptr || !isEditor() || !ZEPH::WorldConfig::get().partEditorStaticBatch || !m_pPartBatchSet)
        return;
    AutoStaticBatch& batcher = world->getStaticBatchManager().getEditorAutoStaticBatch();
    // A rebuild renumbers every batch: the renders made from the earlier ones all go.
    if (batcher.getBatchesChanged())
    {
        for (const auto& [batchId, render] : m_autoBatchRenders)
            m_pPartBatchSet->removeRender(render);
        m_autoBatchRenders.clear();
        batcher.clearBatchesChanged();
    }
    for (auto& [batchId, batch] : batcher.getBatches())
    {
        if (!batch.dirty)
            continue;
        // The old render must leave the set before its map entry is overwritten, since that entry
        // is how it is found.
        const auto older = m_autoBatchRenders.find(batchId);
        if (older != m_autoBatchRenders.end())
            m_pPartBatchSet->removeRender(older->second);
        // A batch moved as a group draws where its transform puts it.
        const ZEPH::Box box = batch.bounds.transformAffine(batch.transform);
        StaticBatchRender* render = m_pPartBatchSet->addRender(std::make_unique<StaticBatchRender>(batchId, batch, m_pPartBatchSet.get()));
        m_pPartBatchSet->addToOctree(render, box);
        m_autoBatchRenders[batchId] = render;
        // Until the batcher marks it again, later frames skip this batch and keep its render.
        batch.dirty = false;
    }
}

// Overwrites the cull list and answers how many of its entries are valid, at most
// CullListCapacity.
std::size_t SceneClient::cullFrustum(const ZEPH::Frustum& frustum)
{
    return m_octree.CullFrustum(frustum, m_cullList->data(), CullListCapacity);
}

// Walks from the back, so the entry moved into a gap has already been checked. For [a, h, c] with
// h hidden, c moves to index 1 and count drops from 3 to 2. The list's order is not kept.
void SceneClient::removeHiddenInEditor(std::size_t& count)
{
    RenderableBase** list = m_cullList->data();
    for (std::size_t i = count; i-- > 0;)
    {
        if (isHiddenInEditor(list[i]))
            list[i] = list[--count];
    }
}

// Visibility in the editor is taken from the owner; a render base without one goes straight to the
// frustum test.
void SceneClient::renderRenderBases(const ZEPH::Frustum& frustum, float partialTick)
{
    const bool editor = isEditor();
    for (const auto& [key, renderBase] : m_renderBases)
    {
        const Instance* owner = renderBase->getOwnerInstance();
        if (editor && owner != nullptr && !owner->getIsVisibleInEditor())
            continue;
        renderBase->renderIfVisible(frustum, partialTick);
    }
}

// Splits the first count entries in place and answers where the transparent ones begin. An entry
// swapped in from the end is still unchecked, so i stays where it is: with t transparent, [t, a,
// b] becomes [b, a, t], b is tested next, and the answer is 2.
std::size_t SceneClient::splitTransparent(std::size_t count)
{
    RenderableBase** list = m_cullList->data();
    std::size_t opaque = count;
    for (std::size_t i = 0; i < opaque;)
    {
        const CSGShape* shape = list[i]->m_pCSGShape;
        // The negated comparison also sends a NaN alpha to the transparent side, along with an
        // alpha equal to the limit.
        if (shape != nullptr && !(static_cast<double>(shape->getAlpha()) > OpaqueAlphaLimit))
            std::swap(list[i], list[--opaque]);
        else
            ++i;
    }
    return opaque;
}

// The entries from first up to count must be the ones splitTransparent moved to the end, because
// their CSG shape is used without a null test. Only the keys are sorted; the list stays as it is.
void SceneClient::renderTransparent(ZEPH::Camera& camera, std::size_t first, std::size_t count, float partialTick)
{
    RenderableBase** list = m_cullList->data();
    const ZEPH::Vector3 eye = camera.getPosition();
    ZEPH::Vector3 direction = camera.getDirection();
    const float length = direction.length();
    // A direction of almost no length is left alone rather than divided by a value near zero.
    if (length > 1e-8f)
        direction = direction / length;
    m_transparentKeys.clear();
    for (std::size_t k = first; k < count; ++k)
    {
        // Only CSG shapes are transparent.
        const ZEPH::Vector3 position = list[k]->m_pCSGShape->getWorldTransform().getPosition();
        // Depth is measured along the view direction to the shape's origin, not to its surface.
        // From an eye at (0, 0, 0) looking along (0, 0, 1), a shape at (5, 0, 2) has depth 2.
        m_transparentKeys.push_back(transparentKey((position - eye).dot(direction), k));
    }
    std::sort(m_transparentKeys.begin(), m_transparentKeys.end(),
              [](std::uint64_t a, std::uint64_t b) { return static_cast<std::int64_t>(a) < static_cast<std::int64_t>(b); });
    for (std::uint64_t key : m_transparentKeys)
        list[static_cast<std::uint32_t>(key)]->render(&camera, partialTick);
}

void SceneClient::render(ZEPH::Camera* camera, float partialTick)
{
    ZEPH_PROFILE_NAMED("SceneClient::render");
    // Reset ahead of the camera test, so a call without a camera leaves both counts at 0 rather
    // than at the last frame's values.
    m_nLastOpaqueCount = 0;
    m_nLastTransparentCount = 0;
    if (camera == nullptr)
        return;
    // Has to come before the batch sets draw, or a batch changed since the last frame would still
    // show its old render.
    updateAutoBatches();
    if (ZEPH::TessRootSwitches::perCameraRenderGroup)
    {
        // The tessellation manager's and the effect system's objects join the "Default" group
        // here; neither exists yet.
    }
    if (ZEPH::SceneManager* scenes = ZEPH::SceneManager::Instance())
        scenes->setAbstractScene(this);

    const ZEPH::Frustum frustum = frustumOfCamera(*camera);
    std::size_t count = 0;
    {
        ZEPH_PROFILE_NAMED("Cull_Frustum");
        count = cullFrustum(frustum);
    }
    const ZEPH::Root* root = ZEPH::Root::Instance();
    if (root != nullptr && root->getRenderSettings().getEnableScreenSpaceCull())
    {
        ZEPH_PROFILE_NAMED("Cull_Custom");
        RenderableBase** list = m_cullList->data();
        const ZEPH::Vector3& eye = camera->getPosition();
        // The last entry fills the gap and i does not advance, so the moved entry is tested as
        // well.
        for (std::size_t i = 0; i < count;)
        {
            if (list[i]->isScreenSpaceCulled(eye))
                list[i] = list[--count];
            else
                ++i;
        }
    }
    m_pPartBatchSet->render(*camera);
    m_pMeshBatchSet->render(*camera);
    if (isEditor())
    {
        ZEPH_PROFILE_NAMED("render InEditor");
        // Must precede the split: it fills gaps from the end of the list, which would bring
        // transparent entries into the opaque part.
        removeHiddenInEditor(count);
    }
    renderRenderBases(frustum, partialTick);

    std::size_t opaque = 0;
    {
        ZEPH_PROFILE_NAMED("Swap _renderables");
        opaque = splitTransparent(count);
    }
    {
        ZEPH_PROFILE_NAMED("SceneClient::render opaque_count");
        RenderableBase** list = m_cullList->data();
        for (std::size_t i = 0; i < opaque; ++i)
            list[i]->render(camera, partialTick);
    }
    if (opaque < count)
    {
        ZEPH_PROFILE_NAMED("SceneClient::render transparent");
        renderTransparent(*camera, opaque, count, partialTick);
    }
    m_nLastOpaqueCount = opaque;
    m_nLastTransparentCount = count - opaque;
}

// Culls with the shadow camera's frustum, so what the main camera does not see can still cast a
// shadow. There is no split by alpha, and hidden entries are passed over without changing the
// list.
void SceneClient::renderShadow()
{
    ZEPH_PROFILE_NAMED("renderShadow");
    ZEPH::Camera* camera = shadowCamera();
    if (camera == nullptr)
        return;
    const std::size_t count = cullFrustum(frustumOfCamera(*camera));
    const bool editor = isEditor();
    RenderableBase** list = m_cullList->data();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (!(editor && isHiddenInEditor(list[i])))
            list[i]->renderShadow();
    }
}

// The two scene events enclose all the groups together and are sent even when every group is
// empty.
void SceneClient::renderCamera(ZEPH::Camera* camera)
{
    if (camera == nullptr || !ZEPH::TessRootSwitches::perCameraRenderGroup)
        return;
    sceneEvents1().notify(this, -1);
    for (const std::shared_ptr<ZEPH::CameraRenderGroup>& group : camera->getRenderGroups())
    {
        if (group == nullptr || group->renderables.empty())
            continue;
        group->begin();
        // One drawer serves the groups in turn, so it is reset before each takes its nodes.
        m_pDrawer->reset();
        for (ZEPH::Renderable* node : group->renderables)
            m_pDrawer->addNode(node);
        m_pDrawer->draw();
        group->end();
    }
    sceneEvents2().notify(this, -1);
}

// Called by SceneManagerClient::renderScenes ahead of the frame's drawing. Among the scene's own
// renderables only CSG shapes are told; the batch sets get the level itself, which is 0 without a
// root.
void SceneClient::onQualityChanged()
{
    ZEPH_PROFILE_NAMED("QUADRON::SceneClient::onQualityChanged");
    for (const auto& [renderable, record] : m_renderables)
        if (renderable->m_pCSGShape != nullptr)
            renderable->onQualityChanged();
    const ZEPH::Root* root = ZEPH::Root::Instance();
    const std::int32_t level = root != nullptr ? root->getRenderSettings().getCurQualityLevel() : 0;
    m_pPartBatchSet->setQuality(level);
    m_pMeshBatchSet->setQuality(level);
    if (ZEPH::PartBatchRenderer* renderer = ZEPH::PartBatchRenderer::Instance())
        renderer->onQualityChanged();
    if (ZEPH::MeshPartInstanceRenderer* registry = ZEPH::MeshPartInstanceRenderer::Instance())
        registry->onQualityChanged();
}
}
