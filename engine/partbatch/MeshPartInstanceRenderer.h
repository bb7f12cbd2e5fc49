#pragma once

#include "engine/memory/Ref.h"
#include "engine/partbatch/MeshPartInstanceKey.h"
#include "engine/render/RenderInput.h"
#include "engine/util/Singleton.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ZEPH
{
class GPUBuffer;
class Material;
class Renderable;
class RenderQueue;

// Draws groups of mesh-part renderables that share one render input and material with one
// instanced draw per 100 of them, from the "PartModel" queue: a group of one joins the queue as
// an ordinary renderable. Instance buffers are pooled for the engine's life and handed out
// afresh every frame. Main thread only, inside the frame.
class MeshPartInstanceRenderer : public Singleton<MeshPartInstanceRenderer>
{
public:
    static constexpr std::uint32_t MaxInstances = 100;
    static constexpr std::uint32_t InstanceRecordSize = 192;
    static constexpr std::uint32_t InstanceBufferSize = MaxInstances * InstanceRecordSize;
    static constexpr std::uint32_t InstanceBufferUsage = 6;
    static constexpr std::uint32_t FirstInstanceLocation = 3;

    // One per-instance record, as uploaded: the world matrix rows as stored (translation in the
    // fourth), four colours of the renderable's material, then its packed scalars.
    struct InstanceRecord
    {
        float worldRows[16];
        float naturalColor[4];
        float customColor[4];
        float subMeshColor[4];
        float multiCalColor[4];
        // uvParam xyz, discardAlpha.
        float parame0[4];
        // subMeshUVParam xyz, alpha.
        float parame1[4];
        // isSubMesh, customThreshold, useTextureAlpha, subMeshAlpha.
        float parame2[4];
        // subMeshOffsetParam xyz, 0.
        float parame3[4];
    };
    static_assert(sizeof(InstanceRecord) == InstanceRecordSize, "the instance layout is 192 bytes");

    using Group = std::vector<Renderable*>;
    using Groups = std::unordered_map<MeshPartInstanceKey, Group, MeshPartInstanceKeyHash>;

    MeshPartInstanceRenderer();
    virtual ~MeshPartInstanceRenderer();
    MeshPartInstanceRenderer(const MeshPartInstanceRenderer&) = delete;
    MeshPartInstanceRenderer& operator=(const MeshPartInstanceRenderer&) = delete;

    // Files a renderable for the next "PartModel" render; all of a group share its render input.
    void addToGroup(const MeshPartInstanceKey& key, Renderable* renderable);
    // The quality level is not used: the program follows the lighting switches.
    Ref<Material> createSharedMaterial(std::int32_t qualityLevel);
    void onQualityChanged();
    // Groups of one go to the queue as ordinary renderables; every buffer is free again.
    void flushSingles(RenderQueue& queue);
    // Draws the remaining groups with the shared material, then forgets them all.
    void renderGroups();
    void renderGroup(Material* material, const Group& renderables);
    std::shared_ptr<GPUBuffer> acquireInstanceBuffer();

    // The record's attributes, at locations 3 to 14.
    static const RenderInput::InstanceElement* instanceElements(std::size_t& count);
    // The world matrix of the renderable's node, then the values of its own material, or their
    // defaults where the material's program has no such parameter.
    static void fillInstanceRecord(InstanceRecord& record, Renderable& renderable);

    const Groups& getGroups() const { return m_groups; }
    Material* getSharedMaterial() const { return m_sharedMaterial.get(); }
    std::size_t getBufferCount() const { return m_allBuffers.size(); }

private:
    struct RecordLocations;
    static constexpr std::size_t RecentGroupSlots = 64;
    static_assert(std::has_single_bit(RecentGroupSlots), "a slot is the top bits of a product");
    // The slot of m_recentGroups a key looks in first: its two values mixed by one multiply.
    static std::size_t recentSlotOf(const MeshPartInstanceKey& key);

    static void fillInstanceRecord(InstanceRecord& record, Renderable& renderable, RecordLocations& locations);
    // The locations found for one group's programs serve the next groups of the same render.
    void renderGroup(Material* material, const Group& renderables, RecordLocations& locations);
    void forgetRecentGroups() { m_recentGroups.fill(nullptr); }
    // Empties the group and keeps its list's storage for a group of a later frame.
    void spare(Group& group);

    Ref<Material> m_sharedMaterial;
    std::vector<std::shared_ptr<GPUBuffer>> m_allBuffers;
    std::vector<std::shared_ptr<GPUBuffer>> m_freeBuffers;
    Groups m_groups;
    // The emptied lists of the groups forgotten so far: every frame files the same parts again,
    // and a new group takes one of these rather than growing a list from nothing.
    std::vector<Group> m_spareGroups;
    // The entries filed to lately. A frame files the parts of a few groups over and over: a key
    // found here skips the table's hash, a multiply in a row for each byte of the key, and its
    // bucket walk. Emptied whenever the table erases entries.
    std::array<Groups::value_type*, RecentGroupSlots> m_recentGroups{};
};
}
