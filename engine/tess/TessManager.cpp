/*
 * Creates, owns and destroys the renderables of the tess passes, together with their queues and
 * the index buffers they share. Each create method sets up an object, records it in the set of its
 * type and returns a raw pointer that the manager still owns. Single destruction first takes the
 * object out of its queues, while full teardown frees all renderables, then the queues, then the
 * index buffers. One mutex guards the tess, water and pure colour block sets; the other sets have
 * no lock here. The water normal texture and the tess base renderer are made on first request.
 */
#include "engine/tess/TessManager.h"

#include "engine/gizmo/GizmoRenderQueue.h"
#include "engine/gizmo/GizmoRenderables.h"
#include "engine/gizmo/GizmoTransformRenderQueue.h"
#include "engine/gizmo/GizmoTransformRenderQueue2.h"
#include "engine/log/Log.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/QuadIndices.h"
#include "engine/render/Renderer.h"
#include "engine/stream/Buffer.h"
#include "engine/tess/TessBaseRenderer.h"
#include "engine/tess/TessObject.h"
#include "engine/tess/TessPictureFactory.h"
#include "engine/tesspass/EnchantItemRenderQueue.h"
#include "engine/tesspass/EnchantSkinedRenderQueue.h"
#include "engine/tesspass/FontRenderQueue.h"
#include "engine/tesspass/FxRenderQueue.h"
#include "engine/tesspass/ItemRenderQueue.h"
#include "engine/tesspass/LineRenderQueue.h"
#include "engine/tesspass/PureColorBlockRenderable.h"
#include "engine/tesspass/PureColorBlockRenderer.h"
#include "engine/tesspass/SkinedRenderQueue.h"
#include "engine/tesspass/StandardRenderQueue.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/tesspass/TessRenderables.h"
#include "engine/tesspass/TessRenderQueue.h"
#include "engine/tesspass/WaterRenderQueue.h"
#include "engine/tesspass/WaterRenderable.h"
#include "engine/tesspass/WidgetRenderQueue.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <type_traits>
#include <vector>

namespace ZEPH
{
namespace
{
constexpr const char* kWaterNormalTexture = "water_normal.png";
constexpr std::uint32_t kWaterNormalUsage = 36;
constexpr std::uint32_t kFixedIndexUsage = 4;

// Returns null without a renderer. The wrapped buffer is given the vector's own memory, so the
// vector must stay alive and unchanged until the call returns.
GPUBuffer* makeFixedIndexBuffer(std::vector<std::uint16_t>& indices)
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return nullptr;
    Buffer wrapped;
    wrapped.wrap(static_cast<std::uint32_t>(indices.size() * sizeof(std::uint16_t)), indices.data());
    return renderer->createIndexBuffer(kFixedIndexUsage, wrapped);
}

// Returns its argument so that a create method can record and return in one expression, which is
// evaluated while a lock guard in that method is still held.
template <typename R, typename Set>
R* insert(Set& set, R* renderable)
{
    set.insert(renderable);
    return renderable;
}

template <typename Q, typename R>
void leaveQueue(Q* queue, R* renderable)
{
    // Slots are null before the queues are made and after deleteQueues, so renderables can be
    // destroyed at either time.
    if (queue != nullptr)
        queue->removeRenderable(renderable);
}

// Out of every queue that may hold it first (one queue, or each slot of a table): queued this
// frame, perhaps more than once or under a kind or level it had before, it would be drawn after
// it was freed.
template <typename R, typename Set, typename Queues>
void destroyOne(Set& set, R* renderable, Queues& queues)
{
    if (renderable == nullptr)
        return;
    // The branch is chosen at compile time because a range-based for would not compile for a
    // single queue pointer.
    if constexpr (std::is_array_v<Queues>)
        for (auto* queue : queues)
            leaveQueue(queue, renderable);
    else
        leaveQueue(queues, renderable);
    // Erased before the delete, so the set never holds a freed pointer.
    set.erase(renderable);
    renderable->destroy();
    delete renderable;
}

// Unlike destroyOne, this leaves the queues untouched. No queue may be drawn between this call and
// the deletion of the queues, which destroyRenderQueues and the destructor do straight afterwards.
template <typename Set>
void destroyAll(Set& set)
{
    for (auto* renderable : set)
    {
        renderable->destroy();
        delete renderable;
    }
    set.clear();
}

template <typename Set>
void shareIndices(Set& set, GPUBuffer* indices)
{
    for (auto* renderable : set)
        renderable->indexBuffer = indices;
}

// The same as shareIndices for the tess and water types, which take the buffer through a setter
// instead of a public field.
template <typename Set>
void shareSectionIndices(Set& set, GPUBuffer* indices)
{
    for (auto* renderable : set)
        renderable->setIndexBuffer(indices);
}

// Takes the array by reference, so the caller's slots become null and a second call deletes
// nothing.
template <typename Q, std::size_t N>
void deleteSlots(Q* (&slots)[N])
{
    for (Q*& slot : slots)
    {
        delete slot;
        slot = nullptr;
    }
}

template <typename Q>
void deleteSlot(Q*& slot)
{
    delete slot;
    slot = nullptr;
}

// The passes receive the address of the values, not a copy. Empty slots are skipped, so a queue
// made after this call needs another one.
template <typename Q, std::size_t N>
void shareFrameValues(Q* (&slots)[N], const TessFrameValues* values)
{
    for (Q* slot : slots)
        if (slot != nullptr)
            slot->setFrameValues(values);
}
}

