#pragma once

#include "engine/math/Matrix4.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace ZEPH
{
class GPUBuffer;
class Mesh;
class ModelEntity;
class MergeActorRenderPrepareEvent;

// The merged vertices, little-endian, no padding; copy j of a source vertex carries j as float:
//   skinned, 52 bytes                     static, 36 bytes
//   offset  0  position      3 x f32      offset  0  position      3 x f32
//   offset 12  normal        3 x f32      offset 12  normal        3 x f32
//   offset 24  u, v          2 x f32      offset 24  u, v          2 x f32
//   offset 32  instance      f32          offset 32  instance      f32
//   offset 36  bone indices  4 x u8
//   offset 40  bone weights  3 x f32, bit for bit
// The fields are read from the source's layout by semantic; a missing normal, coordinate or bone
// set stays zero. The programs read (u, v, instance) as one three-component coordinate.
struct SkinVertexInfo
{
    float position[3];
    float normal[3];
    float uv[2];
    float instance;
    std::uint8_t boneIndices[4];
    float boneWeights[3];
};
static_assert(sizeof(SkinVertexInfo) == 52);

struct StaticMeshVertexInfo
{
    float position[3];
    float normal[3];
    float uv[2];
    float instance;
};
static_assert(sizeof(StaticMeshVertexInfo) == 36);

// What a merge actor calls on the render of one of its host's meshes.
class MergeActorMeshRenderInterface
{
public:
    virtual ~MergeActorMeshRenderInterface() = default;
    // Start of a frame: no instances, the entity's inputs without buffers.
    virtual void resetFrame() = 0;
    // The CPU copies of every sub-mesh; may run on the stream thread.
    virtual void initVertexData() = 0;
    // Main thread: the GPU vertex buffers, then the render is prepared.
    virtual void createBuffers() = 0;
    virtual void setSubMeshBuffers(std::size_t subMesh, GPUBuffer* vertexBuffer, std::uint32_t vertexStride,
                                   GPUBuffer* indexBuffer, std::uint32_t indexSize) = 0;
    // Hands the frame's matrices to the entity and queues it.
    virtual void submit() = 0;
    virtual void clearPrepareEvent() = 0;
    // Aborts a pending prepare and waits for one running on the stream thread; afterwards the
    // event touches the render no more.
    virtual void cutPrepareEvent() = 0;
};

// The part both kinds share: every sub-mesh's vertices and indices repeated for the maximum
// number of instances, copy j's vertices carrying the instance number j, so that the first n
// copies draw n members in one draw. Index buffers for n copies are made on first use. A copy
// set of more than 65,536 vertices takes 32-bit indices, so no copy's indices wrap into another.
// A sub-mesh without vertices has no copies and is never bound.
//
// The render holds a reference on its mesh (when the mesh manager has it) until it is deleted,
// so a prepare running on the stream thread never reads a released mesh.
template <class Vertex>
class MergeActorMeshRender : public MergeActorMeshRenderInterface
{
public:
    static constexpr std::int32_t MaxInstances = 20;

    struct SubMeshInfo
    {
        GPUBuffer* vertexBuffer = nullptr;
        // Entry n draws the first n copies; entry 0 stays empty.
        std::array<GPUBuffer*, MaxInstances + 1> indexBuffers{};
        std::vector<Vertex> vertexData;
        std::vector<std::uint8_t> indexData;
        std::int32_t vertexCount = 0;
        std::int32_t instanceIndexBytes = 0;
        std::uint32_t indexSize = 2;
        std::uint32_t sourceIndexCount = 0;
    };

    MergeActorMeshRender(Mesh* mesh, ModelEntity* sourceEntity, std::int32_t maxInstances);
    ~MergeActorMeshRender() override;
    MergeActorMeshRender(const MergeActorMeshRender&) = delete;
    MergeActorMeshRender& operator=(const MergeActorMeshRender&) = delete;

    // The entity of a prepared render; the kinds own it.
    virtual ModelEntity* getEntity() const = 0;

    void resetFrame() override;
    void initVertexData() override;
    void createBuffers() override;
    void clearPrepareEvent() override { m_pPrepareEvent = nullptr; }
    void cutPrepareEvent() override;
    // initVertexData and createBuffers through a prepare event on the stream thread, or both now
    // without one (or when the thread takes no event).
    void prepare();

    // The index buffer of the first instances copies (1 to the maximum) of sub-mesh i, made on
    // first use; null outside those bounds or for a sub-mesh without copies.
    GPUBuffer* getIndexBuffer(std::size_t subMesh, std::int32_t instances);
    // Prepared renders take the frame's matrices up to the maximum; false otherwise.
    bool appendInstanceMatrix(const Matrix4& matrix);
    // Every sub-mesh with copies gets its vertex buffer and the index buffer of this frame's
    // instances bound, when prepared and holding instances.
    void bindFrameBuffers();

    void setPrepareEvent(MergeActorRenderPrepareEvent* event) { m_pPrepareEvent = event; }
    MergeActorRenderPrepareEvent* getPrepareEvent() const { return m_pPrepareEvent; }
    bool isPrepared() const { return m_bPrepared; }
    Mesh* getMesh() const { return m_pMesh; }
    ModelEntity* getSourceEntity() const { return m_pSourceEntity; }
    const std::vector<SubMeshInfo>& getSubMeshInfos() const { return m_subMeshInfos; }
    std::uint32_t getInstancesByIndexRange() const { return m_nInstancesByIndexRange; }
    std::uint32_t getInstanceCount() const { return m_nInstanceCount; }
    const std::array<Matrix4, MaxInstances>& getInstanceMatrices() const { return m_instanceMatrices; }

protected:
    // The kinds' part of resetFrame and createBuffers.
    virtual void clearEntityBuffers() = 0;
    virtual void onBuffersCreated() = 0;

    Mesh* m_pMesh;
    ModelEntity* m_pSourceEntity;
    std::vector<SubMeshInfo> m_subMeshInfos;
    std::uint32_t m_nInstancesByIndexRange = 0;
    std::int32_t m_nMaxInstances;
    MergeActorRenderPrepareEvent* m_pPrepareEvent = nullptr;
    bool m_bPrepared = false;
    std::array<Matrix4, MaxInstances> m_instanceMatrices{};
    std::uint32_t m_nInstanceCount = 0;

private:
    SubMeshInfo buildSubMeshInfo(std::size_t subMesh);
    bool m_bHoldsMeshReference = false;
};

extern template class MergeActorMeshRender<SkinVertexInfo>;
extern template class MergeActorMeshRender<StaticMeshVertexInfo>;
}
