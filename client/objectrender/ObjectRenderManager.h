#pragma once

#include "client/blockrender/LifecycleJournal.h"
#include "client/objectrender/PackMassRenderable.h"
#include "engine/math/Vector3.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZEPH
{
class Texture;
class TessManager;
class TessRenderable;
struct FontRenderable;
struct ItemRenderable;
struct LineRenderable;
struct StandardRenderable;
struct WidgetRenderable;
}

namespace QUADRON
{
class BlockConfigClient;
class DropItemRender;
class EntityRender;
class MapInstance;
class MissileRender;

// The client's per-frame pool of small renderables. Whatever draws free-standing quads, lines,
// glyphs, widget or gizmo geometry, item quads or packed item meshes in the world asks for a
// renderable of its kind with room, fills it and forgets it; endRender finishes and queues what
// received geometry and recycles or destroys the rest. Also owns the world pass's per-object
// renderers, the model manager, and the meshes of blocks that entities carry. Main thread.
class ObjectRenderManager : public ZEPH::Singleton<ObjectRenderManager>
{
public:
    template <typename T>
    using OwnedRenderer = std::unique_ptr<T, void (*)(T*)>;
    // Ownership of a renderer whose type this module only names; instantiated where it is
    // complete.
    template <typename T>
    static OwnedRenderer<T> own(T* renderer)
    {
        return OwnedRenderer<T>(renderer, [](T* owned) { delete owned; });
    }

    // The per-object renderers live above this module: the client start-up installs their
    // makers. A missing maker makes none.
    struct RendererCreators
    {
        std::function<OwnedRenderer<EntityRender>()> entityRender;
        std::function<OwnedRenderer<DropItemRender>()> dropItemRender;
        std::function<OwnedRenderer<MissileRender>()> missileRender;
    };
    static RendererCreators& rendererCreators();

    // Writes the quads of one block at a world position into vertices: room for quadCount quads
    // of four 32-byte block vertices, positions relative to the 16-block cell that holds the
    // position. Installed by the client start-up; without it carried blocks are not drawn.
    using BlockTessellator = std::function<void(const BlockConfigClient& config, MapInstance& map,
                                                const ZEPH::Vector3& position, std::uint8_t* vertices,
                                                std::int32_t quadCount)>;
    static BlockTessellator& blockTessellator();

    // One carried block's mesh.
    struct BlockMeshEntry
    {
        // The engine frame of the last request.
        std::int32_t lastFrame = 0;
        // The block's world position minus chunkOrigin.
        ZEPH::Vector3 localOrigin;
        // The 16-block cell that holds the block, which its vertex positions count from.
        ZEPH::Vector3 chunkOrigin;
        // quadCount x 4 block vertices.
        std::unique_ptr<std::uint8_t[]> vertices;
        // Not owned: the block's atlas.
        ZEPH::Texture* texture = nullptr;
        std::int32_t quadCount = 0;
    };

    using BlockMeshes = std::map<ZEPH::String, BlockMeshEntry, std::less<>>;

    // A carried block is kept this many frames after its last request.
    static constexpr std::int32_t BlockMeshLife = 3600;
    // Block vertex positions are 1/2048 block from their origin, up to 18 blocks.
    static constexpr float BlockVertexUnits = 2048.0f;
    static constexpr std::int32_t BlockVertexLimit = 36864;

    ObjectRenderManager();
    ~ObjectRenderManager();
    ObjectRenderManager(const ObjectRenderManager&) = delete;
    ObjectRenderManager& operator=(const ObjectRenderManager&) = delete;

    // The frame, in this order: beginRender; addEntityBlock for every block each drawn entity
    // carries; renderBlockMeshes; endRender.
    void beginRender();
    void addEntityBlock(MapInstance* map, std::int32_t objId, const ZEPH::Vector3& blockOffset, std::int32_t blockId,
                        const ZEPH::Vector3& entityPosition);
    void renderBlockMeshes();
    void endRender();
    // Every renderable and carried block let go; also when the world's renderers reset.
    void clear();

    // Each returns a renderable with room that the caller fills this frame and never frees;
    // null without a tess manager.
    ZEPH::StandardRenderable* getStandardRenderable(ZEPH::Texture* texture, std::uint32_t quads);
    // For runs that may exceed one renderable: the count is lowered to the capacity first.
    ZEPH::StandardRenderable* getStandardRenderableClamped(ZEPH::Texture* texture, std::int32_t quads);
    ZEPH::LineRenderable* getLineRenderable(std::int32_t vertices);
    ZEPH::FontRenderable* getFontRenderable(ZEPH::Texture* texture, std::uint8_t key);
    ZEPH::WidgetRenderable* getWidgetRenderable(std::uint32_t quads, std::uint8_t key);
    ZEPH::ItemRenderable* getItemRenderable();
    // The first open batch, which takes most items of a frame, is asked inline before the list.
    PackMassRenderable* getPackMassRenderable(ZEPH::Texture* texture, std::int32_t kind, std::uint32_t quads,
                                              std::uint8_t flag)
    {
        if (m_pFirstPackMass != nullptr && m_pFirstPackMass->hasRoomFor(quads) &&
            m_pFirstPackMass->isFor(texture, kind, flag))
            return m_pFirstPackMass;
        return findPackMassRenderable(texture, kind, quads, flag);
    }
    // Origins match within a squared distance of 1e-5.
    ZEPH::TessRenderable* getTessRenderable(ZEPH::Texture* texture, std::uint32_t quads, const ZEPH::Vector3& origin);