TessManager::TessManager() = default;

// destroyRenderQueues does nothing unless the manager was initialised, yet renderables can be
// created before that, so the sets and queues are cleared here again. After a full teardown the
// sets are empty and the slots null, and the repeated calls have no effect.
TessManager::~TessManager()
{
    destroyRenderQueues();
    m_pTessBaseRenderer.reset();
    destroyRenderables();
    deleteQueues();
    deleteObjects(m_backgroundObjects);
    deleteObjects(m_overlayObjects);
    releaseTextureReference(m_pWaterNormalTexture);
}

TessRenderable* TessManager::createTessRenderable(Texture* texture, std::int32_t kind, std::uint8_t ownerFlag)
{
    auto* renderable = new TessRenderable();
    renderable->setOwnerFlag(ownerFlag);
    renderable->setMaxQuads(2048);
    // This may still be null if the shared buffers have not been made; shareQuadIndices fills it
    // in later for every renderable in the set.
    renderable->setIndexBuffer(m_pQuadIndexBuffer);
    renderable->setTexture(texture, kind);
    // Only the insertion needs the lock, since no other thread can reach the new object before it
    // is in the set.
    const std::lock_guard<std::mutex> guard(m_blockRenderablesLock);
    return insert(m_tessRenderables, renderable);
}

void TessManager::destroyTessRenderable(TessRenderable* renderable)
{
    // Held through the queue removal and the delete as well, so no other holder of the lock can
    // find the object half destroyed.
    const std::lock_guard<std::mutex> guard(m_blockRenderablesLock);
    destroyOne(m_tessRenderables, renderable, m_queues.tess);
}

WaterRenderable* TessManager::createWaterRenderable(std::int32_t kind, std::uint8_t ownerFlag)
{
    auto* renderable = new WaterRenderable();
    renderable->setOwnerFlag(ownerFlag);
    renderable->setMaxQuads(2048);
    renderable->setIndexBuffer(m_pQuadIndexBuffer);
    renderable->setKind(kind);
    // The kind also serves as the key.
    renderable->setKey(kind);
    const std::lock_guard<std::mutex> guard(m_blockRenderablesLock);
    return insert(m_waterRenderables, renderable);
}

void TessManager::destroyWaterRenderable(WaterRenderable* renderable)
{
    const std::lock_guard<std::mutex> guard(m_blockRenderablesLock);
    destroyOne(m_waterRenderables, renderable, m_queues.water);
}

// This set is changed without the lock, so creation must not overlap with other uses of it on
// another thread.
SkinedRenderable* TessManager::createSkinedRenderable(Texture* texture, std::int32_t kind)
{
    auto* renderable = new SkinedRenderable();
    // Derived once from the kind given at creation; a later change of kind has to update it
    // separately.
    renderable->enchanted = SkinedRenderable::isEnchantedKind(kind) ? 1 : 0;
    renderable->setMaxQuads(1024);
    renderable->indexBuffer = m_pQuadIndexBuffer;
    renderable->setTexture(texture, kind);
    return insert(m_skinedRenderables, renderable);
}

