#pragma once

#include "engine/enginescene/GameObjectData.h"
#include "engine/enginescene/PendingLoadEvent.h"
#include "engine/math/Matrix4.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZEPH
{
class GPUBuffer;
class MergeEntityPrepareEvent;
class Mesh;
class ModelEntityExt;
class Scene;
class SceneNode;

// Every placement of one repeated static mesh drawn together. At load the placements' vertices
// are copied, in world space, into instance groups of at most 32,767 vertices (plus one
// placement) a sub-mesh; every frame the index lists of the visible placements are concatenated
// into one index buffer a group, drawn by one draw slot. Only meshes whose every sub-mesh has
// the 32-byte position, normal and texture coordinate layout and 16-bit indices are merged;
// their placements otherwise draw themselves. Main thread only, but for the load step, which
// the stream thread runs while the main thread leaves the entity alone.
class MergeModelEntity : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    // The only vertex layout a merge reads and writes.
    static constexpr std::uint32_t MergedStride = 32;
    // A group closes as soon as it holds more vertices than this.
    static constexpr std::uint32_t GroupVertexLimit = 32767;
    static constexpr std::uint32_t MaxSubMeshVertices = 32768;
    static constexpr std::uint32_t BufferUsage = 6;

    // One placement's part of one sub-mesh: its group and its place among the group's
    // placements, which gives its index copy in the group.
    struct ModelPart
    {
        std::int32_t group = 0;
        std::uint32_t place = 0;
    };
    // Ids are given in order from 0, so the id is the item's position.
    struct ModelItem
    {
        std::int32_t id = 0;
        Matrix4 world = Matrix4::IDENTITY;
    };
    // Every placement's part of every sub-mesh in one array, sub-mesh by sub-mesh and in id
    // order within one, made with the groups, so that a frame's gather walks it without
    // following a pointer a placement.
    struct PartTable
    {
        std::size_t placements = 0;
        std::vector<ModelPart> parts;

        const ModelPart& of(std::int32_t id, std::size_t subMesh) const
        {
            return parts[subMesh * placements + std::size_t(id)];
        }
    };
    // One instance group of one sub-mesh. Its placements' index copies, each offset to the
    // placement's vertices in the group, lie one after another, so that the gather of a frame
    // copies blocks into index data sized once for every placement.
    struct SubMeshInfo
    {
        GPUBuffer* vertexBuffer = nullptr;
        GPUBuffer* indexBuffer = nullptr;
        std::vector<std::uint8_t> vertexData;
        std::vector<std::uint16_t> placementIndices;
        std::vector<std::uint16_t> indexData;
        std::uint32_t vertexCount = 0;
        std::uint32_t indicesPerPlacement = 0;
        std::int32_t gathered = 0;

        const std::uint16_t* indicesOf(const ModelPart& part) const
        {
            return placementIndices.data() + std::size_t(part.place) * indicesPerPlacement;
        }
        // How many more placements the index data has room for this frame; no bound for a
        // sub-mesh without indices.
        std::size_t room() const
        {
            return indicesPerPlacement == 0 ? SIZE_MAX : indexData.size() / indicesPerPlacement - std::size_t(gathered);
        }
    };
    enum State : std::int32_t
    {
        Idle = 0,
        PrepareRequested = 1,
        Loaded = 2,
        Prepared = 3,
    };

    MergeModelEntity(const String& name, const GameObjectData& objectData, Scene* scene);
    ~MergeModelEntity();
    MergeModelEntity(const MergeModelEntity&) = delete;
    MergeModelEntity& operator=(const MergeModelEntity&) = delete;

    // The placement's id, or -1 when its blend or discard alpha differ from the first
    // placement's or its mesh is known not to merge.
    std::int32_t addModel(const Matrix4& world, const GameObjectData& objectData);
    // Once: the mesh is loaded on the stream thread when it runs, else at once.
    void requestPrepare();
    bool load_obj();
    bool prepare_obj();
    void cancelPendingEvent();
    void clearPendingEvent(const MergeEntityPrepareEvent* event);

    void beginFrame();
    // False when the mesh turned out not to merge: the placement draws itself. Inline: the
    // scene's cull calls it for every visible placement.
    bool markVisible(std::int32_t id, std::int32_t level)
    {
        // Until the slots exist (or when the mesh does not merge) the placement draws itself.
        if (m_nState.load(std::memory_order_acquire) != Prepared || m_bRefused)
            return false;
        m_visibleIds.push_back(id);
        m_nTextureLevel = std::min(m_nTextureLevel, level);
        return true;
    }
    // Gathers and queues the visible placements; false when none were queued.
    bool render();

    // The groups by sub-mesh, and in parts where each placement lies in them; empty until loaded.
    static std::vector<std::vector<SubMeshInfo>> buildGroups(const Mesh& mesh, const std::vector<ModelItem>& models,
                                                             PartTable& parts);
    // Appends the index copies of the placements ids, in their order, to each group's index
    // data and counts them in its gathered; an id the table does not hold is passed over, and a
    // mark beyond a group's room (an id marked twice) finds none.
    static void gather(const std::vector<std::int32_t>& ids, const PartTable& parts,
                       std::vector<std::vector<SubMeshInfo>>& groups);
    // True for the layout the merge reads: 32-byte position, normal, texture coordinate
    // vertices, 16-bit indices (the mesh loader keeps them within the vertices), at most
    // 32,768 vertices.
    static bool isMergeable(const Mesh& mesh);

    const String& getName() const { return m_strName; }
    std::int32_t getState() const { return m_nState; }
    bool isRefused() const { return m_bRefused; }
    Mesh* getMesh() const { return m_pMesh; }
    const std::vector<ModelItem>& getModels() const { return m_models; }
    const std::vector<std::vector<SubMeshInfo>>& getGroups() const { return m_groups; }
    const PartTable& getParts() const { return m_parts; }
    const std::vector<ModelEntityExt*>& getDrawSlots() const { return m_drawSlots; }
    const std::vector<std::int32_t>& getVisibleIds() const { return m_visibleIds; }
    std::int32_t getTextureLevel() const { return m_nTextureLevel; }
    const char* renderQueueName() const;

private:
    void setupDrawSlot(ModelEntityExt& slot);
    void uploadGathered();
    void destroyIndexBuffers();

    String m_strName;
    SceneNode* m_pParentNode = nullptr;
    SceneNode* m_pNode = nullptr;
    std::vector<ModelItem> m_models;
    // Written by the stream thread's load, read by the main thread.
    std::atomic<std::int32_t> m_nState{Idle};
    PendingLoadEvent<MergeEntityPrepareEvent> m_pendingEvent;
    std::vector<std::vector<SubMeshInfo>> m_groups;
    PartTable m_parts;
    std::vector<ModelEntityExt*> m_drawSlots;
    std::vector<std::int32_t> m_visibleIds;
    std::int32_t m_nTextureLevel = 3;
    Mesh* m_pMesh = nullptr;
    std::size_t m_nLargestGroupCount = 0;
    GameObjectData m_objectData;
    Scene* m_pScene;
    // Set by the load when the mesh does not merge.
    bool m_bRefused = false;
};
}
