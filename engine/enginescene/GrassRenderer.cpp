// The grass file: one block per zone, in the order of the scene's zones, no header of its own.
// All values little-endian.
//   u32            record count N
//   N x 368 bytes  records:
//     10 x 32      vertices: 14 IEEE 754 halves (28 bytes), then 4 colour bytes
//     24 x u16     indices of the record's triangles into the zone's whole vertex array
//                  (record i owns vertices 10 i .. 10 i + 9)
// The 14 halves: 0-2 offset from the blade root, 3-5 grass data, 6-8 blade root (the scene's
// height offset is added to 7, the y), 9-10 and 11-13 grass data. In memory each vertex is 60
// bytes: the 14 numbers as f32, then the colour bytes. The grass shaders read the data as:
// 3-5 (texture coordinate) u, v of the blade strip and its sway weight; 9-10 (normal) the
// blade's width and bend; 11-13 (second texture coordinate) the ground normal.

#include "engine/enginescene/GrassRenderer.h"

#include "engine/enginescene/SceneBuffer.h"
#include "engine/log/Log.h"
#include "engine/model/HalfFloat.h"
#include "engine/render/RenderInput.h"
#include "engine/stream/DataStream.h"

#include <algorithm>
#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t StoredVertexBytes = 32;
constexpr std::uint32_t HalfCount = 14;
constexpr std::uint32_t RootY = 7;
// The ten vertices form five pairs along the strip. Keeping pairs 0, 2 and 4 halves the four quads
// to two.
constexpr std::uint32_t MediumVertices[] = {0, 1, 4, 5, 8, 9};
// The first and last pairs alone make one quad over the whole length.
constexpr std::uint32_t LowVertices[] = {0, 1, 8, 9};
// Indices of one quad of four vertices from a.
constexpr std::uint16_t QuadPattern[] = {0, 1, 3, 3, 2, 0};
// The most vertices a 16-bit index can reach. At ten per record that allows 6553 records; 6554
// would need 65540 vertices.
constexpr std::uint32_t MaxVertices = 65536;

// For a = 6 this adds 6, 7, 9 and 9, 8, 6, two triangles sharing the edge from 6 to 9. The cast
// loses nothing, because the reduced levels have fewer vertices than the full one, which
// readRecords has already limited.
void appendQuad(std::vector<std::uint16_t>& indices, std::uint32_t a)
{
    for (const std::uint16_t corner : QuadPattern)
        indices.push_back(std::uint16_t(a + corner));
}

}

GrassRenderer::~GrassRenderer() { destroyBuffers(); }

// All or nothing: either the three levels are filled or they are all empty. It works on memory
// alone, so it can run on the stream thread, and the GPU buffers wait for buildBuffers.
bool GrassRenderer::loadRecords(DataStream& stream, std::uint32_t count)
{
    m_bounds.setEmpty();
    for (Level& level : m_levels)
    {
        level.vertices.clear();
        level.indices.clear();
    }
    m_nLowRecordCount = 0;
    if (!readRecords(stream, count))
    {
        // readRecords may fail halfway with the full level already sized, so everything is emptied
        // and buildBuffers then finds nothing to upload.
        for (Level& level : m_levels)
        {
            level.vertices = {};
            level.indices = {};
        }
        m_bounds.setEmpty();
        return false;
    }
    buildReducedLevels(count);
    return true;
}