ItemRenderMesh* TessManager::createItemRenderMesh()
{
    auto* mesh = new ItemRenderMesh();
    // Sized to the number of quads the shared index buffer covers, the most that one draw through
    // it can address.
    mesh->setMaxQuads(QuadIndexQuads);
    mesh->indexBuffer = m_pQuadIndexBuffer;
    return insert(m_itemRenderMeshes, mesh);
}

FxRenderable* TessManager::createFxRenderable(Texture* texture, std::int32_t kind)
{
    auto* renderable = new FxRenderable();
    renderable->setMaxQuads(2048);
    renderable->indexBuffer = m_pQuadIndexBuffer;
    renderable->setTexture(texture, kind);
    return insert(m_fxRenderables, renderable);
}

void TessManager::destroyFxRenderable(FxRenderable* renderable)
{
    destroyOne(m_fxRenderables, renderable, m_queues.fx);
}

// Gets no shared index buffer, and shareQuadIndices leaves the line set out too.
LineRenderable* TessManager::createLineRenderable(std::int32_t kind)
{
    auto* renderable = new LineRenderable();
    renderable->kind = kind;
    renderable->setMaxQuads(1024);
    return insert(m_lineRenderables, renderable);
}

void TessManager::destroyLineRenderable(LineRenderable* renderable)
{
    destroyOne(m_lineRenderables, renderable, m_queues.line);
}

StandardRenderable* TessManager::createStandardRenderable(Texture* texture, std::int32_t kind)
{
    auto* renderable = new StandardRenderable();
    renderable->setMaxQuads(256);
    renderable->indexBuffer = m_pQuadIndexBuffer;
    renderable->setTexture(texture, kind);
    return insert(m_standardRenderables, renderable);
}

void TessManager::destroyStandardRenderable(StandardRenderable* renderable)
{
    destroyOne(m_standardRenderables, renderable, m_queues.standard);
}

FontRenderable* TessManager::createFontRenderable()
{
    auto* renderable = new FontRenderable();
    renderable->setMaxQuads(2048);
    renderable->indexBuffer = m_pQuadIndexBuffer;
    return insert(m_fontRenderables, renderable);
}

void TessManager::destroyFontRenderable(FontRenderable* renderable)
{
    destroyOne(m_fontRenderables, renderable, m_queues.font);
}

WidgetRenderable* TessManager::createWidgetRenderable()
{
    auto* renderable = new WidgetRenderable();
    renderable->setMaxQuads(2048);
    renderable->indexBuffer = m_pQuadIndexBuffer;
    return insert(m_widgetRenderables, renderable);
}

void TessManager::destroyWidgetRenderable(WidgetRenderable* renderable)
{
    destroyOne(m_widgetRenderables, renderable, m_queues.widget);
}

GizmoRenderable* TessManager::createGizmoRenderable()
{
    auto* renderable = new GizmoRenderable();
    renderable->setMaxQuads(2048);
    renderable->indexBuffer = m_pQuadIndexBuffer;
    return insert(m_gizmoRenderables, renderable);
}

void TessManager::destroyGizmoRenderable(GizmoRenderable* renderable)
{
    destroyOne(m_gizmoRenderables, renderable, m_queues.gizmo);
}

PureColorBlockRenderable* TessManager::createPureColorBlockRenderable()
{
    auto* renderable = new PureColorBlockRenderable();
    renderable->setMaxQuads(256);
    // The polygon is opened before the object enters the set, so other holders of the lock see it
    // only in its started state.
    renderable->beginPolygon();
    const std::lock_guard<std::mutex> guard(m_blockRenderablesLock);
    return insert(m_pureColorBlockRenderables, renderable);
}

void TessManager::destroyPureColorBlockRenderable(PureColorBlockRenderable* renderable)
{
    const std::lock_guard<std::mutex> guard(m_blockRenderablesLock);
    destroyOne(m_pureColorBlockRenderables, renderable, m_queues.pureColorBlock);
}