    // Every renderable this manager had made, for watching that the steady state makes none.
    std::uint64_t getRenderablesMade() const { return m_nRenderablesMade; }

    EntityRender* getEntityRender() const { return entityRender.get(); }
    DropItemRender* getDropItemRender() const { return dropItemRender.get(); }
    MissileRender* getMissileRender() const { return missileRender.get(); }

    // The block key: "blockKey:%f,%f,%f;objId:%d;blockId:%d".
    static ZEPH::String makeBlockKey(const ZEPH::Vector3& blockOffset, std::int32_t objId, std::int32_t blockId);
    const BlockMeshes& getBlockMeshes() const { return blockMeshes; }

    // Emptied, the first-person animations load again on next use.
    void clearFirstPersonAnimations() { firstPersonAnimations.clear(); }
    std::map<ZEPH::String, ZEPH::String> firstPersonAnimations;

private:
    template <typename T>
    using List = std::list<T*, ZEPH::SA<T*>>;

    // The values a block key is printed from, so that a frame finds a carried block without
    // printing its key. Several requests may print the same key.
    struct BlockRequest
    {
        std::uint32_t offsetBits[3];
        std::int32_t objId;
        std::int32_t blockId;
        bool operator==(const BlockRequest&) const = default;
    };
    struct BlockRequestHash
    {
        std::size_t operator()(const BlockRequest& request) const;
    };

    // The mesh of a request, through the last frame's order of requests, then the requests
    // seen, then the printed key (left in key); the end when there is none. A found one is noted
    // in this frame's order.
    BlockMeshes::iterator findBlockMesh(const BlockRequest& request, const ZEPH::Vector3& blockOffset,
                                        ZEPH::String& key);
    void noteRequest(const BlockRequest& request, BlockMeshes::iterator mesh);

    // The first open batch with room and of the kind, texture and flag, taken from the pool or
    // made when there is none; the open ones without room are set aside on the way.
    PackMassRenderable* findPackMassRenderable(ZEPH::Texture* texture, std::int32_t kind, std::uint32_t quads,
                                               std::uint8_t flag);
    // A batch from the pool, or a new one, opened at the end of packMassActive; null when none
    // can be made.
    PackMassRenderable* openPackMassRenderable(ZEPH::Texture* texture, std::int32_t kind, std::uint8_t flag);
    // The manager whose constructor made the current model manager.
    static const ObjectRenderManager*& modelManagerOwner();
    ZEPH::StandardRenderable* appendStandard(List<ZEPH::StandardRenderable>& list, ZEPH::Texture* texture);
    template <typename T, typename Make>
    T* appendNew(List<T>& list, Make make);
    // Moves the renderables that received geometry to their queues and destroys the others.
    template <typename T, typename Finish>
    static void submitOrDestroy(ZEPH::TessManager& tess, List<T>& list, bool (*hasGeometry)(const T&), Finish finish,
                                void (ZEPH::TessManager::*submit)(T*), void (ZEPH::TessManager::*destroy)(T*));
    // Rebases a carried block's vertices to the entity's new place.
    static void moveBlockMesh(BlockMeshEntry& entry, const ZEPH::Vector3& position, const ZEPH::Vector3& chunkOrigin);
    void destroyRenderables();

    LifecycleNote m_note{"ObjectRenderManager"};
    List<PackMassRenderable> packMassActive;
    // packMassActive's first batch, null while it is empty.
    PackMassRenderable* m_pFirstPackMass = nullptr;
    List<PackMassRenderable> packMassFull;
    List<PackMassRenderable> packMassPool;
    List<ZEPH::ItemRenderable> itemActive;
    List<ZEPH::ItemRenderable> itemPool;
    List<ZEPH::StandardRenderable> standardList;
    List<ZEPH::StandardRenderable> standardClampedList;
    List<ZEPH::LineRenderable> lineList;
    List<ZEPH::FontRenderable> fontActive;
    List<ZEPH::FontRenderable> fontPool;
    List<ZEPH::FontRenderable> fontFull;
    List<ZEPH::WidgetRenderable> widgetList;
    List<ZEPH::TessRenderable> tessList;
    BlockMeshes blockMeshes;
    std::unordered_map<BlockRequest, BlockMeshes::iterator, BlockRequestHash> blockRequests;
    // The carried blocks in the order the frames ask for them, and the place of the next request.
    std::vector<std::pair<BlockRequest, BlockMeshes::iterator>> m_requestOrder;
    std::size_t m_nRequestCursor = 0;
    OwnedRenderer<EntityRender> entityRender{nullptr, nullptr};
    OwnedRenderer<DropItemRender> dropItemRender{nullptr, nullptr};
    OwnedRenderer<MissileRender> missileRender{nullptr, nullptr};
    std::uint64_t m_nRenderablesMade = 0;
};
}
