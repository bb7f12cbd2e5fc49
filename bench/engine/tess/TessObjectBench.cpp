// The cloud layer's rebuild against the writes and uploads it cannot do without, both in the
// same iteration on a Mesa surfaceless context.
// - 4096 cloud quads through beginPolygon, addQuad, setQuadColors and endPolygon (two subsets
//   of 2048, rewritten in place), against writing the same 16-byte vertices by hand into two
//   arrays and two glBufferSubData calls into buffers made once; target at most 1.3.
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/render/GPUBuffer.h"
#include "engine/tess/TessObjectCloud.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
using namespace ZEPH;

constexpr std::uint32_t kCloudQuads = 4096;
constexpr std::uint32_t kSubset = TessObject_Cloud::SubsetQuads;
constexpr std::uint32_t kQuadBytes = TessObject_Cloud::VertexSize * 4;

Vector3 corner(std::uint32_t quad, int i)
{
    const float x = static_cast<float>(quad % 64) * 12.0f;
    const float z = static_cast<float>(quad / 64) * 12.0f;
    return Vector3(x + (i == 1 || i == 2 ? 12.0f : 0.0f), 128.0f, z + (i >= 2 ? 12.0f : 0.0f));
}

void CloudRebuildVersusHandFillAndTwoSubDataUploads(benchmark::State& state)
{
    if (Bench::headlessRenderer() == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    TessObject_Cloud cloud(nullptr, "bench");
    GLuint raw[2] = {0, 0};
    glGenBuffers(2, raw);
    std::vector<std::uint8_t> arrays[2] = {std::vector<std::uint8_t>(kSubset * kQuadBytes),
                                           std::vector<std::uint8_t>(kSubset * kQuadBytes)};
    for (const GLuint name : raw)
    {
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glBufferData(GL_ARRAY_BUFFER, kSubset * kQuadBytes, nullptr, GL_DYNAMIC_DRAW);
    }
    const std::uint32_t colour = 0xF0F0F0C0u;
    Bench::timeSideBySide(
        state, 1,
        [&](int) {
            cloud.beginPolygon();
            for (std::uint32_t q = 0; q < kCloudQuads; ++q)
            {
                cloud.addQuad(corner(q, 0), corner(q, 1), corner(q, 2), corner(q, 3));
                cloud.setQuadColors(colour, colour, colour, colour);
            }
            cloud.endPolygon();
        },
        [&](int) {
            for (std::uint32_t q = 0; q < kCloudQuads; ++q)
            {
                std::uint8_t* quad = arrays[q / kSubset].data() + std::size_t(q % kSubset) * kQuadBytes;
                for (int i = 0; i < 4; ++i)
                {
                    const Vector3 p = corner(q, i);
                    const float xyz[3] = {p.x, p.y, p.z};
                    std::memcpy(quad + i * 16, xyz, sizeof(xyz));
                    std::memcpy(quad + i * 16 + 12, &colour, 4);
                }
            }
            for (int k = 0; k < 2; ++k)
            {
                glBindBuffer(GL_ARRAY_BUFFER, raw[k]);
                glBufferSubData(GL_ARRAY_BUFFER, 0, kSubset * kQuadBytes, arrays[k].data());
            }
            benchmark::DoNotOptimize(arrays[0].data());
        },
        [] { glFinish(); });
    glDeleteBuffers(2, raw);
    cloud.clear();
    GPUBuffer::flushDelayRelease();
}

BENCHMARK(CloudRebuildVersusHandFillAndTwoSubDataUploads)->Unit(benchmark::kMicrosecond);
}
