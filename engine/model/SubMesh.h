#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/model/MeshBlock.h"
#include "engine/model/StaticBatchTarget.h"
#include "engine/render/BlendState.h"
#include "engine/render/DepthStencilState.h"
#include "engine/render/RasterizerState.h"
#include "engine/render/RenderInput.h"
#include "engine/render/SamplerState.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ZEPH
{
class GPUBuffer;
class Material;
class Mesh;
class Texture;

// Float lists of a sub-mesh's geometry for code that reads it on the CPU (picking, collision):
// three floats a position and normal, two a texture coordinate, four a colour (bytes / 255).
struct SubMeshGeometryCopy
{
    std::vector<float, SA<float>> positions;
    std::vector<float, SA<float>> normals;
    std::vector<float, SA<float>> texcoords;
    std::vector<float, SA<float>> colors;
    std::vector<std::uint32_t, SA<std::uint32_t>> indices;
};

// The render states a decal sub-mesh is drawn with. Each is made on first use, as a copy of the
// material's own (the part placing the decal adjusts its copies), and kept with the sub-mesh.
struct DecalRenderStates
{
    std::optional<RasterizerState::RasterizerDesc> rasterizer;
    std::optional<DepthStencilState::DepthStencilDesc> depthStencil;
    std::optional<BlendState::BlendDesc> blend;
    // Texture unit 0's.
    std::optional<SamplerState::SamplerDesc> sampler;

    // The states not made yet, copied from the material (the defaults where it has none).
    void ensureFrom(const Material* material);
    // Every state, made where missing, set on the material.
    void applyTo(Material& material);
};

// One drawable part of a mesh: its vertex layout, the vertex and index data in that layout, the
// GPU buffers made from them, its textures and the per-part values model entities bind. Owned
// by its mesh; it may own a welded twin that is drawn in its place. Filled under the mesh's
// prepare lock (possibly on the stream thread), used on the main thread afterwards.
class SubMesh : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    using Declaration = RenderInput::VertexElements;

    static constexpr std::uint32_t TextureUnitCount = 5;
    static constexpr std::uint32_t StaticUsage = 4;

    explicit SubMesh(Mesh* owner);
    ~SubMesh();
    SubMesh(const SubMesh&) = delete;
    SubMesh& operator=(const SubMesh&) = delete;

    // Layout.
    void copyLayout(const SubMesh& from);
    void appendDeclaration(const SubMesh& from);
    bool hasElement(std::uint16_t semantic) const;
    void addElement(std::uint16_t semantic, std::uint16_t format) { m_declaration.push_back({semantic, format}); }
    // Bytes of one element of the layout; 0 for a semantic it lacks.
    std::uint32_t elementOffset(std::uint16_t semantic) const;

    // GPU buffers of this sub-mesh and its twin; false, with nothing made, when one exists.
    bool createGPUBuffers();
    // The same without the twin.
    bool createOwnGPUBuffers();
    GPUBuffer* getVertexBuffer() const { return m_pVertexBuffer; }
    GPUBuffer* getIndexBuffer() const { return m_pIndexBuffer; }
    GPUBuffer* getVertexBufferForOutline() const;

    // Units 0 diffuse, 1 ambient occlusion, 2 normal, 3 extra, 4 specular; the unit holds a
    // counted reference.
    void setTexture(std::uint32_t unit, Texture* texture);
    Texture* getTexture(std::uint32_t unit) const;
    // Hand the caller's reference over.
    void setNormalTexture(Texture* texture) { m_pNormalTexture = texture; }
    void setSpecularTexture(Texture* texture) { m_pSpecularTexture = texture; }
    void setEmissiveTexture(Texture* texture) { m_pEmissiveTexture = texture; }
    Texture* getDiffuseTexture() const { return m_pDiffuseTexture; }
    Texture* getNormalTexture() const { return m_pNormalTexture; }
    Texture* getSpecularTexture() const { return m_pSpecularTexture; }
    Texture* getEmissiveTexture() const { return m_pEmissiveTexture; }

    // Layout edits: every vertex gains (from data, one element a vertex) or loses the element,
    // and the GPU vertex buffer is made again. An element already there (or missing) changes
    // nothing. The twin keeps its layout.
    void insertVertexElement(RenderInput::VertexElement element, const void* data);
    void removeVertexElement(std::uint16_t semantic);

    // A copy of the vertices pushed outwards along the averaged normals of the vertices that
    // share a position; only for layouts that begin with a 32-bit position and normal.
    void buildOutline(float width);
    const std::uint8_t* getOutlineData() const { return m_outlineData.empty() ? nullptr : m_outlineData.data(); }

    // Built on the first call, then kept.
    const SubMeshGeometryCopy* getGeometryCopy();

    // Drops the twin, the data, the buffers and the textures.
    void releaseData();

    std::uint64_t getMemorySize() const;
    std::uint64_t getDataSize() const;

    // Data, for the mesh loader and the renderers.
    // Zero-filled unless the caller writes every byte itself; false when the allocator fails.
    bool allocate(std::uint32_t stride, std::uint32_t vertexCount, std::uint32_t indexSize, std::uint32_t indexCount,
                  bool zeroed = true);
    bool allocateVertices(std::uint32_t stride, std::uint32_t vertexCount, bool zeroed);
    bool allocateIndices(std::uint32_t indexSize, std::uint32_t indexCount, bool zeroed);
    std::uint8_t* vertexData() { return m_vertexData.data(); }
    const std::uint8_t* vertexData() const { return m_vertexData.data(); }
    std::uint8_t* indexData() { return m_indexData.data(); }
    const std::uint8_t* indexData() const { return m_indexData.data(); }
    const Declaration& getDeclaration() const { return m_declaration; }
    std::uint32_t getVertexStride() const { return m_nVertexStride; }
    std::uint32_t getVertexCount() const { return m_nVertexCount; }
    std::uint32_t getIndexCount() const { return m_nIndexCount; }
    std::uint32_t getIndexSize() const { return m_nIndexSize; }
    std::uint32_t getTriangleCount() const { return m_nIndexCount / 3; }

    Mesh* getMesh() const { return m_pMesh; }
    SubMesh* getTwin() const { return m_pTwin; }
    void setTwin(SubMesh* twin);

    String m_name;
    String m_textureName;
    Box m_box;
    bool m_bHasNormal = false;
    bool m_bHasColor = false;
    bool m_bHasUV2 = false;
    std::vector<std::uint32_t, SA<std::uint32_t>> m_bonePalette;
    float m_color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Vector3 m_uvParam{1.0f, 1.0f, 1.0f};
    Vector3 m_offsetParam{0.0f, 0.0f, 0.0f};
    Vector3 m_faceNormal{0.0f, 0.0f, 0.0f};
    Vector3 m_faceColor{0.0f, 0.0f, 0.0f};
    float m_alpha = 1.0f;
    std::int32_t m_side = -1;
    std::uint8_t m_csgFlag = 0;
    // Those of a decal sub-mesh (m_side 0 or more); untouched for the others.
    DecalRenderStates m_renderStates;
    // Static batching; the defaults mean "in no batch".
    std::int32_t m_batchType = -1;
    using BatchKey = StaticBatchTarget::Key;
    BatchKey m_batchKey;
    std::int32_t m_lightmapId = 0;
    bool m_bBatchLayoutDone = false;

    // Static batching: the texture joins the batch type's atlas, every vertex gains its atlas
    // rectangle, and the layout must equal the one the batch slot draws with.
    bool joinStaticBatch(std::int32_t batchType, std::int32_t subIndex, std::uint64_t lightKey,
                         std::int32_t lightmapId);
    // A three-float second texture coordinate at the end of every vertex.
    bool ensureUV2Vec3();
    // The rectangle's corners after every vertex, in the first texture coordinate's format;
    // only two-float coordinates are taken.
    bool addAtlasUVElements(const StaticBatchTarget::Rect& rect);
    bool checkVertexFormatForBatch(std::int32_t batchType, const StaticBatchTarget::Key& key);
    // The sub-mesh and every twin down its chain.
    void setBatchType(std::int32_t type);
    void setBatchKey(const BatchKey& key);

private:
    // The same bytes after every vertex; the GPU vertex buffer, if any, is made again.
    bool appendToEveryVertex(const std::uint8_t* bytes, std::uint32_t size);
    GPUBuffer* makeVertexBuffer(const std::uint8_t* data) const;
    void dropVertexBuffer();
    void releaseTextures();

    Mesh* m_pMesh;
    std::uint32_t m_nVertexCount = 0;
    std::uint32_t m_nVertexStride = 0;
    MeshBlock m_vertexData;
    std::uint32_t m_nIndexCount = 0;
    std::uint32_t m_nIndexSize = 0;
    MeshBlock m_indexData;
    GPUBuffer* m_pVertexBuffer = nullptr;
    GPUBuffer* m_pIndexBuffer = nullptr;
    Texture* m_pDiffuseTexture = nullptr;
    Texture* m_pNormalTexture = nullptr;
    Texture* m_pExtraTexture = nullptr;
    Texture* m_pSpecularTexture = nullptr;
    Texture* m_pEmissiveTexture = nullptr;
    Texture* m_pAOTexture = nullptr;
    Declaration m_declaration;
    MeshBlock m_outlineData;
    GPUBuffer* m_pOutlineBuffer = nullptr;
    float m_fOutlineWidth = 0.0f;
    std::unique_ptr<SubMeshGeometryCopy> m_pGeometryCopy;
    SubMesh* m_pTwin = nullptr;
};
}
