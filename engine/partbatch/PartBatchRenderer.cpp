/*
 * Sorts part and decal renderables into rows and shape categories and draws them a row at a time.
 * preRender empties and opens a row, addRenderable files into it, and render draws it and closes
 * it again. Row 0 is drawn with instancing when the settings allow, with records packed into
 * scratch memory and uploaded to pooled buffers that preRender frees; otherwise parts are drawn
 * one by one, from a shape mesh shared by the category or from their own geometry. The lists hold
 * plain pointers, so a renderable has to live until its row has been drawn.
 */
#include "engine/partbatch/PartBatchRenderer.h"

#include "engine/debug/CPUTimerScope.h"
#include "engine/partbatch/PartBatchSettings.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/Renderable.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"

#include <cstdlib>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kInstanceBufferUsage = 6;

// Draws the decal category of a row between the depth offset and its end.
template <typename Draw>
void withDecalOffset(Renderer& renderer, Draw draw)
{
    renderer.enablePolygonOffset(PartBatchRenderer::DecalOffset, PartBatchRenderer::DecalOffset);
    draw();
    renderer.disablePolygonOffset();
}
}

// The records come from std::aligned_alloc, which pairs with free and not with delete.
void PartBatchRenderer::AlignedFree::operator()(InstanceRecord* records) const { std::free(records); }

PartBatchRenderer::PartBatchRenderer()
{
    if (Root* root = Root::Instance())
    {
        // The listener captures nothing and looks the singleton up when it fires, so it holds no
        // pointer to this object that could outlive it.
        root->getRenderSettings().shadow().addShaderChangeListener("PartBatchRenderer", [](std::int32_t shadowType) {
            if (PartBatchRenderer* renderer = PartBatchRenderer::Instance())
                renderer->onShaderChanged(shadowType);
        });
    }
}

PartBatchRenderer::~PartBatchRenderer()
{
    for (Row& row : m_rows)
        row.clear();
    for (auto& inputs : m_rowShapeInputs)
        inputs.clear();
    // Geometry goes before the buffers it points to, here and for the shape inputs above.
    m_instancedGeometry.clear();
    m_instancedBuffers.clear();
    m_shapeVertexBuffers.clear();
    m_shapeIndexBuffers.clear();
    m_instanceMaterial.reset();
    m_freeInstanceBuffers.clear();
    m_instanceBuffers.clear();
}

bool PartBatchRenderer::initCategories()
{
    for (Row& row : m_rows)
    {
        // Indexing with a new key is enough to create its empty list.
        for (std::int32_t category = 0; category < CategoryCount; ++category)
            row[category];
    }
    return true;
}

bool PartBatchRenderer::addRenderable(std::int32_t row, Renderable* renderable)
{
    if (!validRow(row) || renderable == nullptr)
        return false;
    // Other kinds are refused, and the false result tells the caller that nothing was filed.
    if (renderable->kind != Renderable::KindPart && renderable->kind != Renderable::KindDecal)
        return false;
    // A decal joins the row now open, whatever row was asked for: one added for row 1 while row 0
    // is open is drawn with row 0. With no row open it keeps its own.
    if (renderable->kind == Renderable::KindDecal && validRow(m_nOpenRow))
        row = m_nOpenRow;
    // The tag of the render input is the category; a renderable without an input goes to the
    // category of parts with their own geometry.
    const std::int32_t category =
        renderable->renderInput != nullptr ? static_cast<std::int32_t>(renderable->renderInput->batchingTag)
                                           : OwnGeometryCategory;
    m_rows[row][category].push_back(Entry{row, renderable});
    return true;
}

void PartBatchRenderer::preRender(std::int32_t row)
{
    if (!validRow(row))
        return;
    m_rows[row].clear();
    // The whole pool becomes free again, so buffers taken for earlier draws are reused instead of
    // new ones being made.
    m_freeInstanceBuffers = m_instanceBuffers;
    m_nOpenRow = row;
}

bool PartBatchRenderer::render(std::int32_t row)
{
    CPUTimerScope timing("PartBatchRenderer::render");
    if (!validRow(row))
        return false;
    // Closed before anything is drawn or any later return, so decals added from now on are no
    // longer drawn into this row.
    if (row == m_nOpenRow)
        m_nOpenRow = -1;
    // Row 0 alone can be instanced; the other rows, and row 0 with instancing off, go on to the
    // loop below.
    if (row == 0 && PartBatchSettings::ofRoot().instancing())
        return opaqueInstanceRender(0);
    if (m_rows[row].empty())
        return false;
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return false;
    for (std::int32_t category = 0; category < CategoryCount; ++category)
    {
        if (category == DecalCategory)
            renderer->enablePolygonOffset(DecalOffset, DecalOffset);
        renderCategory(row, category);
        // Switched off after each category, so the offset applies to the decals only and never
        // leaks into the next category.
        renderer->disablePolygonOffset();
    }
    return true;
}

