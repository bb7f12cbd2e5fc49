// Two measurements against references in the same run; main prints ours / reference time.
// CpuSkin: 20,000 vertices of three influences blended by the skinned entity, against a plain
// glm loop reading the same 52-byte vertices and writing the same 32-byte ones.
// TexturePack: 1,000 random rectangles packed into 1024 x 1024 texture sets (a new set when one
// is full) with their pixels copied in, against stb_rect_pack placing them in the same number
// of atlases followed by the same row copies.
#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimState.h"
#include "engine/animation/Skeleton.h"
#include "engine/model/SkinedEntity.h"
#include "engine/model/SkinnedMesh.h"
#include "engine/model/SubMesh.h"
#include "engine/model/TextureSet.h"
#include "engine/stream/DataStream.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr std::uint32_t VertexCount = 20000;
// Pose, palette and vertex indices all use this count. It has to stay at or below 256, because a
// vertex holds each palette index in one byte.
constexpr std::int32_t BoneCount = 30;
// Sides average 52, so the rectangles cover about 1,000 x 2,704 = 2.7 million pixels against
// 1,048,576 in one atlas. At least three atlases are to be expected, so the step to a new one is
// part of the measurement.
constexpr int RectCount = 1000;
constexpr int AtlasSize = 1024;

// A pose the benchmark writes: every bone turned and moved differently.
class PosedBlender : public ZEPH::AnimBlender
{
public:
    explicit PosedBlender(ZEPH::Skeleton* skeleton) : AnimBlender(skeleton), matrices(BoneCount)
    {
        for (int i = 0; i < BoneCount; ++i)
        {
            // The rotation applies first, then the translation. The axis (1, i, 2) has no zero
            // length for any i, so normalize is well defined; bone 0 turns by 0 and only moves by
            // (0, 1, 0).
            const glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(i * 0.1f, 1.0f, -0.5f * i)) *
                                glm::mat4_cast(glm::angleAxis(0.1f * i, glm::normalize(glm::vec3(1, i, 2))));
            // Copies the 16 floats as glm stores them, column by column with the translation in
            // m[12] to m[14]. The reference reads them back with make_mat4, so both sides blend
            // the same numbers.
            std::memcpy(matrices[std::size_t(i)].m, glm::value_ptr(m), 64);
        }
    }
    ZEPH::AnimState* getMainState() const override { return const_cast<ZEPH::AnimState*>(&state); }
    const ZEPH::Matrix4* getBoneMatrix(std::int32_t i) const override
    {
        // The pointers stay valid for the blender's life, since the vector is sized in the
        // constructor and not resized afterwards.
        return i >= 0 && i < BoneCount ? &matrices[std::size_t(i)] : nullptr;
    }

    ZEPH::AnimState state{nullptr};
    std::vector<ZEPH::Matrix4> matrices;
};