// Builds the three fixed index lists once for all renderables. The member pointers are
// overwritten, so earlier buffers must already have been deleted through destroyRenderQueues.
void TessManager::makeSharedIndexBuffers()
{
    // Two triangles share the diagonal from corner 0 to corner 2 and wind the same way.
    static constexpr std::uint16_t kTriangles[] = {0, 2, 1, 0, 3, 2};
    // Four edges close the outline of a quad, which takes 8 indices where the triangles take 6.
    static constexpr std::uint16_t kLines[] = {0, 1, 1, 2, 2, 3, 3, 0};
    std::vector<std::uint16_t> triangles = repeatQuadPattern(QuadIndexQuads, kTriangles);
    std::vector<std::uint16_t> lines = repeatQuadPattern(QuadLineIndexQuads, kLines);
    std::vector<std::uint16_t> fan;
    fan.reserve(std::size_t(FanTriangles) * 3);
    // Every triangle starts at vertex 0: k = 0 gives 0, 1, 2 and k = 1 gives 0, 2, 3, so n
    // triangles use n + 2 vertices. FanTriangles may be at most 65534, or the last index would
    // wrap in 16 bits.
    for (std::uint16_t k = 0; k < FanTriangles; ++k)
        fan.insert(fan.end(), {0, std::uint16_t(k + 1), std::uint16_t(k + 2)});
    m_pQuadIndexBuffer = makeFixedIndexBuffer(triangles);
    m_pQuadLineIndexBuffer = makeFixedIndexBuffer(lines);
    m_pFanIndexBuffer = makeFixedIndexBuffer(fan);
    // Reaches renderables created before the buffers existed, which still hold a null pointer.
    shareQuadIndices();
}

void TessManager::shareFrameValuesWithPasses()
{
    shareFrameValues(m_queues.skined, &m_frameValues);
    shareFrameValues(m_queues.item, &m_frameValues);
    shareFrameValues(m_queues.fx, &m_frameValues);
    shareFrameValues(m_queues.standard, &m_frameValues);
    shareFrameValues(m_queues.line, &m_frameValues);
    shareFrameValues(m_queues.font, &m_frameValues);
    // The single queues have different types, so they are gathered as base pointers in a local
    // array to fit the same helper. Null entries are passed over there.
    TessPassBase* singles[] = {m_queues.enchantItem, m_queues.enchantSkined, m_queues.widget, m_queues.gizmo,
                               m_queues.transparentGizmo, m_queues.pureColorBlock, m_queues.gizmoTransform};
    shareFrameValues(singles, &m_frameValues);
}

// Made on the first call and kept; the caller gets a borrowed pointer that is valid until the
// manager is destroyed.
TessBaseRenderer* TessManager::getTessBaseRenderer()
{
    if (!m_pTessBaseRenderer)
        m_pTessBaseRenderer = std::make_unique<TessBaseRenderer>(*this);
    return m_pTessBaseRenderer.get();
}

void TessManager::shareQuadIndices()
{
    {
        // The inner block ends the lock before the remaining sets, which it does not guard.
        const std::lock_guard<std::mutex> guard(m_blockRenderablesLock);
        shareSectionIndices(m_tessRenderables, m_pQuadIndexBuffer);
        shareSectionIndices(m_waterRenderables, m_pQuadIndexBuffer);
    }
    shareIndices(m_skinedRenderables, m_pQuadIndexBuffer);
    shareIndices(m_itemRenderMeshes, m_pQuadIndexBuffer);
    shareIndices(m_fxRenderables, m_pQuadIndexBuffer);
    shareIndices(m_standardRenderables, m_pQuadIndexBuffer);
    shareIndices(m_fontRenderables, m_pQuadIndexBuffer);
    shareIndices(m_widgetRenderables, m_pQuadIndexBuffer);
    shareIndices(m_gizmoRenderables, m_pQuadIndexBuffer);
}

void TessManager::destroyRenderQueues()
{
    if (!m_bInitialised)
        return;
    // The renderables hold raw pointers to the shared index buffers, so they go before the buffers
    // do.
    destroyRenderables();
    deleteQueues();
    delete m_pQuadIndexBuffer;
    delete m_pQuadLineIndexBuffer;
    delete m_pFanIndexBuffer;
    // Renderables created after this point take null instead of a deleted buffer.
    m_pQuadIndexBuffer = m_pQuadLineIndexBuffer = m_pFanIndexBuffer = nullptr;
    m_bInitialised = false;
}

