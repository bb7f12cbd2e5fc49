#pragma once

#include "engine/memory/String.h"
#include "engine/model/StaticBatchTarget.h"
#include "engine/render/RenderInput.h"
#include "engine/rendercore/Material.h"
#include "engine/texture/BatchSubTexSink.h"
#include "engine/texture/BatchType.h"
#include "engine/texture/SubTexPageGeometry.h"
#include "engine/thread/SharedMutex.h"

#include <array>
#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace ZEPH
{
class GPUBuffer;
class ModelEntity;
class Texture;

// A texture's rectangle in an atlas page, in texels: the trim offsets of a packed page's record,
// then the rectangle a mesh joining the batch reads (ten int32 in all, written as one list).
struct SubTexOffset
{
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;

    bool operator==(const SubTexOffset&) const = default;
};
struct SubTex : SubTexOffset, StaticBatchTarget::Rect
{
    bool operator==(const SubTex&) const = default;
};

// A square region of a run-time page: its cell size and the names in its cells, in placement
// order (a name's position is its cell index).
struct FixedSubRegion
{
    std::int32_t cellSize = 0;
    std::vector<String> names;
};

using SubTexTable = std::map<String, SubTex>;

// The regions of a run-time page kind, and for each cell size 2^k the one region that still has
// room (a new region is only opened when all of its size are full), so that placing needs no
// scan of the regions.
struct FixedSubRegionList
{
    FixedSubRegionList() { openRegion.fill(-1); }

    std::vector<FixedSubRegion> regions;
    std::array<std::int32_t, 32> openRegion;

    void clear()
    {
        regions.clear();
        openRegion.fill(-1);
    }
};

// A region of a batch buffer whose member is hidden (released false) or gone (released true).
struct InvisibleInputInfo
{
    RenderInput* owner = nullptr;
    std::int32_t serialNumber = 0;
    std::int32_t batchKind = 0;
    std::int32_t page = 0;
    String textureName;
    std::int32_t reserved = 0;
    std::int32_t slot = 0;
    std::int32_t vertexCount = 0;
    std::int32_t indexCount = 0;
    std::int32_t vertexBytes = 0;
    std::int32_t indexBytes = 0;
    std::int32_t batchInputIndex = 0;
    std::int32_t vertexOffset = 0;
    std::int32_t indexOffset = 0;
    bool blanked = false;
    bool released = false;
    String ownerName;
};

// Smallest regions first; entries equal under this order are refused by the sets.
struct InvisibleInputOrder
{
    bool operator()(const InvisibleInputInfo& a, const InvisibleInputInfo& b) const
    {
        if (a.vertexBytes != b.vertexBytes)
            return a.vertexBytes < b.vertexBytes;
        if (a.serialNumber != b.serialNumber)
            return std::uint32_t(a.serialNumber) < std::uint32_t(b.serialNumber);
        if (a.released != b.released)
            return a.released < b.released;
        return a.blanked < b.blanked;
    }
};
using InvisibleInputSet = std::set<InvisibleInputInfo, InvisibleInputOrder>;

// One filled pair of a slot's shared buffers and its counters: the append position in bytes and
// the vertices and indices of regions currently blanked (the drawn counts are the input's).
struct BatchInput
{
    static constexpr std::uint32_t VertexBufferBytes = 2097152;
    static constexpr std::uint32_t IndexBufferBytes = 524288;
    // 16-bit indices reach no further.
    static constexpr std::uint32_t MaxVertices = 65536;

    RenderInput* input = nullptr;
    GPUBuffer* vertexBuffer = nullptr;
    GPUBuffer* indexBuffer = nullptr;
    std::uint32_t usedVertexBytes = 0;
    std::uint32_t usedIndexBytes = 0;
    std::uint32_t blankedVertexCount = 0;
    std::uint32_t blankedIndexCount = 0;
};

struct TextureSetInfo;

// The page and texture name of a texture: index -1 when no page holds it.
using TextureBatchIndex = StaticBatchTarget::Key;

// A texture appended at run time, waiting for its decoded pixels.
struct DynamicSubTex
{
    String name;
    std::int32_t batchType = 0;
    std::int32_t textureKind = 0;
    std::int32_t slot = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t formatTag = 0;
    std::map<std::uint32_t, std::vector<std::uint8_t>> pixels;
    TextureSetInfo* owner = nullptr;
    std::int32_t regionIndex = -1;
    std::int32_t cellIndex = -1;
};

// One batch slot: for mesh parts the light-map index, for scene statics and actors alpha-tested
// (1) or opaque (0).
struct TextureSetInfo
{
    struct VertexLayout
    {
        std::int32_t stride = 0;
        std::int32_t indexSize = 0;
        RenderInput::VertexElements elements;
    };

    Texture* bigTexture = nullptr;
    Ref<Material> batchMaterial;
    ModelEntity* batchEntity = nullptr;
    VertexLayout vertexLayout;
    std::shared_ptr<SubTexTable> subTexTable;
    std::shared_ptr<FixedSubRegionList> fixedRegions;

    // The slot's shared geometry: its batch inputs (grown only), the members queued this frame,
    // the members placed, and the regions left by hidden and gone members.
    std::vector<BatchInput> batchInputs;
    std::vector<RenderInput*> frameList;
    // Members removed since they were queued, each with the frame list's length then: their
    // entries before it are dropped when the frame is placed, so that a removal does not search.
    std::vector<std::pair<const RenderInput*, std::size_t>> removedFromFrame;
    std::vector<RenderInput*> residentList;
    InvisibleInputSet releasedRegions;
    InvisibleInputSet hiddenRegions;
    // The last frame's queue while every member of it is resident and nothing else is: a frame
    // that queues the same members in the same order has nobody to forget.
    std::vector<RenderInput*> settledFrameList;
    bool frameSettled = false;
    // A member queued this frame is unplaced or changed, read while it was queued.
    bool frameNeedsPlacing = false;

    // Deletes the batch inputs and their buffers and empties the frame list.
    void releaseBuffers();
};

// The engine's batch renderer of many small static meshes: per batch kind its atlas pages of 32
// slots, each with a batch entity and material, and the packing of textures into the pages' big
// textures. Main thread, except the atlas placement and lookups and the pixel hand-over, which
// the stream thread calls too.
class MeshBatchRenderer : public BatchSubTexSink, public StaticBatchTarget
{
public:
    static constexpr std::int32_t KindCount = 8;
    static constexpr std::int32_t StorageKinds = 11;
    static constexpr std::int32_t SlotCount = 32;
    static constexpr std::int32_t TextureKindCount = 5;
    static const char* const TextureKindNames[TextureKindCount];

    // A texture kind of a page: 32 slots sharing one atlas texture and its tables.
    using PageKind = std::array<TextureSetInfo, SlotCount>;
    using Page = std::vector<PageKind>;

    MeshBatchRenderer();
    virtual ~MeshBatchRenderer();
    MeshBatchRenderer(const MeshBatchRenderer&) = delete;
    MeshBatchRenderer& operator=(const MeshBatchRenderer&) = delete;

    // The living renderer (made by the engine root).
    static MeshBatchRenderer* Instance() { return s_pInstance; }

    bool initialize();
    virtual bool initBatchType(BatchType type);
    bool initBatchTypeSceneStatic() { return initBatchType(BatchType::SceneStatic); }
    bool initBatchTypeActor() { return initBatchType(BatchType::Actor); }
    bool initBatchTypeMeshPartOpaque() { return initBatchType(BatchType::MeshPartOpaque); }
    bool initBatchTypeMeshPartAlphaTest() { return initBatchType(BatchType::MeshPartAlphaTest); }
    bool initBatchTypeMeshPartTransparent() { return initBatchType(BatchType::MeshPartTransparent); }
    bool initBatchTypeShadow() { return initBatchType(BatchType::Shadow); }

    bool setupModelEntity(ModelEntity& entity, BatchType type, const String& materialName, std::int32_t page,
                          std::int32_t slot);
    bool Update(BatchType type);
    virtual void updateRenderQueues();
    virtual void refreshMaterials();
    bool uninitByBatchType(BatchType type);
    void destroy();
    const TextureSetInfo::VertexLayout* getVertexLayout(BatchType type, std::int32_t page, std::int32_t kind,
                                                        std::int32_t slot) const;
    void setVertexLayout(BatchType type, std::int32_t page, std::int32_t kind,
                         const TextureSetInfo::VertexLayout& layout);

    // Atlas pages.
    bool initDirectory(const String& directory, BatchType type);
    void createDynamicPage(BatchType type);
    Texture* createBigTexture(BatchType type, const String& name);
    bool appendSubTex(DynamicSubTex& request);
    // appendSubTex after the size read: the request's width and height are the texture's.
    bool placeSubTex(DynamicSubTex& request);
    static bool readTextureSize(const String& name, std::int32_t& width, std::int32_t& height);
    void getTextureBatchIndex(TextureBatchIndex& out, BatchType type, const String& textureName, std::int32_t kind,
                              std::int32_t slot);
    std::int32_t findSubTex(const String& name, BatchType type, std::int32_t kind, std::int32_t slot);
    SubTex getSubTex(BatchType type, const TextureBatchIndex& record, std::int32_t kind, std::int32_t slot);
    bool setSubTexPixels(const String& textureName, std::uint32_t level, const std::uint8_t* pixels,
                         std::size_t bytes) override;
    bool uploadDynamicSubTex(DynamicSubTex& entry);
    void freeSubTexTables();

    // The texture loader's downscaling rule.
    bool isDownscaleLargeSubTex() const override { return m_bDownscaleLargeSubTex; }
    std::int32_t getSubTexHalfSize() const override { return m_nSubTexHalfSize; }
    std::int32_t getRegionSize() const override { return m_nRegionSize; }

    // Batch buffers and drawing, called by the render queues and the shadow map.
    bool PreRender(std::int32_t type, std::int32_t slot);
    // Called for every visible member each frame: inline, with the last slot found kept, so that
    // queuing costs about what listing the member costs.
    void addVisibleInput(RenderInput* input, std::int32_t type, const TextureBatchIndex& record)
    {
        if (input == nullptr)
            return;
        if (type == -1)
            type = input->getCurrentBatchKind();
        const std::int32_t page = record.index == -1 ? input->staticBatchId : record.index;
        const std::int32_t slot = slotIndexOf(*input);
        TextureSetInfo* slotInfo = type == m_lastQueued.type && page == m_lastQueued.page && slot == m_lastQueued.slot
                                       ? m_lastQueued.info
                                       : findQueueSlot(type, page, slot);
        if (slotInfo == nullptr)
            return;
        slotInfo->frameList.push_back(input);
        // Read now, while the member's batch fields are at hand.
        if (input->getBatchId(type) == -1 || input->isBatchChanged(type))
            slotInfo->frameNeedsPlacing = true;
    }
    bool Render(std::int32_t type, std::int32_t slot);
    bool createRenderInput(TextureSetInfo& slotInfo);
    void writeIndices(BatchInput& batchInput, const RenderInput& member, std::uint32_t bytes,
                      std::int32_t vertexOffset, std::int32_t indexOffset);
    void blankRegions(TextureSetInfo& slotInfo, InvisibleInputSet& regions);
    bool releaseInput(RenderInput* input, bool released, bool removeFromResident, std::int32_t type,
                      const TextureBatchIndex& record);
    bool removeFromBatch(RenderInput* input);
    bool clearBatchBuffers(std::int32_t type);
    void clearAllBatchBuffers();
    // Bytes uploaded into batch buffers since creation.
    std::uint64_t getUploadedBytes() const { return m_nUploadedBytes; }
    bool isEnabled(BatchType type) const;
    std::int32_t getPageCount(BatchType type) const;
    std::int32_t getBigTextureSize(BatchType type) const;
    bool getNoTransparentPartBatch() const { return m_bNoTransparentPartBatch; }
    // The main thread's view of a kind's pages.
    const std::vector<std::unique_ptr<Page>>& getPages(BatchType type) const;
    std::size_t getPendingCount() const;

    // What meshes joining a static batch ask; the sub-index is the texture kind and the
    // light-map id the slot.
    bool isBatchTypeEnabled(std::int32_t type) const override;
    bool excludesAlphaTestedParts() const override { return getNoTransparentPartBatch(); }
    bool appendBatchTexture(const String& fileName, std::int32_t type, std::int32_t subIndex,
                            std::int32_t lightmapId) override;
    Key findBatchKey(std::int32_t type, const String& fileName, std::int32_t subIndex,
                     std::int32_t lightmapId) override;
    Rect findBatchRect(std::int32_t type, const Key& key, std::int32_t subIndex, std::int32_t lightmapId) override;
    VertexFormat getBatchVertexFormat(std::int32_t type, const Key& key) const override;
    void setBatchVertexFormat(std::int32_t type, const Key& key, const VertexFormat& format) override;

private:
    static std::size_t index(BatchType type) { return static_cast<std::size_t>(type); }
    static bool isStorageKind(BatchType type)
    {
        return static_cast<std::int32_t>(type) >= 0 && static_cast<std::int32_t>(type) < StorageKinds;
    }
    SubTexPageGeometry geometryOf(BatchType type) const;
    PageKind* findPageKind(BatchType type, std::int32_t page, std::int32_t kind)
    {
        if (!isStorageKind(type) || page < 0 || kind < 0)
            return nullptr;
        auto& pages = m_pages[index(type)];
        if (std::size_t(page) >= pages.size() || std::size_t(kind) >= pages[std::size_t(page)]->size())
            return nullptr;
        return &(*pages[std::size_t(page)])[std::size_t(kind)];
    }
    void buildSlots(PageKind& slots, BatchType type, std::int32_t page, std::int32_t kind, Texture* texture,
                    const std::shared_ptr<SubTexTable>& table);
    // The entity's model material by "useNewMaterial", of the last seen quality.
    Ref<Material> createSlotMaterial(ModelEntity& entity) const;
    void updateSlot(TextureSetInfo& slot, BatchType type, std::int32_t slotIndex);
    void uploadPending();
    void recordTableNames(BatchType type);
    // The slot a member uses within its page: alpha-tested or opaque for scene statics and actors,
    // the light-map slot for mesh parts (out of range when it has none).
    static std::int32_t slotIndexOf(const RenderInput& input)
    {
        constexpr float AlphaTestEpsilon = 0.00001f;
        return input.getCurrentBatchKind() < 3 ? (input.batchAlphaTestThreshold > AlphaTestEpsilon ? 1 : 0)
                                               : input.batchLightmapSlot;
    }
    // The slot information a member of the kind and page uses, or null; slot receives its index.
    TextureSetInfo* slotOf(const RenderInput& input, std::int32_t type, std::int32_t page, std::int32_t& slot);
    // addVisibleInput's lookup of a slot it has not kept; keeps what it finds and marks the slot
    // as queued into.
    TextureSetInfo* findQueueSlot(std::int32_t type, std::int32_t page, std::int32_t slot);
    // A kind's pages are replaced or dropped: the kept slot may be gone, and so are the marks.
    void forgetQueuedSlots(std::size_t type)
    {
        m_lastQueued = {};
        m_queuedSlots[type].clear();
    }
    // The render queues', shadow map's and batch members' calls into this renderer.
    void installDrawHooks();
    static void removeDrawHooks();
    // Slot selection of PreRender and Render: every slot for 32, else the one; a slot nothing was
    // ever queued into has nothing to place, forget or draw, and is passed over unread.
    template <typename Visit> void forEachSelectedSlot(std::int32_t type, std::int32_t slot, Visit visit);
    // True when every queued member is resident afterwards.
    bool placeMembers(TextureSetInfo& slotInfo, std::int32_t type);
    bool placeMember(TextureSetInfo& slotInfo, RenderInput& member, std::int32_t type);
    // Forgets the residents missing from the frame list. Each call marks the listed members with a
    // pass number of its own, so drawing one slot never makes another's queued members look unqueued.
    void forgetUnqueued(TextureSetInfo& slotInfo, std::int32_t type);
    // A pass number no slot has used, never 0.
    std::uint32_t nextPass();
    void drawSlot(TextureSetInfo& slotInfo);
    bool upload(GPUBuffer& buffer, std::uint32_t offset, std::uint32_t bytes, const void* data);
    // Resets the members placed in the slot for the kind and empties its lists and region sets.
    static void forgetPlacements(TextureSetInfo& slotInfo, std::int32_t type);
    void releaseSlots(BatchType type);
    void forgetPendingOf(BatchType type);

    static inline MeshBatchRenderer* s_pInstance = nullptr;

    std::array<bool, KindCount> m_enabled{};
    std::array<std::int32_t, KindCount> m_pageCount{};
    std::array<std::int32_t, KindCount> m_bigTextureSize{};
    bool m_bNoTransparentPartBatch = false;
    bool m_bDownscaleLargeSubTex = true;
    std::int32_t m_nSubTexHalfSize = 512;
    std::int32_t m_nRegionSize = 256;
    std::int32_t m_nQualityLevel = 0;
    std::int64_t m_nQualityChangeCount = 0;
    std::array<std::vector<std::unique_ptr<Page>>, StorageKinds> m_pages;
    std::array<std::map<String, bool>, StorageKinds> m_initialisedNames;
    // What scans of every page would find, by kind, texture kind position and name, kept as the
    // pages fill: the cell sizes the name was placed with on any page (bit k for 2^k; pages only
    // fill up, so a name placed on a later page can never find room on an earlier one), and the
    // first page whose table holds it. Every insertion into a page kind's table goes through it.
    struct PlacedName
    {
        std::uint32_t cellBits = 0;
        std::int32_t firstTablePage = -1;
    };
    using PlacedNames = std::array<std::map<String, PlacedName, std::less<>>, TextureKindCount>;
    std::array<PlacedNames, StorageKinds> m_placedNames;
    mutable SharedMutex m_pageLock;
    std::map<String, DynamicSubTex> m_pendingSubTex;
    mutable SharedMutex m_pendingLock;
    std::uint64_t m_nUploadedBytes = 0;
    // The last pass number given to a slot's frame.
    std::uint32_t m_nLastPass = 0;
    // The slot addVisibleInput found last (slots live as long as their page; a page added later
    // moves none).
    struct QueueSlot
    {
        std::int32_t type = -1;
        std::int32_t page = -1;
        std::int32_t slot = -1;
        TextureSetInfo* info = nullptr;
    };
    QueueSlot m_lastQueued;
    // By kind and page, bit s for every slot s queued into since the kind's pages were made.
    std::array<std::vector<std::uint32_t>, StorageKinds> m_queuedSlots;
};
}