// Builds the same skinned mesh for both CpuSkin benchmarks: the seed is fixed, so each one's own
// fixture holds identical vertices, palette and pose.
struct SkinFixture
{
    SkinFixture() : skeleton("bench.skel", ZEPH::Resource::Automatic), mesh("bench.skin")
    {
        // The first argument is -1 for bone 0 and otherwise the bone made just before, so the
        // bones form one chain.
        for (int i = 0; i < BoneCount; ++i)
            skeleton.createBone(i - 1, ("b" + std::to_string(i)).c_str(), ZEPH::Quaternion(), ZEPH::Vector3(0, 0, 0),
                                ZEPH::Vector3(1, 1, 1), false, false);
        blender = std::make_unique<PosedBlender>(&skeleton);
        ZEPH::SkinnedMesh empty("empty.skin");
        // Sub-mesh 0 has to exist before the next line dereferences it, and this append is the
        // only call here that could add one.
        mesh.appendStaticMesh(&empty, 0, {});
        ZEPH::SubMesh& subMesh = *mesh.getSubMesh(0);
        subMesh.allocate(52, VertexCount, 2, 0);
        subMesh.m_bonePalette.clear();
        // The palette runs backwards, so a vertex's index is not a bone number: index 0 means bone
        // 29 and index 29 means bone 0. Skipping the palette lookup would blend other matrices.
        for (int i = 0; i < BoneCount; ++i)
            subMesh.m_bonePalette.push_back(std::uint32_t(BoneCount - 1 - i));
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (std::uint32_t v = 0; v < VertexCount; ++v)
        {
            // The layout is position at byte 0, normal at 12, three more floats at 24, four index
            // bytes at 36 and three weights at 40, which makes 52. The reference loop repeats
            // these offsets, so both must change together.
            float floats[9] = {unit(random), unit(random), unit(random), 0, 1, 0, 0.5f, 0.5f, 0};
            std::uint8_t* at = subMesh.vertexData() + std::size_t(v) * 52;
            std::memcpy(at, floats, 36);
            // The offsets 0, 7 and 13 differ modulo 30, so a vertex has three different
            // influences. Vertex 25 gets indices 25, 2 and 8, which the palette turns into bones
            // 4, 27 and 21.
            const std::uint8_t indices[4] = {std::uint8_t(v % BoneCount), std::uint8_t((v + 7) % BoneCount),
                                             std::uint8_t((v + 13) % BoneCount), 0};
            std::memcpy(at + 36, indices, 4);
            // The weights add up to 1, so the blended position is a weighted average of the three
            // transformed ones.
            const float weights[3] = {0.6f, 0.3f, 0.1f};
            std::memcpy(at + 40, weights, 12);
        }
        entity.setCpuSkinning(true);
        entity.setSkeleton(&skeleton);
        entity.setSkinMeshes(&mesh, nullptr, nullptr);
        entity.setAnimBlender(blender.get());
        // Comes after the mode, skeleton, mesh and blender are set, and before the timed loop,
        // which dereferences the entity's vertex buffer for sub-mesh 0.
        entity.createCpuSkinBuffers();
    }

    ZEPH::Skeleton skeleton;
    std::unique_ptr<PosedBlender> blender;
    ZEPH::SkinnedMesh mesh;
    // Declared last and so destroyed first, while the skeleton, blender and mesh it was given by
    // address still live.
    ZEPH::SkinedEntity entity;
};

void CpuSkin_Ours(benchmark::State& state)
{
    SkinFixture fixture;
    for (auto _ : state)
    {
        fixture.entity.skinSubMeshOnCpu(0);
        benchmark::DoNotOptimize(fixture.entity.getCpuVertices(0)->data());
        // Makes the compiler treat the written vertices as observed, so the skinning can't be
        // dropped or moved out of the loop.
        benchmark::ClobberMemory();
    }
}