bool PartBatchRenderer::opaqueInstanceRender(std::int32_t row)
{
    if (!validRow(row) || m_rows[row].empty())
        return false;
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return false;
    // Created at the first instanced draw and kept for later ones.
    if (!m_instanceMaterial)
        replaceInstanceMaterial(PartBatchSettings::ofRoot().qualityLevel);
    const SceneManager* scene = SceneManager::Instance();
    // Set on each call, since the material lives longer than a frame and the scene's depth texture
    // may have been replaced.
    m_instanceMaterial->setTexture(1, scene != nullptr ? scene->getShadowDepthTexture() : nullptr);
    // The categories below the decals are instanced. The decals follow after them, one by one and
    // with the depth offset.
    for (std::int32_t category = 0; category < DecalCategory; ++category)
    {
        // A lookup with find does not add empty lists to the row, as indexing would.
        const auto list = m_rows[row].find(category);
        if (list != m_rows[row].end() && !list->second.empty())
            renderInstanced(m_instanceMaterial.get(), list->second, category);
    }
    withDecalOffset(*renderer, [&] { renderCategory(row, DecalCategory); });
    return true;
}

// Clamps first, then rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. Without the clamps a
// value such as 1.5 would not fit in the byte.
std::uint8_t PartBatchRenderer::colorByte(float value)
{
    if (value >= 1.0f)
        return 255;
    if (value <= 0.0f)
        return 0;
    return static_cast<std::uint8_t>(value * 255.0f + 0.5f);
}

// Writes every field of the record, so nothing of the part that used this scratch slot before
// remains. A part without a node gets the identity matrix and a scale of 1.
void PartBatchRenderer::fillInstanceRecord(InstanceRecord& record, Renderable* renderable) const
{
    SceneNode* node = renderable->node;
    const Matrix4& world = node != nullptr ? node->getWorldMatrix() : Matrix4::IDENTITY;
    std::memcpy(record.worldRows, world.m, sizeof(record.worldRows));
    const Vector3 scale = node != nullptr ? node->getInstanceVector() : Vector3(1.0f, 1.0f, 1.0f);
    record.texcoordScale[0] = scale.x;
    record.texcoordScale[1] = scale.y;
    record.texcoordScale[2] = scale.z;
    const Material* material = renderable->getMaterial();
    const Color colour = material != nullptr ? material->color : Color(1.0f, 1.0f, 1.0f, 1.0f);
    // A part without a material is marked by index -1 and coloured white. The index is sent as a
    // float because its attribute is one.
    record.materialIndex = static_cast<float>(material != nullptr ? material->textureIndex : -1);
    record.color[0] = colorByte(colour.r);
    record.color[1] = colorByte(colour.g);
    record.color[2] = colorByte(colour.b);
    record.color[3] = colorByte(colour.a);
}

std::shared_ptr<GPUBuffer> PartBatchRenderer::takeInstanceBuffer()
{
    if (!m_freeInstanceBuffers.empty())
    {
        std::shared_ptr<GPUBuffer> buffer = m_freeInstanceBuffers.back();
        m_freeInstanceBuffers.pop_back();
        return buffer;
    }
    // There must be a current renderer at this point; renderInstanced has already returned without
    // one.
    Renderer* renderer = Renderer::current();
    std::shared_ptr<GPUBuffer> buffer(renderer->createInstanceBuffer(kInstanceBufferUsage, InstanceBufferSize));
    // Only the pool gets the new buffer. It enters the free list at the next preRender, once this
    // draw is done with it.
    if (buffer)
        m_instanceBuffers.push_back(buffer);
    return buffer;
}

// Draws one category in chunks of at most MaxInstances parts, all with the given material; only
// the record differs from part to part.
void PartBatchRenderer::renderInstanced(Material* material, const EntryList& list, std::int32_t category)
{
    Renderer* renderer = Renderer::current();
    const auto geometry = m_instancedGeometry.find(category);
    // Without a unit mesh the category has nothing to instance: it is skipped.
    if (renderer == nullptr || material == nullptr || geometry == m_instancedGeometry.end())
        return;
    if (!m_instanceRecords)
    {
        // aligned_alloc wants a whole number of alignments.
        constexpr std::size_t kAlignment = 32;
        // Rounds up to a multiple of 32: a size of 8400 would become 263 * 32 = 8416.
        constexpr std::size_t kBytes = (InstanceBufferSize + kAlignment - 1) / kAlignment * kAlignment;
        void* memory = std::aligned_alloc(kAlignment, kBytes);
        if (memory == nullptr)
            return;
        // Whole buffers are uploaded below, including records not yet filled, so the memory is
        // zeroed once at the start.
        std::memset(memory, 0, kBytes);
        m_instanceRecords.reset(static_cast<InstanceRecord*>(memory));
    }
    RenderInput* input = geometry->second.get();
    for (std::size_t first = 0; first < list.size(); first += MaxInstances)
    {
        const std::size_t count = std::min<std::size_t>(MaxInstances, list.size() - first);
        for (std::size_t i = 0; i < count; ++i)
            fillInstanceRecord(m_instanceRecords[i], list[first + i].renderable);
        std::shared_ptr<GPUBuffer> buffer = takeInstanceBuffer();
        if (!buffer)
            return;
        // The full size goes up even for a short chunk. Records past the count may be left from an
        // earlier chunk; instanceCount keeps them from being drawn.
        buffer->updateSubData(0, InstanceBufferSize, m_instanceRecords.get());
        input->instancing = true;
        input->instanceCount = static_cast<std::uint32_t>(count);
        input->instanceBuffer = buffer;
        m_fIsCube = category == 0 ? 1.0f : 0.0f;
        if (material->active())
            renderer->render(input, true, false);
    }
}

