#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/Ref.h"
#include "engine/util/Singleton.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ZEPH
{
class GPUBuffer;
class Material;
class Renderable;
class RenderInput;
class Texture;

// Draws the renderables of the three part queues ("PartModel", "PartModel_AlphaTest",
// "PartModel_Transparent", rows 0 to 2). The queues hand their part renderables over instead of
// drawing them; the renderer files them by shape category (the render input's batching tag:
// 0..5 primitive shapes sharing one unit mesh, 6 parts with their own geometry, 7 decals) and
// draws each row at the end of its queue: the opaque row as GPU instances of the shared unit
// meshes (500 a draw), everything else part by part, primitive shapes from one shared shape mesh
// per category. Main thread only, inside the frame.
class PartBatchRenderer : public Singleton<PartBatchRenderer>
{
public:
    static constexpr std::int32_t RowCount = 3;
    static constexpr std::int32_t CategoryCount = 8;
    static constexpr std::int32_t DecalCategory = 7;
    static constexpr std::int32_t OwnGeometryCategory = 6;
    static constexpr std::uint32_t MaxInstances = 500;
    static constexpr std::uint32_t InstanceRecordSize = 84;
    static constexpr std::uint32_t InstanceBufferSize = MaxInstances * InstanceRecordSize;
    static constexpr std::uint32_t ShapeVertexSize = 56;
    static constexpr std::uint32_t InstancedVertexSize = 32;
    static constexpr float DecalOffset = -1.0f;

    // One per-instance record, as uploaded: the world matrix rows as stored (translation in the
    // fourth), the node's texture-coordinate scale, the material index and RGBA colour bytes.
    struct InstanceRecord
    {
        float worldRows[16];
        float texcoordScale[3];
        float materialIndex;
        std::uint8_t color[4];
    };
    static_assert(sizeof(InstanceRecord) == InstanceRecordSize, "the instance layout is 84 bytes");

    struct Entry
    {
        std::int32_t row;
        Renderable* renderable;
    };
    using EntryList = std::vector<Entry>;
    using Row = std::unordered_map<std::int32_t, EntryList>;

    PartBatchRenderer();
    virtual ~PartBatchRenderer();
    PartBatchRenderer(const PartBatchRenderer&) = delete;
    PartBatchRenderer& operator=(const PartBatchRenderer&) = delete;

    bool initCategories();
    // False, keeping nothing, for a renderable that is neither a part nor a decal. A decal joins
    // the row whose queue is being walked, whatever row it asks for: a decal of an alpha-tested
    // part hands itself to row 0, which was drawn before its queue began.
    bool addRenderable(std::int32_t row, Renderable* renderable);
    // Opens the row for the walk of its queue.
    void preRender(std::int32_t row);
    // Closes the row; whether anything was drawn.
    bool render(std::int32_t row);
    bool opaqueInstanceRender(std::int32_t row);
    void renderInstanced(Material* material, const EntryList& list, std::int32_t category);
    void renderCategory(std::int32_t row, std::int32_t category);

    // The unit mesh of a category for instancing; uvs two floats a vertex. Indices may be empty
    // (the mesh is then drawn unindexed).
    void createMeshGeometry(std::int32_t category, const std::vector<Vector3>& positions,
                            const std::vector<Vector3>& normals, const std::vector<float>& uvs,
                            const std::vector<std::uint16_t>& indices);
    // The CPU half of a category's shared shape mesh; takes the caller's index list over.
    // texcoords and blendValues are three floats a vertex, texcoords1 two.
    void prepareShapeMesh(std::int32_t category, const std::vector<Vector3>& positions,
                          const std::vector<Vector3>& normals, const std::vector<float>& texcoords,
                          const std::vector<float>& blendValues, std::vector<std::uint16_t>& indices,
                          const std::vector<float>& texcoords1);
    // Completes the shared shape mesh and uploads it; normals three floats a vertex, the others two.
    void updateShapeMesh(std::int32_t category, const std::vector<float>& normals, const std::vector<float>& texcoords,
                         const std::vector<float>& texcoords1);

    void setMaterialLayerTexture(Texture* texture) { m_pMaterialLayerTexture = texture; }
    Texture* getMaterialLayerTexture() const { return m_pMaterialLayerTexture; }
    void onQualityChanged();
    void onShaderChanged(std::int32_t shadowType);

    // 255 at 1 or more, 0 at 0 or less, else value x 255 + 0.5 truncated.
    static std::uint8_t colorByte(float value);

    const Row& getRow(std::int32_t row) const { return m_rows[row]; }
    Material* getInstanceMaterial() const { return m_instanceMaterial.get(); }
    RenderInput* getInstancedGeometry(std::int32_t category) const;
    RenderInput* getShapeRenderInput(std::int32_t row, std::int32_t category) const;
    GPUBuffer* getShapeVertexBuffer(std::int32_t category) const;
    std::uint8_t getShapeMeshState(std::int32_t category) const { return m_shapeMeshState[category]; }
    const std::vector<float>& getShapeVertexData(std::int32_t category);
    std::size_t getInstanceBufferCount() const { return m_instanceBuffers.size(); }
    const std::vector<std::shared_ptr<GPUBuffer>>& getInstanceBuffers() const { return m_instanceBuffers; }
    const InstanceRecord* getInstanceRecords() const { return m_instanceRecords.get(); }
    float getIsCube() const { return m_fIsCube; }

private:
    static bool validRow(std::int32_t row) { return row >= 0 && row < RowCount; }
    static bool validCategory(std::int32_t category) { return category >= 0 && category < CategoryCount; }
    RenderInput* createShapeRenderInput();
    Ref<Material> createInstanceMaterial(std::int32_t qualityLevel);
    // Makes the instance material afresh, with the current shadow type's program macro.
    void replaceInstanceMaterial(std::int32_t qualityLevel);
    void bindFullParams(Material& material);
    void bindLowParams(Material& material);
    std::shared_ptr<GPUBuffer> takeInstanceBuffer();
    void fillInstanceRecord(InstanceRecord& record, Renderable* renderable) const;

    Row m_rows[RowCount];
    // The row between its preRender and its render, or -1.
    std::int32_t m_nOpenRow = -1;
    std::unordered_map<std::int32_t, std::unique_ptr<RenderInput>> m_rowShapeInputs[RowCount];
    std::unordered_map<std::int32_t, std::unique_ptr<GPUBuffer>> m_shapeVertexBuffers;
    std::unordered_map<std::int32_t, std::unique_ptr<GPUBuffer>> m_shapeIndexBuffers;
    std::unordered_map<std::int32_t, std::vector<float>> m_shapeVertexData;
    std::unordered_map<std::int32_t, std::vector<std::uint16_t>> m_shapeIndexData;
    std::array<std::uint8_t, CategoryCount> m_shapeMeshState{};
    float m_fIsCube = 0.0f;
    Ref<Material> m_instanceMaterial;
    std::vector<std::shared_ptr<GPUBuffer>> m_instanceBuffers;
    std::vector<std::shared_ptr<GPUBuffer>> m_freeInstanceBuffers;
    std::unordered_map<std::int32_t, std::unique_ptr<RenderInput>> m_instancedGeometry;
    // The vertex and index buffers of the unit meshes.
    std::vector<std::unique_ptr<GPUBuffer>> m_instancedBuffers;
    Texture* m_pMaterialLayerTexture = nullptr;
    // The one record array every instanced draw fills and uploads whole.
    struct AlignedFree
    {
        void operator()(InstanceRecord* records) const;
    };
    std::unique_ptr<InstanceRecord[], AlignedFree> m_instanceRecords;
};
}