// The stream must stand just past the record count, as loadBlock leaves it.
bool GrassRenderer::readRecords(DataStream& stream, std::uint32_t count)
{
    const std::uint64_t position = stream.tell();
    const std::uint64_t remaining = stream.size() > position ? stream.size() - position : 0;
    // Checked before the arrays are sized, so a damaged count is refused instead of causing a huge
    // allocation. The 64-bit product keeps a large count from wrapping below the limit.
    if (std::uint64_t(count) * RecordBytes > remaining)
    {
        ZEPH_LOG_ERROR("grass block of %u records holds only %llu bytes", count, (unsigned long long)remaining);
        return false;
    }
    if (std::uint64_t(count) * VerticesPerRecord > MaxVertices)
    {
        ZEPH_LOG_ERROR("grass block of %u records exceeds 16-bit indices", count);
        return false;
    }
    Level& full = m_levels[2];
    full.vertices.resize(std::size_t(count) * VerticesPerRecord * VertexBytes);
    full.indices.resize(std::size_t(count) * IndicesPerRecord);
    std::uint8_t record[RecordBytes];
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (stream.read(record, RecordBytes) != RecordBytes)
        {
            ZEPH_LOG_ERROR("grass block ends inside record %u of %u", i, count);
            return false;
        }
        for (std::uint32_t v = 0; v < VerticesPerRecord; ++v)
        {
            const std::uint8_t* stored = record + v * StoredVertexBytes;
            float numbers[HalfCount];
            // Joining the bytes by hand gives the same value on any host byte order: 00 3C becomes
            // 0x3C00, which is 1.0.
            for (std::uint32_t n = 0; n < HalfCount; ++n)
                numbers[n] = halfToFloat(std::uint16_t(stored[2 * n] | (stored[2 * n + 1] << 8)));
            // The offset is baked into the blade root here, so setHeightOffset must come before
            // the load. A later change has no effect until the records are read again.
            numbers[RootY] += m_fHeightOffset;
            // Vertex 3 of record 2 starts at (2 x 10 + 3) x 60 = byte 1380.
            std::uint8_t* out = full.vertices.data() + (std::size_t(i) * VerticesPerRecord + v) * VertexBytes;
            std::memcpy(out, numbers, sizeof(numbers));
            std::memcpy(out + sizeof(numbers), stored + 2 * HalfCount, 4);
            // The box holds the blades at rest, offset plus root. Movement added while drawing is
            // not included.
            m_bounds.mergePoint(Vector3(numbers[0] + numbers[6], numbers[1] + numbers[7], numbers[2] + numbers[8]));
        }
        const std::uint8_t* stored = record + VerticesPerRecord * StoredVertexBytes;
        for (std::uint32_t k = 0; k < IndicesPerRecord; ++k)
        {
            const std::uint16_t index = std::uint16_t(stored[2 * k] | (stored[2 * k + 1] << 8));
            // Indices count through the whole zone, so with 3 records 0 to 29 are accepted, even
            // if they name another record's vertices. Anything higher would make the GPU read past
            // the vertex buffer.
            if (index >= std::uint64_t(count) * VerticesPerRecord)
            {
                ZEPH_LOG_ERROR("grass record %u names vertex %u of %u", i, index, count * VerticesPerRecord);
                return false;
            }
            full.indices[std::size_t(i) * IndicesPerRecord + k] = index;
        }
    }
    return true;
}

// Medium keeps every record with fewer vertices, and low also drops every second record. Five
// records give medium 30 vertices and 60 indices, and low 3 records (0, 2 and 4) with 12 vertices
// and 18 indices. The indices are made anew, since those in the file refer to the full vertex
// array.
void GrassRenderer::buildReducedLevels(std::uint32_t count)
{
    const Level& full = m_levels[2];
    Level& medium = m_levels[1];
    Level& low = m_levels[0];
    m_nLowRecordCount = (count + 1) / 2;
    medium.vertices.reserve(std::size_t(count) * std::size(MediumVertices) * VertexBytes);
    medium.indices.reserve(std::size_t(count) * 12);
    low.vertices.reserve(std::size_t(m_nLowRecordCount) * std::size(LowVertices) * VertexBytes);
    low.indices.reserve(std::size_t(m_nLowRecordCount) * 6);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint8_t* record = full.vertices.data() + std::size_t(i) * VerticesPerRecord * VertexBytes;
        for (const std::uint32_t v : MediumVertices)
            medium.vertices.insert(medium.vertices.end(), record + v * VertexBytes, record + (v + 1) * VertexBytes);
        appendQuad(medium.indices, 6 * i);
        // The second quad starts two vertices on, so the two share the middle pair. Record 1 uses
        // vertices 6 to 9 and then 8 to 11.
        appendQuad(medium.indices, 6 * i + 2);
        if (i % 2 != 0)
            continue;
        for (const std::uint32_t v : LowVertices)
            low.vertices.insert(low.vertices.end(), record + v * VertexBytes, record + (v + 1) * VertexBytes);
        // Halving i numbers the kept records without gaps: record 4 is the third one kept and
        // starts at vertex 8.
        appendQuad(low.indices, 4 * (i / 2));
    }
}

