// What a model entity hands to the render queues each frame: its main renderables and the
// renderables of its effect passes (x-ray, outlines, ghosts, bloom copies, real shadows).
#include "engine/model/ModelEntity.h"

#include "engine/debug/Fnv1aHash.h"
#include "engine/log/Log.h"
#include "engine/model/DecalRenderable.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelPassTemplates.h"
#include "engine/model/SubMesh.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ZEPH
{
namespace
{
// Entities fainter than this cast no real-time shadow.
constexpr float RealShadowAlpha = 0.8f;

// With withInputs the list owns its render inputs, and they are freed too. Clearing the list makes
// a second call do nothing.
void deleteAll(ModelEntity::RenderableList& list, bool withInputs)
{
    for (Renderable* renderable : list)
    {
        if (withInputs)
        {
            // The renderable leaves its queue while its input still exists.
            renderable->leaveQueue();
            delete renderable->renderInput;
        }
        delete renderable;
    }
    list.clear();
}

// Takes a pointer to the wanted member, such as &ModelPassTemplates::xray. The result is a
// borrowed pointer, null when there are no templates.
Material* passTemplate(Ref<Material> ModelPassTemplates::*which)
{
    const ModelPassTemplates* templates = ModelPassTemplates::current();
    return templates != nullptr ? (templates->*which).get() : nullptr;
}
}

// Looks in three places: the last answer, the map of earlier answers, then the scene manager's
// queues by name. The first two identify a name by its hash alone.
RenderQueue* ModelEntity::getRenderQueueCached(const String& name)
{
    const std::uint64_t key = Fnv1aHash::hashBytes(reinterpret_cast<const unsigned char*>(name.data()), name.size());
    // The flag is needed because a remembered answer may itself be null.
    if (m_bLastQueueKept && key == m_nLastQueueKey)
        return m_pLastQueue;
    RenderQueue* queue = nullptr;
    if (const auto found = m_queueCache.find(key); found != m_queueCache.end())
        queue = found->second;
    else
    {
        // Without a scene manager the result is null, and that null is stored as well, so the
        // first lookup of a name should come after the queues have been set up.
        if (SceneManager* scene = SceneManager::Instance())
            for (RenderQueue* candidate : scene->getRenderQueues())
                if (candidate != nullptr && candidate->getName() == name)
                {
                    queue = candidate;
                    break;
                }
        // Misses are remembered too: the queue list is fixed once the scene manager is set up.
        m_queueCache.emplace(key, queue);
    }
    m_nLastQueueKey = key;
    m_pLastQueue = queue;
    m_bLastQueueKept = true;
    return queue;
}

void ModelEntity::appendToNamedQueue(const char* name, const RenderableList& list)
{
    // Most entities have no bloom or edge pass: nothing to add, and no queue looked up by name.
    if (list.empty())
        return;
    if (RenderQueue* queue = getRenderQueueCached(name))
        appendAll(*queue, list);
}

ModelEntity::SortPlace ModelEntity::findSortPlace() const
{
    return sortPlace();
}

// Queues just the decals of the chosen renderables and skips the rest.
void ModelEntity::queueDecals(RenderQueue& queue, const RenderableList& chosen, std::uint8_t value, bool plain)
{
    std::optional<SortPlace> place;
    for (Renderable* renderable : chosen)
    {
        if (dynamic_cast<DecalRenderable*>(renderable) == nullptr)
            continue;
        // Computed at the first decal and reused, so a list without decals costs no sort lookup.
        if (!place)
            place = sortPlace();
        queueChosen(queue, *renderable, *place, value, plain);
    }
}

void ModelEntity::queueGhosts(RenderQueue& queue)
{
    // A count of zero also frees ghosts left from before; otherwise each ghost's renderables are
    // queued.
    if (m_nGhostCount == 0)
    {
        destroyGhosts();
        return;
    }
    for (const ModelGhost& ghost : m_ghosts)
        appendAll(queue, ghost.renderables);
}

// Draws the chosen LOD list at once through the current renderer, without a queue.
void ModelEntity::render()
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return;
    std::optional<SortPlace> place;
    for (Renderable* renderable : chooseLodRenderables())
    {
        // For a CSG shape just its decals are drawn.
        if (m_pSceneNode != nullptr && m_pSceneNode->isCSGShape() && dynamic_cast<DecalRenderable*>(renderable) == nullptr)
            continue;
        if (!place)
            place = findSortPlace();
        placeForSorting(*renderable, *place);
        renderable->flag = 0;
        renderable->render(*renderer);
    }
}

