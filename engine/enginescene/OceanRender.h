#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class Terrain;

// The water grid of an ocean and the values its shader reads by address: a square of 2h cells a
// side centred on the origin, each vertex carrying the water depth under it.
class OceanRender
{
public:
    // Above this the 16-bit indices would wrap: (2 * 127 + 1)^2 = 65025 vertices.
    static constexpr std::uint32_t MaxHalfGridCount = 127;
    static constexpr float NoGroundDepth = 10.0f;
    static constexpr std::uint32_t VertexStride = 16;

    struct Vertex
    {
        float x, y, z, depth;
    };

    // Always true. The half count must already be clamped.
    bool buildGrid(const Vector3& origin, std::uint32_t halfCount, const Terrain* terrain);
    void freeCpuArrays();
    // Rewrites the depths from a downward ground query; nothing without the CPU vertices.
    template <class GroundQuery> void updateDepths(GroundQuery&& query);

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
}
}
