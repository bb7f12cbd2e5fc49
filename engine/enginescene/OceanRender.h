#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/rendercore/Renderable.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class GPUBuffer;
class Terrain;
class Texture;

// The water grid of an ocean and the values its shader reads by address: a square of 2h cells a
// side centred on the origin, each vertex carrying the water depth under it.
class OceanRender : public Renderable
{
public:
    static constexpr std::uint32_t TextureUsage = 36;
    // The unit textures: normal map, foam map, cube map.
    static constexpr std::int32_t UnitTextureCount = 3;
    // The scene texture the high form refracts.
    static constexpr std::uint32_t SceneTargetId = 3;
    // Above this the 16-bit indices would wrap: (2 * 127 + 1)^2 = 65025 vertices.
    static constexpr std::uint32_t MaxHalfGridCount = 127;
    static constexpr float NoGroundDepth = 10.0f;
    static constexpr std::uint32_t VertexStride = 16;

    struct Vertex
    {
        float x, y, z, depth;
    };

    explicit OceanRender(RenderQueue* queue = nullptr);
    ~OceanRender() override;

    // Always true. The half count must already be clamped. With a material and a renderer it
    // also makes the render input and the GPU buffers.
    bool buildGrid(const Vector3& origin, std::uint32_t halfCount, const Terrain* terrain);
    void freeCpuArrays();
    void destroyGeometry();
    // Rewrites the depths from a downward ground query and then the vertex buffer; nothing
    // without the CPU vertices.
    template <class GroundQuery> void updateDepths(GroundQuery&& query);

    // The render input for the material's program, its textures and its shader parameters.
    void initMaterial();
    void loadTextures();
    void bindTextures();
    // While the grid is built a new name swaps the texture on unit 0 (unit 1 for the foam) at
    // once; before, only the name is kept.
    void setNormalMapName(const String& name);
    void setFoamMapName(const String& name);
    // Ignored when null; held with a use of its own, and on the material's unit 2, once the grid
    // is built.
    void setCubeMap(Texture* texture);
    void setOrigin(const Vector3& origin);
    // The textures, the geometry and the render input.
    void releaseResources();

    bool isBuilt() const { return m_bBuilt; }
    Texture* getNormalTexture() const { return m_pNormalTexture; }
    Texture* getFoamTexture() const { return m_pFoamTexture; }
    Texture* getCubeTexture() const { return m_pCubeTexture; }
    Texture* getUnitTexture(std::int32_t unit) const { return m_unitTextures[unit]; }
    const String& getCubeTextureName() const { return m_strCubeTextureName; }
    GPUBuffer* getVertexBuffer() const { return m_pVertexBuffer; }
    GPUBuffer* getIndexBuffer() const { return m_pIndexBuffer; }
    // Placeholders for a normal or foam texture the manager did not give.
    void loadFallbackTextures();

    const std::vector<Vertex>& getVertices() const { return m_vertices; }
    const std::vector<std::uint16_t>& getIndices() const { return m_indices; }
    std::uint32_t getVertexCount() const { return m_nVertexCount; }
    std::uint32_t getIndexCount() const { return m_nIndexCount; }
    const Box& getWorldBox() const { return m_worldBox; }
    const Box& getLocalBox() const { return m_localBox; }
    const Vector3& getOrigin() const { return m_origin; }

    float gridSize = 1.0f;
    float shoreColor[3] = {0.0f, 0.475f, 0.474f};
    float seaColor[3] = {0.0f, 0.0f, 0.384f};
    float waveParam[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    float oceanParam[4] = {1.2f, 1.2f, 0.2f, 1.0f};
    float waveScale[4] = {0.0f, 0.0f, 0.05f, 0.2f};
    float waveMovement[2] = {0.0f, 0.0f};
    float nearFarClip[2] = {0.0f, 0.0f};
    String normalMapName = "oceanwaves_ddn.tga";
    String foamMapName = "foam.png";

private:
    float depthOver(const Terrain* terrain, float x, float y, float z) const;
    void uploadBuffers();
    void writeVertexBuffer();
    // Swaps the texture of one map for the one of that name once the grid is built.
    void renameMap(String& stored, Texture*& texture, std::int32_t unit, const String& name);
    void releaseTextures();
    // The unit texture and, when there is one, the material's unit.
    void putOnUnit(std::int32_t unit, Texture* texture);
    void addPlainParams(Material& material);
    void addHighParams(Material& material);

    Texture* m_unitTextures[UnitTextureCount] = {};
    bool m_bBuilt = false;
    GPUBuffer* m_pVertexBuffer = nullptr;
    GPUBuffer* m_pIndexBuffer = nullptr;
    Texture* m_pNormalTexture = nullptr;
    Texture* m_pFoamTexture = nullptr;
    Texture* m_pCubeTexture = nullptr;
    String m_strCubeTextureName;

    Vector3 m_origin{0.0f, 0.0f, 0.0f};
    std::uint32_t m_nVerticesPerSide = 0;
    std::uint32_t m_nVertexCount = 0;
    std::uint32_t m_nIndexCount = 0;
    std::vector<Vertex> m_vertices;
    std::vector<std::uint16_t> m_indices;
    Box m_worldBox;
    Box m_localBox;
};

template <class GroundQuery> void OceanRender::updateDepths(GroundQuery&& query)
{
    if (m_vertices.empty())
        return;
    const float oy = m_origin.y;
    for (Vertex& vertex : m_vertices)
    {
        float ground = 0.0f;
        if (query(Vector3(float(std::int32_t(vertex.x)), oy + 5.0f, float(std::int32_t(vertex.z))), ground))
            vertex.depth = ground <= oy ? oy - ground : 0.0f;
        else
            vertex.depth = NoGroundDepth;
    }
    writeVertexBuffer();
}
}
