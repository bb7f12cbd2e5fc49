#pragma once
// Merged renders over meshes built in code: a skinned source of the 48-byte layout and a render
// kind that records what it is asked to bind.
#include "engine/actor/MergeActorMeshRender.h"
#include "engine/image/PixelFormat.h"
#include "engine/model/SkinnedMesh.h"
#include "engine/model/SubMesh.h"

#include <cstring>
#include <memory>
#include <vector>

namespace MergeActorRenderTestSupport
{
// Vertex v of a source: position (v, v + 0.5, -v), normal, uv, bones (v, v + 1, v + 2, 0) and
// weights whose bits are distinct.
inline void fillSkinVertex(std::uint8_t* out, std::uint32_t v)
{
    const float values[8] = {float(v), float(v) + 0.5f, -float(v), 0.0f, 1.0f, 0.0f, 0.125f * float(v), 0.75f};
    std::memcpy(out, values, 32);
    const std::uint8_t bones[4] = {std::uint8_t(v), std::uint8_t(v + 1), std::uint8_t(v + 2), 0};
    std::memcpy(out + 32, bones, 4);
    const std::uint32_t weightBits[3] = {0x3f000001u + v, 0x3e800003u, 0x3e000005u};
    std::memcpy(out + 36, weightBits, 12);
}

// A sub-mesh of the 48-byte skinned layout with vertexCount vertices and the triangle fan
// (0, k, k + 1) over them as 16-bit indices; no vertices gives an empty sub-mesh.
inline ZEPH::SubMesh* addSkinSubMesh(ZEPH::SkinnedMesh& mesh, std::uint32_t vertexCount)
{
    auto* subMesh = new ZEPH::SubMesh(&mesh);
    subMesh->addElement(0, ZEPH::PF_RGB32_FLOAT);
    subMesh->addElement(1, ZEPH::PF_RGB32_FLOAT);
    subMesh->addElement(4, ZEPH::PF_RG32_FLOAT);
    subMesh->addElement(9, ZEPH::PF_RGBA8_UINT);
    subMesh->addElement(10, ZEPH::PF_RGB32_FLOAT);
    subMesh->m_bHasNormal = true;
    const std::uint32_t triangles = vertexCount >= 3 ? vertexCount - 2 : 0;
    subMesh->allocate(48, vertexCount, 2, triangles * 3);
    for (std::uint32_t v = 0; v < vertexCount; ++v)
        fillSkinVertex(subMesh->vertexData() + std::size_t(v) * 48, v);
    auto* indices = reinterpret_cast<std::uint16_t*>(subMesh->indexData());
    for (std::uint32_t t = 0; t < triangles; ++t)
    {
        indices[t * 3] = 0;
        indices[t * 3 + 1] = std::uint16_t(t + 1);
        indices[t * 3 + 2] = std::uint16_t(t + 2);
    }
    mesh.adoptSubMesh(subMesh);
    return subMesh;
}

inline std::unique_ptr<ZEPH::SkinnedMesh> skinMesh(const std::vector<std::uint32_t>& vertexCounts)
{
    auto mesh = std::make_unique<ZEPH::SkinnedMesh>("merge.skin");
    for (std::uint32_t count : vertexCounts)
        addSkinSubMesh(*mesh, count);
    return mesh;
}

// The template with the kinds' parts recording their calls.
template <class Vertex>
class RecordingRender : public ZEPH::MergeActorMeshRender<Vertex>
{
public:
    using ZEPH::MergeActorMeshRender<Vertex>::MergeActorMeshRender;
    struct Binding
    {
        std::size_t subMesh;
        ZEPH::GPUBuffer* vertices;
        std::uint32_t stride;
        ZEPH::GPUBuffer* indices;
        std::uint32_t indexSize;
    };
    ZEPH::ModelEntity* getEntity() const override { return nullptr; }
    void setSubMeshBuffers(std::size_t subMesh, ZEPH::GPUBuffer* vertices, std::uint32_t stride,
                           ZEPH::GPUBuffer* indices, std::uint32_t indexSize) override
    {
        bindings.push_back({subMesh, vertices, stride, indices, indexSize});
    }
    void submit() override {}
    std::vector<Binding> bindings;
    int created = 0;
    int cleared = 0;

protected:
    void clearEntityBuffers() override { ++cleared; }
    void onBuffersCreated() override { ++created; }
};
}