void TessManager::destroyRenderables()
{
    {
        const std::lock_guard<std::mutex> guard(m_blockRenderablesLock);
        destroyAll(m_tessRenderables);
        destroyAll(m_waterRenderables);
        destroyAll(m_pureColorBlockRenderables);
    }
    destroyAll(m_skinedRenderables);
    destroyAll(m_itemRenderMeshes);
    destroyAll(m_fxRenderables);
    destroyAll(m_lineRenderables);
    destroyAll(m_standardRenderables);
    destroyAll(m_fontRenderables);
    destroyAll(m_widgetRenderables);
    destroyAll(m_gizmoRenderables);
}

void TessManager::deleteQueues()
{
    deleteSlots(m_queues.tess);
    deleteSlots(m_queues.water);
    deleteSlots(m_queues.skined);
    deleteSlots(m_queues.item);
    deleteSlots(m_queues.fx);
    deleteSlots(m_queues.standard);
    deleteSlots(m_queues.line);
    deleteSlots(m_queues.font);
    deleteSlot(m_queues.enchantItem);
    deleteSlot(m_queues.enchantSkined);
    deleteSlot(m_queues.widget);
    deleteSlot(m_queues.gizmo);
    deleteSlot(m_queues.transparentGizmo);
    deleteSlot(m_queues.pureColorBlock);
    deleteSlot(m_queues.pictureFactory);
    deleteSlot(m_queues.gizmoTransform);
}

// Loads the texture on first use and returns the cached pointer afterwards. After a failure it
// returns null for one second before trying again: a failure at 10.0 s blocks calls until 11.0 s,
// when the next one loads again. Callers must accept null.
Texture* TessManager::getWaterNormalTexture()
{
    if (m_pWaterNormalTexture != nullptr)
        return m_pWaterNormalTexture;
    // A steady clock keeps the waiting time right even when the system time is changed.
    const auto now = std::chrono::steady_clock::now();
    if (m_lastWaterNormalFailure && now - *m_lastWaterNormalFailure < std::chrono::seconds(1))
        return nullptr;
    TextureManager* textures = TextureManager::Instance();
    // A missing manager is not recorded as a failure, so the next call tries again without
    // waiting.
    if (textures == nullptr)
        return nullptr;
    m_pWaterNormalTexture = textures->createTexture(kWaterNormalTexture, kWaterNormalUsage, Texture::LT_RESOURCE,
                                                    false, false);
    if (m_pWaterNormalTexture != nullptr && m_pWaterNormalTexture->load())
    {
        m_lastWaterNormalFailure.reset();
        return m_pWaterNormalTexture;
    }
    // The cached pointer has to be null again after a failure, because the test at the top returns
    // whatever it holds.
    releaseTextureReference(m_pWaterNormalTexture);
    m_lastWaterNormalFailure = now;
    // Water is left out until it loads; one message is enough.
    if (!m_bWaterNormalFailureLogged)
    {
        m_bWaterNormalFailureLogged = true;
        ZEPH_LOG_ERROR("get water_normal.png WaterNormalTexture failed !!");
    }
    return nullptr;
}

void TessManager::setWaveOffsets(float first, float second)
{
    m_waveParams[0] = first;
    m_waveParams[1] = second;
}

// The list owns its objects, so pointers to them kept elsewhere are invalid after this.
void TessManager::deleteObjects(ObjectList& objects)
{
    for (TessObject* object : objects)
        delete object;
    objects.clear();
}

// Deletes the object only if the list holds it; an unknown or null pointer is merely compared and
// gives false.
bool TessManager::removeObject(ObjectList& objects, TessObject* object)
{
    for (auto it = objects.begin(); it != objects.end(); ++it)
    {
        if (*it != object)
            continue;
        delete object;
        // The erase invalidates the iterator, so the method returns at once instead of continuing
        // the loop.
        objects.erase(it);
        return true;
    }
    return false;
}

void TessManager::destroyBackgroundObject(TessObject* object)
{
    // The result is dropped: an object that belongs to the overlay list, or was removed earlier,
    // is left alone without notice.
    removeObject(m_backgroundObjects, object);
}

void TessManager::destroyOverlayObject(TessObject* object)
{
    removeObject(m_overlayObjects, object);
}
}
