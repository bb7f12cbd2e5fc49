/*
 * Queues GUI geometry and tasks as records, sorts them into batches and draws the geometry through
 * one shared vertex buffer. A record points at its textures and material uncounted, so the draw
 * list takes references before the record is appended and keeps them until it is cleared at the
 * end of the flush. The clip is decided while queueing, so it has to be set before the records it
 * is meant for. Batching copies vertices under a key, and drawing walks the batch map in key
 * order.
 */
#include "engine/guirender/GUIRenderManager.h"

#include "engine/debug/CPUTimerScope.h"
#include "engine/guirender/GUIColourPacker.h"
#include "engine/gui/GUISystem.h"
#include "engine/log/Log.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <tuple>
#include <utility>

namespace ZEPH
{
namespace
{
// A reference of its own on a material a record points at: a raw pointer makes a Ref that
// adopts one.
Ref<Material> countedMaterial(Material* material)
{
    if (material != nullptr)
        material->addRef();
    return Ref<Material>(material);
}

constexpr const char* kTooManyVertices = "Too many vertices in a single GUI batch!";

bool hasArea(const Rect& rect) { return rect.getWidth() != 0.0f && rect.getHeight() != 0.0f; }

// Half away from zero, the fraction dropped.
std::int32_t roundedPixel(float value)
{
    return static_cast<std::int32_t>(value > 0.0f ? value + 0.5f : value - 0.5f);
}

// A window may lie, or reach, far outside any target (a script places it anywhere): an edge is
// held to 2^24 pixels each way, whole in floats and far inside the scissor's integers, and a
// not-a-number edge is 0.
float heldPixelEdge(float value)
{
    // Two held edges differ by at most 2^25, so a width taken from them fits a 32-bit integer too.
    constexpr float Far = 16777216.0f;
    return value != value ? 0.0f : std::clamp(value, -Far, Far);
}

}

GUIRenderManager::HeldTexture::HeldTexture(Texture* texture) : m_pTexture(texture)
{
    if (m_pTexture != nullptr)
        m_pTexture->addRef();
}

GUIRenderManager::HeldTexture::HeldTexture(HeldTexture&& other) noexcept
    : m_pTexture(std::exchange(other.m_pTexture, nullptr))
{
}

GUIRenderManager::HeldTexture& GUIRenderManager::HeldTexture::operator=(HeldTexture&& other) noexcept
{
    // The texture held until now passes to other and is given back when that is destroyed, not
    // here.
    std::swap(m_pTexture, other.m_pTexture);
    return *this;
}

GUIRenderManager::HeldTexture::~HeldTexture()
{
    TextureManager::giveBack(std::exchange(m_pTexture, nullptr));
}

bool GUIRenderManager::BatchKey::operator<(const BatchKey& other) const
{
    // Built-in < promises no order between unrelated pointers; std::less does, and the map needs
    // one.
    const std::less<const void*> before;
    if (level != other.level)
        return level < other.level;
    // False sorts first: within one level geometry draws before tasks, and quads before triangle
    // lists.
    if (isCustomRenderTask != other.isCustomRenderTask)
        return isCustomRenderTask < other.isCustomRenderTask;
    if (isCustomTriangles != other.isCustomTriangles)
        return isCustomTriangles < other.isCustomTriangles;
    // Address order can change from run to run. The overlap batching can bear that, because boxes
    // in different batches of one level do not touch.
    if (material.get() != other.material.get())
        return before(material.get(), other.material.get());
    if (texture0 != other.texture0)
        return before(texture0, other.texture0);
    if (texture1 != other.texture1)
        return before(texture1, other.texture1);
    return std::tie(clipRect.left, clipRect.top, clipRect.right, clipRect.bottom) <
           std::tie(other.clipRect.left, other.clipRect.top, other.clipRect.right, other.clipRect.bottom);
}

bool GUIRenderManager::BatchKey::operator==(const BatchKey& other) const
{
    return level == other.level && isCustomRenderTask == other.isCustomRenderTask &&
           isCustomTriangles == other.isCustomTriangles && material == other.material && texture0 == other.texture0 &&
           texture1 == other.texture1 && clipRect == other.clipRect;
}

void GUIRenderManager::DrawList::holdTexture(Texture* texture)
{
    if (texture == nullptr)
        return;
    // The last two: a masked image alternates its image and its mask.
    const std::size_t count = heldTextures.size();
    if ((count > 0 && heldTextures[count - 1].get() == texture) ||
        (count > 1 && heldTextures[count - 2].get() == texture))
        return;
    // A texture last used further back gets a second entry with its own reference: A, B, A, B, C,
    // A leaves A, B, C, A.
    heldTextures.emplace_back(texture);
}

void GUIRenderManager::DrawList::holdMaterial(const Ref<Material>& material)
{
    // The last two: text and backgrounds alternate theirs.
    const std::size_t count = heldMaterials.size();
    if ((count > 0 && heldMaterials[count - 1] == material) || (count > 1 && heldMaterials[count - 2] == material))
        return;
    heldMaterials.push_back(material);
}

void GUIRenderManager::DrawList::clear()
{
    // Batches and records carry bare texture pointers, so they go before the references that keep
    // those textures alive. The vectors keep their capacity for later records; the map frees its
    // batches with their vertices.
    batches.clear();
    records.clear();
    heldTextures.clear();
    heldMaterials.clear();
    tasks.clear();
    triangleLists.clear();
    quadLooks.clear();
}

void GUIRenderManager::SetIrregularRendererFactory(std::function<void()> create)
{
    s_createIrregularRenderer = std::move(create);
}

void GUIRenderManager::SetScreenSize(std::int32_t width, std::int32_t height)
{
    m_nScreenWidth = width;
    m_nScreenHeight = height;
    SetupCameras();
}

void GUIRenderManager::GetScreenSize(float& width, float& height) const
{
    width = static_cast<float>(m_nScreenWidth);
    height = static_cast<float>(m_nScreenHeight);
}

void GUIRenderManager::SetClipRect(const Rect& rect)
{
    m_clipRect = rect;
    m_bClipEnabled = true;
}

bool GUIRenderManager::isNewUIOn()
{
    const Root* root = Root::Instance();
    return root != nullptr && root->isNewUI();
}

// The return value says whether to queue the geometry, clip which rectangle it carries, zero for
// none. With the new UI nothing is rejected here. Otherwise, under a clip of 0..100 each way,
// bounds of 10..50 carry none, bounds of 80..120 carry the whole 0..100, and bounds that share no
// area with it are rejected.
bool GUIRenderManager::decideClip(const Vector3& corner0, const Vector3& corner1, const Vector3& corner2,
                                  const Vector3& corner3, Rect& clip) const
{
    clip = Rect();
    if (!m_bClipEnabled)
        return true;
    if (isNewUIOn())
    {
        clip = m_clipRect;
        return true;
    }
    Rect bounds(corner0.x, corner0.y, corner0.x, corner0.y);
    for (const Vector3* corner : {&corner0, &corner1, &corner2, &corner3})
    {
        bounds.left = std::min(bounds.left, corner->x);
        bounds.top = std::min(bounds.top, corner->y);
        bounds.right = std::max(bounds.right, corner->x);
        bounds.bottom = std::max(bounds.bottom, corner->y);
    }
    const Rect visible = Rect::intersect(bounds, m_clipRect);
    if (!hasArea(visible))
        return false;
    // The whole clip is kept, not the visible part, so that records cut by one clip have equal
    // clips and can share a batch in the overlap batching.
    if (visible != bounds)
        clip = m_clipRect;
    return true;
}

void GUIRenderManager::AddTriangles(const Vector3& corner0, const Vector3& corner1, const Vector3& corner2,
                                    const Vector3& corner3, Vertices& vertices, Texture* texture0,
                                    Texture* texture1, const Ref<Material>& material)
{
    // Taken over also when nothing is queued, so the caller's list is always left empty.
    Vertices taken = std::move(vertices);
    vertices.clear();
    // An empty list would be written as a quad of the record's unset coordinates.
    if (taken.empty())
        return;
    Rect clip;
    // Has to come before the record is made: it takes the references that the record's bare
    // pointers rely on.
    if (!admitGeometry(corner0, corner1, corner2, corner3, texture0, texture1, material, clip))
        return;
    DrawInfo& record = m_front.records.emplace_back();
    record.corners[0] = corner0;
    record.corners[1] = corner1;
    record.corners[2] = corner2;
    record.corners[3] = corner3;
    record.clipRect = clip;
    record.texture0 = DrawnTexture(texture0);
    record.texture1 = DrawnTexture(texture1);
    record.material = DrawnMaterial(material.get());
    record.isCustomRenderTask = false;
    record.isCustomTriangles = true;
    // Read before the push, so it is the place the vertices are about to take: 2 when two lists
    // are there.
    record.extra = static_cast<std::uint32_t>(m_front.triangleLists.size());
    m_front.triangleLists.push_back(std::move(taken));
}

void GUIRenderManager::AddCustomRenderTask(const Rect& rect, Task task)
{
    // An empty std::function would throw when the batch calls it.
    if (!task)
        return;
    // Without the switch the position of rect is ignored and the clip covers at least the screen:
    // 300 by 200 on a 1280 by 720 screen gives 0, 0, 1280, 720.
    Rect clip = m_bClipCustomRenderTaskByWindowSize
                    ? rect
                    : Rect(0.0f, 0.0f, std::max(rect.getWidth(), static_cast<float>(m_nScreenWidth)),
                           std::max(rect.getHeight(), static_cast<float>(m_nScreenHeight)));
    if (m_bClipEnabled)
    {
        clip = Rect::intersect(clip, m_clipRect);
        if (!hasArea(clip))
            return;
    }
    // Texture and material stay null, so in sequential batching neighbouring tasks share a batch
    // whenever their clips are equal.
    DrawInfo& record = m_front.records.emplace_back();
    record.clipRect = clip;
    record.isCustomRenderTask = true;
    record.isCustomTriangles = false;
    record.extra = static_cast<std::uint32_t>(m_front.tasks.size());
    m_front.tasks.push_back(std::move(task));
}

void GUIRenderManager::AddQuadToBatch(const DrawList& list, Batch& batch, const DrawInfo& record)
{
    if (batch.key.isCustomRenderTask)
    {
        batch.tasks.push_back(list.taskOf(record));
        return;
    }
    const Vertices& vertices = list.verticesOf(record);
    const std::size_t adding = vertices.empty() ? 4 : vertices.size();
    // A record goes in whole or not at all. 6000 quads make exactly 24000 vertices and are
    // accepted; one more is dropped, while the batch keeps what it has.
    if (batch.vertices.size() + adding > MaxBatchVertices)
    {
        ZEPH_LOG_ERROR("%s", kTooManyVertices);
        reportError("%s", kTooManyVertices);
        return;
    }
    if (!vertices.empty())
    {
        batch.vertices.insert(batch.vertices.end(), vertices.begin(), vertices.end());
        return;
    }
    batch.vertices.resize(batch.vertices.size() + 4);
    GUIVertexDeclaration* out = &batch.vertices[batch.vertices.size() - 4];
    if (record.extra == DrawInfo::NoLooks)
        GUIVertexDeclaration::writePlainQuad(out, record.corners, record.uvRect, record.colour);
    else
        GUIVertexDeclaration::writeQuad(out, record.corners, record.uvRect, list.coloursOf(record),
                                        list.brightnessOf(record));
}

// Compared with the newest batch only, not an older one, so that drawing keeps submission order:
// textures A, A, B, A make three batches.
bool GUIRenderManager::continuesBatch(const DrawInfo& record, const BatchKey& key)
{
    const bool hasTask = record.isCustomRenderTask;
    return record.texture0.get() == key.texture0 && hasTask == key.isCustomRenderTask &&
           record.material == key.material && record.texture1.get() == key.texture1 &&
           record.isCustomTriangles == key.isCustomTriangles && (!hasTask || record.clipRect == key.clipRect);
}

GUIRenderManager::BatchKey GUIRenderManager::keyOf(const DrawInfo& record, std::uint16_t level)
{
    BatchKey key;
    key.level = level;
    key.isCustomRenderTask = record.isCustomRenderTask;
    key.isCustomTriangles = record.isCustomTriangles;
    key.material = countedMaterial(record.material.get());
    // Textures stay uncounted in the key and rely on the list's held references, so a key must not
    // outlive its list's contents.
    key.texture0 = record.texture0.get();
    key.texture1 = record.texture1.get();
    key.clipRect = record.clipRect;
    return key;
}

void GUIRenderManager::GenerateBatches(DrawList& list)
{
    CPUTimerScope scope("GenerateBatches");
    // Batches of an earlier run stay in the map; those not rebuilt below remain unready and
    // RenderBatches passes over them.
    for (auto& entry : list.batches)
        entry.second.ready = false;
    BatchKey current;
    Batch* batch = nullptr;
    const std::size_t count = list.records.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        const DrawInfo& record = list.records[i];
        if (batch == nullptr || !continuesBatch(record, current))
        {
            // The first batch gets level 1, the next 2. Since keys sort by level first, walking
            // the map gives submission order.
            current = keyOf(record, static_cast<std::uint16_t>(current.level + 1));
            batch = &list.batches[current];
            // A batch found again from an earlier batching of the list starts over.
            batch->vertices.clear();
            batch->tasks.clear();
            batch->key = current;
            batch->ready = true;
            // Room for the records this batch takes, found ahead, so that appending never
            // reallocates and no batch holds room for the rest of the list.
            std::size_t wanted = 0;
            for (std::size_t j = i; j < count && wanted < MaxBatchVertices && continuesBatch(list.records[j], current);
                 ++j)
            {
                const Vertices& vertices = list.verticesOf(list.records[j]);
                wanted += vertices.empty() ? 4 : vertices.size();
            }
            // The last triangle list can overshoot: 23990 and 30 more make 24020, held to 24000
            // because appending stops there too. Task batches have no vertices.
            if (!current.isCustomRenderTask)
                batch->vertices.reserve(std::min<std::size_t>(wanted, MaxBatchVertices));
        }
        AddQuadToBatch(list, *batch, record);
    }
}