// Switching x-ray off keeps the list, so the flag has to be tested here.
void ModelEntity::addXrayToQueue(RenderQueue* queue)
{
    if (m_bXrayOn && queue != nullptr)
        appendAll(*queue, m_xrayRenderables);
}

// The kinds share one queue: 0 adds the coloured outline, 1 the model's own renderables, 2 the
// depth outline. Other values add nothing.
void ModelEntity::addEdgeDepthToQueue(std::int32_t kind)
{
    if (!m_bEdgeDepthOn)
        return;
    if (kind == 0)
        appendToNamedQueue("EdgeWithDepth", m_edgeDepthColorRenderables);
    else if (kind == 1)
    {
        if (RenderQueue* queue = getRenderQueueCached("EdgeWithDepth"))
            addToRenderQueue(queue, 0, false, false);
    }
    else if (kind == 2)
        appendToNamedQueue("EdgeWithDepth", m_edgeDepthRenderables);
}

void ModelEntity::addToBloomQueue()
{
    // Runs first so that the list queued next matches the current materials.
    updateBloom();
    appendToNamedQueue("Bloom", m_bloomRenderables);
}

void ModelEntity::addToRealShadowQueue()
{
    const Root* root = Root::Instance();
    // Written as a negated comparison, so a NaN setting also counts as off. An alpha of exactly
    // RealShadowAlpha still casts a shadow; 0.79 does not.
    if (root == nullptr || !(root->getRenderSettings().shadow().getEnableRealtimeShadow() > 0.0f) ||
        m_drawValues.alpha < RealShadowAlpha)
        return;
    appendToNamedQueue("RealShadow", m_renderables);
}

void ModelEntity::addToNearestSliceQueue()
{
    appendToNamedQueue("ActorTransparentNearestSlice", m_renderables);
    // The plain edge gives way when the edge with depth is on, so a model with both flags set gets
    // no plain edge here.
    if (m_bEdgeOn && !m_bEdgeDepthOn)
        appendToNamedQueue("Edge", m_edgeRenderables);
}

// Rebuilds the bloom copies when materials have changed. While bloom is off the dirty flag is left
// set, so changes made in that time are picked up once bloom is switched on.
void ModelEntity::updateBloom()
{
    if (!m_bUseBloom || !m_bMaterialsDirty)
        return;
    m_bMaterialsDirty = false;
    // Bloom is on at this point, so this block runs when it was not yet marked as applied.
    // Brightness is written before the sources are cloned below.
    if (m_bUseBloom != m_bBloomApplied)
    {
        m_bBloomApplied = m_bUseBloom;
        static const Vector4 full(1.0f, 1.0f, 1.0f, 1.0f);
        for (Renderable* renderable : m_renderables)
            if (Material* material = renderable->getMaterial(); material != nullptr && material->hasShaderParam("brightness"))
                material->modifyShaderParam("brightness", SPT_VEC4, &full, 1, sizeof(full));
    }
    destroyBloomRenderables();
    for (Renderable* renderable : m_renderables)
        createBloomRenderable(*renderable);
    // X-ray renderables outlive the switch, so they are copied only while the pass is on.
    if (m_bXrayOn)
        for (Renderable* renderable : m_xrayRenderables)
            createBloomRenderable(*renderable);
}

void ModelEntity::createBloomRenderable(const Renderable& source)
{
    // The kept queueing holds only while the bloom list is empty.
    forgetKeptQueueing();
    if (source.getMaterial() == nullptr)
        return;
    auto* copy = new Renderable(nullptr);
    Ref<Material> material = source.getMaterial()->clone("MaterialModelBloom-" + m_pMesh->getName());
    if (material)
    {
        DepthStencilState::DepthStencilDesc depth;
        if (const DepthStencilState* state = material->getDepthState())
            depth = state->getDesc();
        // The copy draws the same geometry as its source and so lands on equal depth, which a
        // strict less-than test would reject.
        depth.depthFunc = DepthStencilState::CF_LESS_EQUAL;
        material->setDepthState(depth);
        copy->setMaterial(material.get());
    }
    // The input stays the source's.
    copy->renderInput = source.renderInput;
    copy->node = source.node;
    m_bloomRenderables.push_back(copy);
}