// Geometry and material switch at different levels. Level 0 or less draws low geometry, 1 and 2
// medium, 3 and above full, while the high material starts at 2. Level 2 is therefore medium
// geometry with the high material. The wanted level is first capped by GrassQuality.
void GrassRenderer::buildBuffers(std::uint32_t count, std::int32_t wantedLevel)
{
    (void)count;
    const std::int32_t level = std::min(wantedLevel, GrassQuality);
    const Level& source = m_levels[level <= 0 ? 0 : level < 3 ? 1 : 2];
    m_pCurrent = level < 2 ? &m_lowRenderable : &m_highRenderable;
    // Done before the new buffers are made, and for both inputs, so the one being switched away
    // from does not keep pointers to released buffers.
    releaseGpuBuffers();
    m_nBuiltLevel = level;
    m_nDrawVertices = source.vertexCount();
    m_nDrawIndices = std::uint32_t(source.indices.size());
    // The old buffers are already gone, so an empty level leaves a null vertex buffer and queue
    // draws nothing.
    if (source.vertices.empty() || source.indices.empty())
        return;
    m_pVertexBuffer = makeSceneBuffer(GPUBuffer::Vertex, BufferUsage, source.vertices.data(), source.vertices.size());
    m_pIndexBuffer = makeSceneBuffer(GPUBuffer::Index, BufferUsage, source.indices.data(), source.indices.size() * 2);
    if (RenderInput* input = m_pCurrent->renderInput)
    {
        input->setBuffers(m_pVertexBuffer, VertexBytes, m_pIndexBuffer, 2);
        input->vertexCount = m_nDrawVertices;
        input->indexCount = m_nDrawIndices;
    }
}

// Drops the records in memory as well as the GPU buffers, so loadRecords must run again before
// buildBuffers has anything to upload. With m_pCurrent null, queue returns early.
void GrassRenderer::destroyBuffers()
{
    releaseGpuBuffers();
    m_pCurrent = nullptr;
    m_pHighMaterial.reset();
    m_pLowMaterial.reset();
    for (Level& level : m_levels)
    {
        level.vertices = {};
        level.indices = {};
    }
    m_nLowRecordCount = 0;
    m_nBuiltLevel = -1;
    m_nDrawVertices = 0;
    m_nDrawIndices = 0;
}

void GrassRenderer::updateWindTime(std::uint64_t milliseconds)
{
    // Kept in seconds, so 1500 ms becomes 1.5. The mask restarts the time after 67108.864 s, about
    // 18.6 hours, which holds the float's step below 8 ms. Without it the wind would move ever
    // more coarsely as the timer grows.
    m_windParam[2] = float(milliseconds & 0x3FFFFFFu) * 0.001f;
}

void GrassRenderer::releaseGpuBuffers()
{
    // The inputs let go of the buffers before these are handed over for release.
    for (RenderInput* input : {m_pHighInput.get(), m_pLowInput.get()})
        if (input != nullptr)
            input->clearBuffers();
    GPUBuffer::delayRelease(m_pVertexBuffer, "grass");
    GPUBuffer::delayRelease(m_pIndexBuffer, "grass");
    // Nulled so that a second call does not release the same buffers again, and because queue
    // takes a null vertex buffer as nothing to draw.
    m_pVertexBuffer = nullptr;
    m_pIndexBuffer = nullptr;
}
}