void GUIRenderManager::scissorToClip(const Rect& clip) const
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return;
    // The clip is in logic units; the scissor box is in pixels of the drawn area.
    Rect screen = clip;
    // With the new UI, or before a GUI system exists, the clip is taken as pixels unchanged.
    if (!isNewUIOn())
    {
        if (const GUISystem* gui = GUISystem::Instance())
            gui->LogicRectToScreenRect(clip, screen);
    }
    screen = Rect(heldPixelEdge(screen.left), heldPixelEdge(screen.top), heldPixelEdge(screen.right),
                  heldPixelEdge(screen.bottom));
    // A reversed rectangle has a negative extent, which the unsigned cast below would turn into a
    // huge one.
    const std::int32_t width = std::max(roundedPixel(screen.getWidth()), 0);
    const std::int32_t height = std::max(roundedPixel(screen.getHeight()), 0);
    renderer->scissor(roundedPixel(screen.left), roundedPixel(screen.top), static_cast<std::uint32_t>(width),
                      static_cast<std::uint32_t>(height));
}

void GUIRenderManager::drawGeometry(const BatchKey& key, const Vertices& vertices, bool asTriangleList)
{
    Renderer* renderer = Renderer::current();
    Material* material = key.material.get();
    if (renderer == nullptr || m_pVertexBuffer == nullptr || m_pRenderInput == nullptr || material == nullptr)
        return;
    const auto count = static_cast<std::uint32_t>(vertices.size());
    const Buffer bytes(count * GUIVertexDeclaration::Stride,
                       const_cast<GUIVertexDeclaration*>(vertices.data()), false);
    // Each batch overwrites the last from the start of the buffer, so it has to be drawn before
    // the next upload.
    m_pVertexBuffer->updateData(0, bytes);
    RenderInput& input = *m_pRenderInput;
    // The input is shared, and a triangle list sets no index buffer: one left by a quad batch
    // would still be in it.
    input.clearBuffers();
    input.setVertexBuffer(m_pVertexBuffer.get(), GUIVertexDeclaration::Stride);
    input.topology = RenderInput::TriangleList;
    if (!asTriangleList)
    {
        input.setIndexBufferPointer(m_pIndexBuffer.get());
        input.indexStride = 2;
        // 40 vertices are 10 quads and 60 indices. The division drops an incomplete quad, and the
        // limit keeps the count within the 36000 indices of a full batch.
        input.indexCount = std::min(6 * (count / 4), IndexCount);
    }
    input.referenceShaderProgram = material->getShaderProgram();
    if (!material->active())
        return;
    // Each texture takes its unit's sampler: the mask too, which would otherwise keep whatever
    // filtering and wrapping it was made with.
    Texture* const textures[2] = {key.texture0, key.texture1};
    for (std::int32_t unit = 0; unit < 2; ++unit)
    {
        Texture* texture = textures[unit];
        if (texture == nullptr)
            continue;
        const std::shared_ptr<SamplerState>& sampler = material->getSamplerState(unit);
        if (sampler && texture->getSamplerState() != sampler)
            texture->setSamplerState(sampler, unit);
        renderer->bindTexture(unit, texture->getType(), texture->getDeviceName());
    }
    renderer->render(&input, true, false);
}

