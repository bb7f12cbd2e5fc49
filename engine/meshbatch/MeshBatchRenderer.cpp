/*
 * Builds, refreshes and tears down the atlas pages of each batch kind. initialize turns the render
 * settings into per-kind flags, page counts and texture sizes; initBatchType creates a kind's
 * pages from them, and updateRenderQueues then refreshes the slots' shadow input and entities.
 * Teardown drops pending textures first, then what the slots own, then the pages that contain the
 * slots. Pending textures and pages have separate locks, which the teardown code takes one after
 * the other, not nested.
 */
#include "engine/meshbatch/MeshBatchRenderer.h"

#include "engine/debug/CPUTimerScope.h"
#include "engine/log/Log.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/util/StringUtil.h"

#include <mutex>
#include <shared_mutex>

namespace ZEPH
{
const char* const MeshBatchRenderer::TextureKindNames[TextureKindCount] = {"Diffuse", "Mask", "Normal", "Ambient",
                                                                          "Specular"};

// The newest renderer takes over s_pInstance, both sinks and the hooks from any earlier one, which
// is why the destructor checks ownership before clearing each of them.
MeshBatchRenderer::MeshBatchRenderer()
{
    s_pInstance = this;
    BatchSubTexSink::install(this);
    StaticBatchTarget::install(this);
    installDrawHooks();
}

MeshBatchRenderer::~MeshBatchRenderer()
{
    // The hooks go before destroy, so that no draw call can reach slots that are being freed. If a
    // later renderer has replaced this one, the hooks are its own and stay.
    if (s_pInstance == this)
        removeDrawHooks();
    destroy();
    if (StaticBatchTarget::current() == this)
        StaticBatchTarget::install(nullptr);
    if (BatchSubTexSink::current() == this)
        BatchSubTexSink::install(nullptr);
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

bool MeshBatchRenderer::initialize()
{
    const Root* root = Root::Instance();
    // Without a Root the mesh-part setting counts as off, which leaves every kind disabled with no
    // pages.
    const bool meshPart = root != nullptr && root->getRenderSettings().world().meshPartBatch;
    ZEPH_LOG_WARNING("MeshBatchRenderer::meshPart %d", meshPart ? 1 : 0);
    // These three arrays are indexed by the BatchType value. With mesh parts on, kinds 3 to 6 are
    // enabled and get 3, 1, 1 and 3 pages; kind 4 alone uses a 1024 texture instead of 2048.
    m_enabled = {false, false, false, meshPart, meshPart, meshPart, meshPart, false};
    m_pageCount = meshPart ? std::array<std::int32_t, KindCount>{0, 0, 0, 3, 1, 1, 3, 0}
                           : std::array<std::int32_t, KindCount>{};
    m_bigTextureSize = {2048, 2048, 2048, 2048, 1024, 2048, 2048, 2048};
    m_bNoTransparentPartBatch = false;
    m_bDownscaleLargeSubTex = true;
    if (root != nullptr)
    {
        m_nSubTexHalfSize = root->getRenderSettings().world().meshPartSubTexHalfSize;
        m_nRegionSize = root->getRenderSettings().world().meshPartSubTexRegionSize;
        m_nQualityLevel = root->getRenderSettings().getCurQualityLevel();
        m_nQualityChangeCount = static_cast<std::int64_t>(root->getRenderSettings().getChangeCounter());
    }
    for (std::size_t kind = 0; kind < StorageKinds; ++kind)
    {
        forgetQueuedSlots(kind);
        m_pages[kind].clear();
        m_placedNames[kind] = {};
        m_initialisedNames[kind].clear();
    }
    return true;
}

bool MeshBatchRenderer::isEnabled(BatchType type) const
{
    const auto kind = static_cast<std::int32_t>(type);
    // The range check guards the array: m_enabled has KindCount (8) entries while pages are stored
    // for StorageKinds (11), so kinds 8 to 10 report disabled here and zero pages in getPageCount.
    return kind >= 0 && kind < KindCount && m_enabled[std::size_t(kind)];
}

std::int32_t MeshBatchRenderer::getPageCount(BatchType type) const
{
    const auto kind = static_cast<std::int32_t>(type);
    return kind >= 0 && kind < KindCount ? m_pageCount[std::size_t(kind)] : 0;
}

std::int32_t MeshBatchRenderer::getBigTextureSize(BatchType type) const
{
    const auto kind = static_cast<std::int32_t>(type);
    return kind >= 0 && kind < KindCount ? m_bigTextureSize[std::size_t(kind)] : 0;
}

const std::vector<std::unique_ptr<MeshBatchRenderer::Page>>& MeshBatchRenderer::getPages(BatchType type) const
{
    // Static, so that the reference returned for an invalid kind stays valid after the call.
    static const std::vector<std::unique_ptr<Page>> none;
    return isStorageKind(type) ? m_pages[index(type)] : none;
}

// Builds a kind's pages once. The marker, "BatchType::3" for kind 3, makes a repeated call return
// true without touching the pages, until uninitByBatchType removes it.
bool MeshBatchRenderer::initBatchType(BatchType type)
{
    if (!isEnabled(type))
        return false;
    const String marker = StringUtil::Format("BatchType::%d", static_cast<std::int32_t>(type));
    if (m_initialisedNames[index(type)].count(marker) != 0)
        return true;
    // Must come before the marker is set, because it clears the kind's m_initialisedNames along
    // with its old pages.
    uninitByBatchType(type);
    for (std::int32_t page = 0; page < getPageCount(type); ++page)
        createDynamicPage(type);
    m_initialisedNames[index(type)][marker] = true;
    return true;
}

const TextureSetInfo::VertexLayout* MeshBatchRenderer::getVertexLayout(BatchType type, std::int32_t page,
                                                                       std::int32_t kind, std::int32_t slot) const
{
    // The cast is needed because findPageKind exists only as a non-const method; it changes
    // nothing, and the layout goes out as const. The pointer is valid only as long as its page.
    auto* slots = const_cast<MeshBatchRenderer*>(this)->findPageKind(type, page, kind);
    if (slots == nullptr || slot < 0 || slot >= SlotCount)
        return nullptr;
    return &(*slots)[std::size_t(slot)].vertexLayout;
}

void MeshBatchRenderer::setVertexLayout(BatchType type, std::int32_t page, std::int32_t kind,
                                        const TextureSetInfo::VertexLayout& layout)
{
    if (PageKind* slots = findPageKind(type, page, kind))
    {
        for (TextureSetInfo& slot : *slots)
            slot.vertexLayout = layout;
    }
}

bool MeshBatchRenderer::Update(BatchType type)
{
    if (!isEnabled(type))
        return false;
    uploadPending();
    for (const std::unique_ptr<Page>& page : m_pages[index(type)])
    {
        if (page->empty())
            continue;
        // Only the first texture kind of a page is refreshed. The check above is needed because
        // front() on an empty vector is undefined.
        PageKind& slots = page->front();
        for (std::int32_t slot = 0; slot < SlotCount; ++slot)
        {
            TextureSetInfo& info = slots[std::size_t(slot)];
            // Shadow slots are refreshed even without an atlas texture; slots of other kinds need
            // one.
            if (info.bigTexture != nullptr || type == BatchType::Shadow)
                updateSlot(info, type, slot);
        }
    }
    return true;
}

void MeshBatchRenderer::updateSlot(TextureSetInfo& slot, BatchType, std::int32_t)
{
    // A slot whose entity got no material has nothing to draw with.
    if (!slot.batchMaterial || slot.batchEntity == nullptr || !slot.batchEntity->getMaterial())
        return;
    SamplerState::SamplerDesc desc = SamplerState::engineDesc();
    desc.minFilter = SamplerState::FO_POINT;
    desc.magFilter = SamplerState::FO_POINT;
    desc.mipFilter = SamplerState::FO_NONE;
    desc.addrUMode = SamplerState::AM_CLAMP;
    desc.addrVMode = SamplerState::AM_CLAMP;
    desc.addrWMode = SamplerState::AM_WRAP;
    desc.cmpFunc = SamplerState::ComparisonFunc(0);
    slot.batchMaterial->setSamplerState(1, desc);
    if (const SceneManager* scenes = SceneManager::Instance())
    {
        if (Texture* shadow = scenes->getShadowDepthTexture())
        {
            // The depth texture receives the sampler read back from the material's unit 1, so the
            // texture and the material agree on point filtering and clamped U and V.
            shadow->setSamplerState(slot.batchMaterial->getSamplerState(1), 1);
            slot.batchMaterial->setTexture(1, shadow);
        }
    }
    // Unit 6 takes the slot's light map once the light-bake data exists.
    const Root* root = Root::Instance();
    slot.batchEntity->setReceiveRealShadow(root != nullptr ? root->getRenderSettings().shadow().getEnableRealtimeShadow()
                                                           : 0.0f);
    // The per-frame update reads the entity's node and the active camera.
    if (slot.batchEntity->getSceneNode() != nullptr && Camera::getActiveCamera() != nullptr)
        slot.batchEntity->updateFrame(nullptr, false, false);
}

void MeshBatchRenderer::updateRenderQueues()
{
    // Indexed by BatchType value, so the order must follow the enum, with one label for each kind
    // up to and including Shadow. A kind inserted before Shadow needs its label at the same
    // position, or the loop reads past the array.
    static const char* const labels[] = {
        "updateRenderQueue_BatchRendererUpdateSceneStaticTP",
        "updateRenderQueue_BatchRendererUpdateSceneStatic",
        "updateRenderQueue_BatchRendererUpdateActor",
        "updateRenderQueue_BatchRendererUpdateMeshPartOpaque",
        "updateRenderQueue_BatchRendererUpdateMeshPartAlphaTest",
        "updateRenderQueue_BatchRendererUpdateMeshPartTransparent",
        "updateRenderQueue_BatchRendererUpdateShadow",
    };
    for (std::int32_t kind = 0; kind <= static_cast<std::int32_t>(BatchType::Shadow); ++kind)
    {
        CPUTimerScope scope(labels[kind]);
        // A disabled kind returns at once, so its timer then covers little more than that check.
        Update(static_cast<BatchType>(kind));
    }
}

// Frees what the slots own but leaves the emptied slots in their pages; both callers clear m_pages
// afterwards. Pointers are nulled as they are released, so a second pass finds no entity to
// delete.
void MeshBatchRenderer::releaseSlots(BatchType type)
{
    SceneManager* scenes = SceneManager::Instance();
    for (const std::unique_ptr<Page>& page : m_pages[index(type)])
    {
        for (PageKind& slots : *page)
        {
            for (TextureSetInfo& slot : slots)
            {
                // Comes first, while the slot still lists its members, so that they are reset
                // before the buffers they were placed in disappear.
                forgetPlacements(slot, static_cast<std::int32_t>(type));
                slot.releaseBuffers();
                TextureManager::giveBack(slot.bigTexture);
                slot.bigTexture = nullptr;
                if (slot.batchEntity != nullptr)
                {
                    // The mesh and the node are reached through the entity, so both are fetched
                    // before it is deleted; the node itself is destroyed only after the entity
                    // attached to it is gone.
                    delete slot.batchEntity->getMesh(0);
                    SceneNode* node = slot.batchEntity->getSceneNode();
                    delete slot.batchEntity;
                    slot.batchEntity = nullptr;
                    if (node != nullptr && scenes != nullptr && scenes->getRootSceneNode() != nullptr)
                        scenes->getRootSceneNode()->destroyChild(node);
                }
                slot.batchMaterial.reset();
            }
        }
    }
}

void MeshBatchRenderer::forgetPendingOf(BatchType type)
{
    // Entries point at the kind's slots, which are about to go.
    std::unique_lock<SharedMutex> pending(m_pendingLock);
    for (auto it = m_pendingSubTex.begin(); it != m_pendingSubTex.end();)
    {
        // erase returns the entry after the removed one, so the iterator advances only in the
        // other branch.
        if (it->second.batchType == static_cast<std::int32_t>(type))
            it = m_pendingSubTex.erase(it);
        else
            ++it;
    }
}

// Returns a kind to its unbuilt state, so that the next initBatchType creates fresh pages. It
// accepts all storage kinds, enabled or not.
bool MeshBatchRenderer::uninitByBatchType(BatchType type)
{
    if (!isStorageKind(type))
        return false;
    forgetPendingOf(type);
    releaseSlots(type);
    std::unique_lock<SharedMutex> pages(m_pageLock);
    // Also drops the slot addVisibleInput kept, even when it belongs to another kind; that costs
    // one new lookup, whereas a kept pointer into a cleared page would dangle.
    forgetQueuedSlots(index(type));
    m_pages[index(type)].clear();
    m_placedNames[index(type)] = {};
    m_initialisedNames[index(type)].clear();
    return true;
}

void MeshBatchRenderer::destroy()
{
    freeSubTexTables();
    {
        // The inner block releases the pending lock before the slots are freed and the page lock
        // is taken.
        std::unique_lock<SharedMutex> pending(m_pendingLock);
        m_pendingSubTex.clear();
    }
    for (std::int32_t kind = 0; kind < StorageKinds; ++kind)
        releaseSlots(static_cast<BatchType>(kind));
    std::unique_lock<SharedMutex> pages(m_pageLock);
    for (std::size_t kind = 0; kind < StorageKinds; ++kind)
    {
        forgetQueuedSlots(kind);
        m_pages[kind].clear();
    }
}

std::size_t MeshBatchRenderer::getPendingCount() const
{
    // A shared lock lets several readers count at once, but the result may be outdated as soon as
    // it is returned.
    std::shared_lock<SharedMutex> pending(m_pendingLock);
    return m_pendingSubTex.size();
}
}
