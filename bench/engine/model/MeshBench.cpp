// Reading a mesh of 100,000 triangles (our prepare and CPU load against Assimp reading the same
// geometry as binary PLY, both from memory), and welding 100,000 vertices (ours against
// meshoptimizer's remap of the same key bytes with its vertex and index remaps).
#include "engine/memory/EngineMemory.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshWeld.h"
#include "engine/stream/MemoryDataStream.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifdef PELORIN_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#endif
#ifdef PELORIN_HAVE_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif

namespace
{
// A grid of 224 x 224 quads: 50,625 vertices (position, normal, texture coordinate) and
// 100,352 triangles.
constexpr int kGridQuads = 224;

// Eight floats with no padding, 32 bytes in all. Both file builders append whole arrays of these
// raw, so the member order is also the order of the values in each file; the PLY header below
// names its properties in the same order.
struct GridVertex
{
    float position[3];
    float normal[3];
    float uv[2];
};

// Vertices go row by row, so the one at (x, y) has index y * 225 + x, which gridIndices relies on.
// The bounds are inclusive because 224 quads need 225 vertices a side. Height cycles through 0 to
// about 0.6.
std::vector<GridVertex> gridVertices()
{
    std::vector<GridVertex> vertices;
    for (int y = 0; y <= kGridQuads; ++y)
        for (int x = 0; x <= kGridQuads; ++x)
            vertices.push_back({{float(x), float(y), float((x * y) % 7) * 0.1f},
                                {0.0f, 0.0f, 1.0f},
                                {float(x) / kGridQuads, float(y) / kGridQuads}});
    return vertices;
}

std::vector<std::uint16_t> gridIndices()
{
    // 16-bit indices: the grid's 50,625 vertices fit.
    std::vector<std::uint16_t> indices;
    const int row = kGridQuads + 1;
    for (int y = 0; y < kGridQuads; ++y)
        for (int x = 0; x < kGridQuads; ++x)
        {
            // For x = 1, y = 2: a = 451, b = 452, c = 677, d = 676, giving triangles (451, 452,
            // 677) and (451, 677, 676), which share the diagonal a-c. The largest index is 50,624,
            // so none of the casts to 16 bits loses anything.
            const auto a = std::uint16_t(y * row + x), b = std::uint16_t(a + 1), c = std::uint16_t(a + row + 1),
                       d = std::uint16_t(a + row);
            indices.insert(indices.end(), {a, b, c, a, c, d});
        }
    return indices;
}

// Writes the value's in-memory bytes, so T must be trivially copyable and its width is the field's
// width. Callers cast counts to std::uint32_t for that reason: a bare size() would write 8 bytes
// on a 64-bit build.
template <typename T>
void appendBytes(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

const std::string& gridMeshFile()
{
    // Built on the first call and kept for the process; the benchmark asks for it before its loop,
    // so building is not timed.
    static const std::string bytes = [] {
        const std::vector<GridVertex> vertices = gridVertices();
        const std::vector<std::uint16_t> indices = gridIndices();
        std::string out;
        appendBytes(out, std::uint32_t(2));
        appendBytes(out, std::uint32_t(1));
        out.append(72, '\0');
        appendBytes(out, std::uint32_t(4));
        out += "grid";
        appendBytes(out, std::uint32_t(8));
        out += "grid.png";
        // The explicit length keeps the zero bytes; without it the string would end after the
        // first byte.
        out += std::string("\x01\x00\x00\x00", 4);
        appendBytes(out, std::uint32_t(0));
        out.append(72, '\0');
        appendBytes(out, std::uint32_t(vertices.size()));
        out.append(reinterpret_cast<const char*>(vertices.data()), vertices.size() * sizeof(GridVertex));
        // The count is of triangles, not indices: 301,056 / 3 = 100,352, followed by 602,112 bytes
        // of indices.
        appendBytes(out, std::uint32_t(indices.size() / 3));
        out.append(reinterpret_cast<const char*>(indices.data()), indices.size() * 2);
        // Two corners that enclose the grid: x and y run from 0 to 224, and the height stays below
        // 0.7.
        for (float value : {0.0f, 0.0f, 0.0f, float(kGridQuads), float(kGridQuads), 0.7f})
            appendBytes(out, value);
        return out;
    }();
    return bytes;
}

void BM_MeshPrepareAndLoad(benchmark::State& state)
{
    const std::string& file = gridMeshFile();
    for (auto _ : state)
    {
        // Read in place, as Assimp reads its memory.
        auto* bytes = const_cast<char*>(file.data());
        // A new mesh each time, so every iteration prepares and loads from nothing; its
        // construction and destruction are timed too. The bytes belong to the static string and
        // serve every iteration, so they must stay unchanged.
        ZEPH::Mesh mesh("grid.mesh");
        mesh.prepareFromStream(std::make_unique<ZEPH::MemoryDataStream>(ZEPH::String("grid.mesh"), bytes, file.size(), false, true),
                               false);
        mesh.load();
        benchmark::DoNotOptimize(mesh.getTriangleCount());
    }
}
BENCHMARK(BM_MeshPrepareAndLoad)->Unit(benchmark::kMillisecond);

#ifdef PELORIN_HAVE_ASSIMP
const std::string& gridPlyFile()
{
    static const std::string bytes = [] {
        const std::vector<GridVertex> vertices = gridVertices();
        const std::vector<std::uint16_t> indices = gridIndices();
        // The vertex and face counts must match the data appended below. The header declares
        // little-endian data while the bytes are copied as they lie in memory, so this needs a
        // little-endian host.
        std::string out = "ply\nformat binary_little_endian 1.0\nelement vertex " + std::to_string(vertices.size()) +
                          "\nproperty float x\nproperty float y\nproperty float z\nproperty float nx\nproperty float ny\n"
                          "property float nz\nproperty float s\nproperty float t\nelement face " +
                          std::to_string(indices.size() / 3) + "\nproperty list uchar ushort vertex_indices\nend_header\n";
        out.append(reinterpret_cast<const char*>(vertices.data()), vertices.size() * sizeof(GridVertex));
        for (std::size_t i = 0; i < indices.size(); i += 3)
        {
            // Each face is a one-byte corner count and three 16-bit indices, 7 bytes, as the
            // header's "uchar ushort" list declares.
            appendBytes(out, std::uint8_t(3));
            out.append(reinterpret_cast<const char*>(&indices[i]), 6);
        }
        return out;
    }();
    return bytes;
}

void BM_AssimpReadPly(benchmark::State& state)
{
    const std::string& file = gridPlyFile();
    for (auto _ : state)
    {
        // The importer owns the scene, so the scene is valid only within the iteration and freeing
        // it is timed, as ours is.
        Assimp::Importer importer;
        // Flags of 0 ask for no post-processing. The "ply" hint stands in for the file extension
        // that memory does not have.
        const aiScene* scene = importer.ReadFileFromMemory(file.data(), file.size(), 0, "ply");
        if (scene == nullptr || scene->mNumMeshes != 1)
        {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("Assimp did not read the PLY grid");
            break;
        }
        benchmark::DoNotOptimize(scene->mMeshes[0]->mNumFaces);
    }
}
BENCHMARK(BM_AssimpReadPly)->Unit(benchmark::kMillisecond);
#endif

// 100,002 weld vertices: the grid's triangles unindexed, so most corners repeat.
std::vector<ZEPH::MeshWeldVertex> weldInput(std::vector<std::array<std::uint32_t, 3>>& triangles)
{
    const std::vector<GridVertex> grid = gridVertices();
    const std::vector<std::uint16_t> indices = gridIndices();
    std::vector<ZEPH::MeshWeldVertex> vertices;
    // 100,002 indices are 16,667 whole quads: 74 full rows of 224 and 91 quads of the next. They
    // use 75 * 225 + 92 = 16,967 different grid vertices, which is what a weld by position and
    // texture coordinate should leave.
    for (std::size_t i = 0; i < 100002; ++i)
    {
        const GridVertex& source = grid[indices[i]];
        // Zeroed first because the copies leave gaps, at bytes 24 to 27 and from 36 on. The
        // meshoptimizer key reads past the texture coordinate, so stray values there would keep
        // equal corners apart.
        ZEPH::MeshWeldVertex vertex{};
        std::memcpy(vertex.bytes, source.position, 12);
        std::memcpy(vertex.bytes + 12, source.normal, 12);
        std::memcpy(vertex.bytes + 28, source.uv, 8);
        vertices.push_back(vertex);
    }
    for (std::uint32_t i = 0; i + 2 < vertices.size(); i += 3)
        triangles.push_back({i, i + 1, i + 2});
    return vertices;
}

void BM_MeshWeld(benchmark::State& state)
{
    std::vector<std::array<std::uint32_t, 3>> triangles;
    const std::vector<ZEPH::MeshWeldVertex> vertices = weldInput(triangles);
    for (auto _ : state)
    {
        // The weld works on the lists held here, so each iteration needs fresh copies, and the
        // copying is timed.
        ZEPH::MeshWeldWork work;
        work.vertices = vertices;
        work.triangles = triangles;
        work.weld(ZEPH::MeshWeldMode::PositionAndUV);
        benchmark::DoNotOptimize(work.vertices.size());
    }
}
BENCHMARK(BM_MeshWeld)->Unit(benchmark::kMillisecond);

#ifdef PELORIN_HAVE_MESHOPTIMIZER
void BM_MeshoptimizerRemap(benchmark::State& state)
{
    std::vector<std::array<std::uint32_t, 3>> triangles;
    const std::vector<ZEPH::MeshWeldVertex> vertices = weldInput(triangles);
    // The key is bytes 0 to 11 (position) and 28 to 51 (the texture coordinate and the zeros after
    // it). The normal lies between them and is left out, so it cannot keep two vertices apart.
    // Both streams point into the constant input, which outlives the loop.
    const meshopt_Stream streams[] = {{vertices.data()->bytes, 12, sizeof(ZEPH::MeshWeldVertex)},
                                      {vertices.data()->bytes + 28, 24, sizeof(ZEPH::MeshWeldVertex)}};
    std::vector<unsigned int> indices(vertices.size());
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = unsigned(i);
    for (auto _ : state)
    {
        // The same copies ours makes of its input, so both start from fresh lists.
        std::vector<ZEPH::MeshWeldVertex> source = vertices;
        std::vector<unsigned int> remap(vertices.size());
        // Null indices mean unindexed input, so the index count equals the vertex count. This call
        // comes first: it fills the old-to-new table that both remaps below read, and its result
        // sizes the welded array.
        const std::size_t unique =
            meshopt_generateVertexRemapMulti(remap.data(), nullptr, vertices.size(), vertices.size(), streams, 2);
        std::vector<ZEPH::MeshWeldVertex> welded(unique);
        meshopt_remapVertexBuffer(welded.data(), source.data(), source.size(), sizeof(ZEPH::MeshWeldVertex), remap.data());
        std::vector<unsigned int> remapped(indices.size());
        meshopt_remapIndexBuffer(remapped.data(), indices.data(), indices.size(), remap.data());
        benchmark::DoNotOptimize(remapped.data());
    }
}
BENCHMARK(BM_MeshoptimizerRemap)->Unit(benchmark::kMillisecond);
#endif
}