void GUIRenderManager::RenderBatches(DrawList& list)
{
    Renderer* renderer = Renderer::current();
    if (list.batches.empty() || renderer == nullptr)
        return;
    CPUTimerScope scope("Render");
    Rect lastClip;
    for (auto& [key, batch] : list.batches)
    {
        if (!batch.ready)
            continue;
        const std::size_t least = key.isCustomTriangles ? 3 : 4;
        // Reached, for instance, when the vertex limit refused a batch's only record, or when its
        // one triangle list has under three vertices.
        if (!key.isCustomRenderTask && batch.vertices.size() < least)
        {
            reportError("Impossible to run this line. isCustomRenderTask:%d, isCustomTriangles:%d, vertices size:%d", 0,
                        key.isCustomTriangles ? 1 : 0, static_cast<int>(batch.vertices.size()));
            continue;
        }
        if (key.clipRect != lastClip)
        {
            lastClip = key.clipRect;
            if (!hasArea(lastClip))
                renderer->endScissor();
        }
        if (key.isCustomRenderTask)
        {
            scissorToClip(key.clipRect);
            for (const Task& task : batch.tasks)
                task();
            // Ended at once, so that geometry in the next batch is not cut by a task's clip.
            renderer->endScissor();
            continue;
        }
        drawGeometry(key, batch.vertices, key.isCustomTriangles);
    }
    renderer->endScissor();
}

void GUIRenderManager::Render(std::int32_t mode)
{
    const char* label = mode == Render_Immediate ? "GUIRenderManager::Render_Immediate"
                        : mode == Render_Delayed ? "GUIRenderManager::Render_Delayed"
                                                 : "GUIRenderManager::Render_Unknown";
    CPUTimerScope scope(label);
    // Refers to m_front itself, not to the contents it has now: after a delayed hand-over has
    // exchanged the lists, it empties the batches just drawn, not those the worker is building.
    ListEmptier emptier(m_front);
    if (mode == Render_Delayed)
        handOverToRenderThread();
    else
        GenerateBatches(m_front);
    RenderBatches(m_front);
}
}