// Draws the parts of one category one by one, each with its own material. The geometry is the
// category's shared shape mesh where its buffers exist, and otherwise each renderable's own render
// input.
void PartBatchRenderer::renderCategory(std::int32_t row, std::int32_t category)
{
    if (!validRow(row))
        return;
    const EntryList& list = m_rows[row][category];
    if (list.empty())
        return;
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return;
    // One input for each row and category, made when first needed and kept. If creation fails the
    // slot stays null, the parts use their own geometry, and the next call tries again.
    std::unique_ptr<RenderInput>& shared = m_rowShapeInputs[row][category];
    if (!shared)
        shared.reset(createShapeRenderInput());
    RenderInput* sharedInput = shared.get();
    if (sharedInput != nullptr)
        sharedInput->instancing = false;
    const auto vertices = m_shapeVertexBuffers.find(category);
    const auto indices = m_shapeIndexBuffers.find(category);
    // Both buffers appear when updateShapeMesh has run for the category. From OwnGeometryCategory
    // upwards the renderable's own input is used in any case.
    const bool useShared = sharedInput != nullptr && category < OwnGeometryCategory &&
                           vertices != m_shapeVertexBuffers.end() && indices != m_shapeIndexBuffers.end();
    if (useShared)
    {
        sharedInput->setBuffers(vertices->second.get(), ShapeVertexSize, indices->second.get(), 2);
        // Every part draws the shared shape: its buffers and arrays are bound once for all.
        sharedInput->beginDrawRun();
    }
    static const float kUnitScale[3] = {1.0f, 1.0f, 1.0f};
    // Every part has a material of its own: the renderables and materials ahead are asked for
    // while this one draws, in place of a wait on memory at each activation.
    constexpr std::size_t kRenderableLead = 2;
    constexpr std::size_t kMaterialLead = 1;
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i + kRenderableLead < count)
            __builtin_prefetch(list[i + kRenderableLead].renderable);
        if (i + kMaterialLead < count)
        {
            if (const Material* ahead = list[i + kMaterialLead].renderable->getMaterial())
                ahead->prefetchForActive();
        }
        const Entry& entry = list[i];
        Material* material = entry.renderable->getMaterial();
        // Skips the part but stays in the loop, so that the draw run begun above still reaches its
        // end.
        if (material == nullptr)
            continue;
        // Set before the activation below, so that the decal is drawn with a scale of one.
        if (category == DecalCategory)
            material->modifyShaderParam("scale", SPT_VEC3, kUnitScale, 1, sizeof(kUnitScale));
        if (material->active())
            renderer->render(useShared ? sharedInput : entry.renderable->renderInput, true, false);
    }
    // Must pair with beginDrawRun, under the same condition.
    if (useShared)
        sharedInput->endDrawRun();
}

// The renderer keeps ownership; null means createMeshGeometry has not succeeded for this category.
RenderInput* PartBatchRenderer::getInstancedGeometry(std::int32_t category) const
{
    const auto found = m_instancedGeometry.find(category);
    return found != m_instancedGeometry.end() ? found->second.get() : nullptr;
}

// Null until renderCategory has first drawn parts of this category in this row, since that is
// where the input is made.
RenderInput* PartBatchRenderer::getShapeRenderInput(std::int32_t row, std::int32_t category) const
{
    if (!validRow(row))
        return nullptr;
    const auto found = m_rowShapeInputs[row].find(category);
    return found != m_rowShapeInputs[row].end() ? found->second.get() : nullptr;
}

// Null until updateShapeMesh has uploaded the category.
GPUBuffer* PartBatchRenderer::getShapeVertexBuffer(std::int32_t category) const
{
    const auto found = m_shapeVertexBuffers.find(category);
    return found != m_shapeVertexBuffers.end() ? found->second.get() : nullptr;
}

const std::vector<float>& PartBatchRenderer::getShapeVertexData(std::int32_t category)
{
    // Indexing adds an empty list for a category not seen before, which is why this getter is not
    // const.
    return m_shapeVertexData[category];
}
}