// Bloom copies borrow the inputs of their sources; freeing them here would leave the sources with
// dangling pointers.
void ModelEntity::destroyBloomRenderables() { deleteAll(m_bloomRenderables, false); }
// Pass renderables made by makePassRenderable own their inputs, so these are freed with them.
void ModelEntity::destroyEdgeRenderables() { deleteAll(m_edgeRenderables, true); }
void ModelEntity::destroyXrayRenderables() { deleteAll(m_xrayRenderables, true); }

void ModelEntity::destroyEdgeDepthRenderables()
{
    deleteAll(m_edgeDepthColorRenderables, true);
    deleteAll(m_edgeDepthRenderables, true);
}

// The renderables go before the ghosts themselves, because their materials refer to each ghost's
// matrix and colour.
void ModelEntity::destroyGhosts()
{
    for (ModelGhost& ghost : m_ghosts)
        deleteAll(ghost.renderables, true);
    m_ghosts.clear();
}

// Clones the pass template for one sub-mesh and hands on to the overloads below. A null template
// gives null, so callers need not check for a missing one.
Renderable* ModelEntity::makePassRenderable(Material* passTemplate, const char* prefix, std::size_t index,
                                            bool outlineBuffer)
{
    if (passTemplate == nullptr)
        return nullptr;
    return makePassRenderable(passTemplate->clone(prefix + m_pMesh->getName()), passTemplate->getShaderProgram(),
                              index, outlineBuffer);
}

Renderable* ModelEntity::makePassRenderable(const Ref<Material>& material, ShaderProgram* program, std::size_t index,
                                            bool outlineBuffer)
{
    const SubMesh& subMesh = *m_pMesh->getSubMesh(std::int32_t(index));
    // The outline buffer is used with the sub-mesh's normal declaration and stride, so its
    // vertices must have the same layout.
    return makePassRenderable(material, program, index,
                              outlineBuffer ? subMesh.getVertexBufferForOutline() : subMesh.getVertexBuffer(),
                              subMesh.getDeclaration(), subMesh.getVertexStride());
}

// The last step of the three overloads. The caller owns the renderable and its input, and frees
// both through deleteAll with inputs. The index must be below the sub-mesh count.
Renderable* ModelEntity::makePassRenderable(const Ref<Material>& material, ShaderProgram* program, std::size_t index,
                                            GPUBuffer* vertexBuffer, const RenderInput::VertexElements& declaration,
                                            std::uint32_t stride)
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || !material)
        return nullptr;
    const SubMesh& subMesh = *m_pMesh->getSubMesh(std::int32_t(index));
    // Created before the renderable, so returning on failure leaves nothing to free.
    RenderInput* input = renderer->createRenderInput(declaration, program);
    if (input == nullptr)
        return nullptr;
    // The index buffer and the counts come from the sub-mesh whatever vertex buffer was passed, so
    // that buffer must keep the sub-mesh's vertex order and count.
    input->setBuffers(vertexBuffer, stride, subMesh.getIndexBuffer(), subMesh.getIndexSize());
    input->vertexCount = subMesh.getVertexCount();
    input->indexCount = subMesh.getIndexCount();
    auto* renderable = new Renderable(nullptr);
    renderable->setMaterial(material.get());
    renderable->renderInput = input;
    renderable->node = m_pSceneNode;
    return renderable;
}

// Stores the new state and returns true when renderables have to be built. A colour change with a
// filled list needs no rebuild, because the materials refer to m_xrayColor.
bool ModelEntity::restartXray(bool on, const Vector4& colour)
{
    m_bXrayOn = on;
    m_xrayColor = colour;
    const SceneManager* scene = SceneManager::Instance();
    return on && scene != nullptr && scene->getSwitch(SceneManager::SwitchUseXRay) && m_xrayRenderables.empty() &&
           m_pMesh != nullptr;
}