void CpuSkin_Reference(benchmark::State& state)
{
    SkinFixture fixture;
    const ZEPH::SubMesh& subMesh = *fixture.mesh.getSubMesh(0);
    std::vector<glm::mat4> palette;
    // Resolves each palette entry to its matrix before the timing starts, so the loop goes from
    // index byte to matrix in one step.
    for (std::uint32_t bone : subMesh.m_bonePalette)
        palette.push_back(glm::make_mat4(fixture.blender->matrices[bone].m));
    std::vector<std::uint8_t> out(std::size_t(VertexCount) * 32);
    for (auto _ : state)
    {
        const std::uint8_t* source = subMesh.vertexData();
        for (std::uint32_t v = 0; v < VertexCount; ++v, source += 52)
        {
            glm::vec3 p, n, w;
            std::memcpy(&p, source, 12);
            std::memcpy(&n, source + 12, 12);
            std::memcpy(&w, source + 40, 12);
            glm::vec3 position(0.0f), normal(0.0f);
            for (int k = 0; k < 3; ++k)
            {
                const glm::mat4& m = palette[source[36 + k]];
                // The fourth component 1 lets the bone's translation act on the position. The
                // normal below goes through the 3 x 3 part alone, since a direction must turn but
                // not move, and it is not normalized after the blend.
                position += w[k] * glm::vec3(m * glm::vec4(p, 1.0f));
                normal += w[k] * (glm::mat3(m) * n);
            }
            std::memcpy(out.data() + std::size_t(v) * 32, &position, 12);
            std::memcpy(out.data() + std::size_t(v) * 32 + 12, &normal, 12);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

struct RectSizes
{
    RectSizes()
    {
        std::mt19937 random(11);
        std::uniform_int_distribution<int> side(8, 96);
        for (int i = 0; i < RectCount; ++i)
            sizes.push_back({side(random), side(random)});
        // Enough for the largest rectangle, 96 x 96 pixels of 4 bytes. Every rectangle reads its
        // tightly packed w x h x 4 bytes from the start of this one buffer.
        pixels.assign(96 * 96 * 4, 200);
    }
    std::vector<std::pair<int, int>> sizes;
    std::vector<std::uint8_t> pixels;
};

void TexturePack_Ours(benchmark::State& state)
{
    const RectSizes rects;
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<ZEPH::TextureSet>> sets;
        sets.push_back(std::make_unique<ZEPH::TextureSet>(AtlasSize, AtlasSize));
        // Only the newest set is tried. On -1 the same image goes into a fresh set, and earlier
        // sets are not revisited even if a later, smaller rectangle would fit there.
        for (const auto& [w, h] : rects.sizes)
            if (sets.back()->addImage(rects.pixels.data(), w, h, ZEPH::PF_RGBA8_UNORM) == -1)
            {
                sets.push_back(std::make_unique<ZEPH::TextureSet>(AtlasSize, AtlasSize));
                sets.back()->addImage(rects.pixels.data(), w, h, ZEPH::PF_RGBA8_UNORM);
            }
        benchmark::DoNotOptimize(sets.back()->getPixels());
    }
}

void TexturePack_Reference(benchmark::State& state)
{
    const RectSizes rects;
    // One node per pixel of atlas width lets stb_rect_pack place at full precision. The storage is
    // reused because stbrp_init_target sets it up again for each atlas.
    std::vector<stbrp_node> nodes(AtlasSize);
    for (auto _ : state)
    {
        std::vector<stbrp_rect> pending(rects.sizes.size());
        for (std::size_t i = 0; i < pending.size(); ++i)
            pending[i] = stbrp_rect{int(i), rects.sizes[i].first, rects.sizes[i].second, 0, 0, 0};
        std::vector<std::vector<std::uint8_t>> atlases;
        // Each round offers all remaining rectangles to one empty atlas, copies those that were
        // placed and carries the rest into the next round. The packer sees the whole list at once,
        // while the texture sets get one image at a time.
        while (!pending.empty())
        {
            stbrp_context context;
            stbrp_init_target(&context, AtlasSize, AtlasSize, nodes.data(), int(nodes.size()));
            stbrp_pack_rects(&context, pending.data(), int(pending.size()));
            atlases.emplace_back(std::size_t(AtlasSize) * AtlasSize * 4, 0);
            std::vector<stbrp_rect> left;
            for (const stbrp_rect& rect : pending)
            {
                if (!rect.was_packed)
                {
                    left.push_back(rect);
                    continue;
                }
                // Copies row by row because the atlas rows are 1,024 pixels apart and the source
                // rows only rect.w. For a rectangle at x 10, y 2, row 1 starts at byte (3 x 1,024
                // + 10) x 4 = 12,328.
                for (int row = 0; row < rect.h; ++row)
                    std::memcpy(atlases.back().data() + (std::size_t(rect.y + row) * AtlasSize + rect.x) * 4,
                                rects.pixels.data() + std::size_t(row) * rect.w * 4, std::size_t(rect.w) * 4);
            }
            // A round that placed nothing would repeat forever, so it ends the loop.
            if (left.size() == pending.size())
                break;
            pending.swap(left);
        }
        benchmark::DoNotOptimize(atlases.back().data());
    }
}
}

BENCHMARK(CpuSkin_Ours);
BENCHMARK(CpuSkin_Reference);
BENCHMARK(TexturePack_Ours);
BENCHMARK(TexturePack_Reference);

int main(int argc, char** argv)
{
    // Names are "Operation_Ours" and "Operation_Reference".
    Bench::RatioReporter reporter("ours / reference time", "Ours", "Reference", Bench::RatioReporter::operationThenKind);
    return Bench::runBenchmarks(argc, argv, reporter);
}