void ModelEntity::setXray(bool on, const Vector4& colour)
{
    if (!restartXray(on, colour))
        return;
    Material* xray = passTemplate(&ModelPassTemplates::xray);
    // Other render types get no x-ray renderables, but their materials are still marked dirty
    // below.
    if (m_nRenderType == 0 && xray != nullptr)
        for (std::size_t i = 0; i < m_pMesh->getSubMeshCount(); ++i)
            if (Renderable* renderable = makePassRenderable(createXrayMaterial(), xray->getShaderProgram(), i, false))
                m_xrayRenderables.push_back(renderable);
    m_bMaterialsDirty = true;
}

// Makes a new material per call, so sub-meshes do not share one. Its parameters refer to fields of
// this entity, which must outlive it.
Ref<Material> ModelEntity::createXrayMaterial()
{
    Material* xray = passTemplate(&ModelPassTemplates::xray);
    if (xray == nullptr || m_pMesh == nullptr)
        return {};
    Ref<Material> material = xray->clone("MaterialModelXray-" + m_pMesh->getName());
    if (!material)
        return {};
    material->addShaderParam("matWVP", SPT_MAT4, &m_drawValues.worldViewProjection, 1, 0);
    material->addShaderParam("xrayColor", SPT_VEC4, &m_xrayColor, 1, 0);
    return material;
}

// Stores the switch and returns true when the edge has to be built. With a red edge in place, red
// again changes nothing, while blue discards the old renderables. Render types other than 0, 2 and
// 3 end up with none.
bool ModelEntity::restartEdge(bool on, const Vector4& colour)
{
    m_bEdgeOn = on;
    noteDrawChange();
    // Switching off keeps the renderables: the passes test the flag.
    if (!on || (!m_edgeRenderables.empty() && colour == m_edgeColor) || m_pMesh == nullptr)
        return false;
    destroyEdgeRenderables();
    m_edgeColor = colour;
    return m_nRenderType == 0 || m_nRenderType == 2 || m_nRenderType == 3;
}

void ModelEntity::setEdge(bool on, const Vector4& colour)
{
    if (!restartEdge(on, colour))
        return;
    Material* edge = passTemplate(&ModelPassTemplates::edge);
    // Without an edge template each turn yields null and the list stays empty.
    for (std::size_t i = 0; i < m_pMesh->getSubMeshCount(); ++i)
        if (Renderable* renderable = makePassRenderable(edge, "MaterialModelEdge-", i, false))
        {
            renderable->getMaterial()->addShaderParam("matWVP", SPT_MAT4, &m_drawValues.worldViewProjection, 1, 0);
            renderable->getMaterial()->addShaderParam("edgeColor", SPT_VEC4, &m_edgeColor, 1, 0);
            m_edgeRenderables.push_back(renderable);
        }
}

// Works like restartEdge, but the width counts as well, because the outline vertices depend on it.
bool ModelEntity::restartEdgeWithDepth(bool on, const Vector4& colour, float width)
{
    m_bEdgeDepthOn = on;
    noteDrawChange();
    if (!on || m_pMesh == nullptr)
        return false;
    const bool built = !m_edgeDepthColorRenderables.empty() || !m_edgeDepthRenderables.empty();
    // Widths within 1e-5 count as equal: going from 0.02 to 0.020001 keeps the outline, going to
    // 0.03 builds it again.
    if (built && colour == m_edgeDepthColor && !(std::fabs(width - m_fEdgeWidth) > 1e-5f))
        return false;
    destroyEdgeDepthRenderables();
    m_edgeDepthColor = colour;
    m_fEdgeWidth = width;
    return m_nRenderType == 0;
}

void ModelEntity::setEdgeWithDepth(bool on, const Vector4& colour, float width)
{
    if (!restartEdgeWithDepth(on, colour, width))
        return;
    Material* withDepth = passTemplate(&ModelPassTemplates::edgeWithDepth);
    Material* depthOnly = passTemplate(&ModelPassTemplates::edgeDepth);
    for (std::size_t i = 0; i < m_pMesh->getSubMeshCount(); ++i)
    {
        // Has to come before the two passes, which take the outline vertex buffer it prepares.
        m_pMesh->getSubMesh(std::int32_t(i))->buildOutline(width);
        if (Renderable* colourPass = makePassRenderable(withDepth, "MaterialModelEdgeWithDepth-", i, true))
        {
            colourPass->getMaterial()->addShaderParam("matWVP", SPT_MAT4, &m_drawValues.worldViewProjection, 1, 0);
            colourPass->getMaterial()->addShaderParam("edgeColor", SPT_VEC4, &m_edgeDepthColor, 1, 0);
            m_edgeDepthColorRenderables.push_back(colourPass);
        }
        // Independent of the colour pass: if one template is missing the other list is still
        // filled, so the two lists can differ in length.
        if (Renderable* depthPass = makePassRenderable(depthOnly, "MaterialModelEdgeDepth-", i, true))
        {
            depthPass->getMaterial()->addShaderParam("matWVP", SPT_MAT4, &m_drawValues.worldViewProjection, 1, 0);
            m_edgeDepthRenderables.push_back(depthPass);
        }
    }
}

// Takes over the new settings and returns true when the ghosts have to be rebuilt.
bool ModelEntity::restartGhost(bool on, const Vector4& colour, std::int32_t interval, std::int32_t count)
{
    const std::int32_t held = std::min(count, MaxGhosts);
    // Unchanged values keep the ghosts: building again would only add copies.
    if (on == m_bGhostOn && colour == m_ghostColor && held == m_nGhostCount && interval == m_nGhostInterval)
        return false;
    if (held != count)
        ZEPH_LOG_ERROR("A ghost pass of %d ghosts is held at %d", count, MaxGhosts);
    // The snapshot schedule starts afresh with the new settings.
    m_nFrameCounter = 0;
    m_bGhostOn = on;
    noteDrawChange();
    m_ghostColor = colour;
    m_nGhostCount = held;
    m_nGhostInterval = interval;
    return true;
}

void ModelEntity::setGhost(bool on, const Vector4& colour, std::int32_t interval, std::int32_t count)
{
    // Without a positive interval and count there is no snapshot schedule: the pass is off.
    if (interval <= 0 || count <= 0)
        on = false;
    if (!restartGhost(on, colour, interval, count))
        return;
    // Reached for any changed setting, so switching off frees the ghosts as well.
    destroyGhosts();
    if (!on || m_pMesh == nullptr)
        return;
    // Sized once, before addresses of its elements are handed to materials below; resizing later
    // could move the ghosts and leave those addresses dangling.
    m_ghosts.resize(std::size_t(m_nGhostCount));
    // Other render types keep the ghost entries but have no renderables in them.
    if (m_nRenderType != 0)
        return;
    Material* ghostTemplate = passTemplate(&ModelPassTemplates::ghost);
    for (ModelGhost& ghost : m_ghosts)
        for (std::size_t i = 0; i < m_pMesh->getSubMeshCount(); ++i)
        {
            // Each ghost starts at the model's present place until its first turn moves it.
            ghost.world = m_worldMatrix;
            if (Renderable* renderable = makePassRenderable(ghostTemplate, "MaterialModelGhost-", i, false))
            {
                // The world matrix and colour belong to the ghost, while the view-projection
                // matrix is the entity's, so a ghost stays where it was taken as the camera moves.
                renderable->getMaterial()->addShaderParam("matW", SPT_MAT4, &ghost.world, 1, 0);
                renderable->getMaterial()->addShaderParam("matVP", SPT_MAT4, &m_viewProjMatrix, 1, 0);
                renderable->getMaterial()->addShaderParam("ghostColor", SPT_VEC4, &ghost.color, 1, 0);
                ghost.renderables.push_back(renderable);
            }
        }
}

// Fades every ghost, then lets those whose turn it is jump to the model's current place. Calls do
// nothing while the pass is off.
void ModelEntity::updateGhostSnapshots()
{
    if (!m_bGhostOn || m_nGhostCount <= 0 || m_nGhostInterval <= 0)
        return;
    const float fade = ghostFade();
    for (std::size_t i = 0; i < m_ghosts.size(); ++i)
    {
        ModelGhost& ghost = m_ghosts[i];
        // With a fade of 0.1, an alpha of 0.5 becomes 0.4. There is no lower bound here, so it can
        // fall below zero.
        ghost.color.w -= fade;
        if (isGhostTurn(i))
        {
            ghost.world = m_worldMatrix;
            // Comes after the fade, so a reset ghost starts at the full m_ghostColor. Without the
            // reset flag it moves but goes on fading.
            if (m_bGhostColorReset)
                ghost.color = m_ghostColor;
        }
    }
}
}
