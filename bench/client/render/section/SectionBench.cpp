/*
 * Times the section mesher, the buffer upload and the occlusion test, the first and last against
 * simple counterparts. Two lazily built static fixtures hold the input: a section with its
 * neighbours for the build and upload runs, and a fixed camera view with occluder meshes and boxes
 * for the occlusion runs. Both sides of a pair read the same fixture, so their times and counters
 * can be compared. Within a section run the order matters: a build fills the lists, then they are
 * counted or uploaded, and last they are released.
 */
#include "bench/client/render/block/SectionMeshingScene.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/GameMedia.h"
#include "bench/support/RatioReporter.h"
#include "client/render/section/Rasterizer.h"
#include "client/render/section/SectionRasterizeBuilder.h"
#include "client/render/section/SectionRenderer.h"
#include "engine/math/Box.h"
#include "engine/render/GPUBuffer.h"
#include "engine/math/Frustum.h"
#include "engine/math/Vector4.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/tessrasterize/TessRasterize.h"
#include "engine/texture/Texture.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

// Section builds and the occluder buffer.
// - Section/ours: one surface section through the tessellation thread's steps (prepare,
//   configurations, tessellation, occluder and pure-colour meshes); Section/reference: the flat
//   reference mesher alone on the same section.
// - Upload: the main thread's upload and swap of that section (toCreateGpuBuf), by itself.
// - Occlusion/ours: the rasterizer over the occluder meshes of the 80 nearest sections of a
//   terrain view, then 2,000 section box tests; Occlusion/reference: a plain half-space
//   rasterizer written here over the same quads and boxes.
namespace
{
using namespace BlockTessBench;
using QUADRON::SectionRenderer;

struct Grid : QUADRON::SectionRendererLookup
{
    // Returns null for a position with no slot; the pointer stays owned by the map.
    SectionRenderer* findRenderer(std::int32_t x, std::int32_t y, std::int32_t z) const override
    {
        const auto found = slots.find({x, y, z});
        return found != slots.end() ? found->second.get() : nullptr;
    }
    std::map<std::tuple<int, int, int>, std::unique_ptr<SectionRenderer>> slots;
};

// The terrain scene with the tess manager, one stand-in texture for every block, and the
// renderers of the measured section and its neighbours.
struct SectionScene
{
    SectionScene()
        : scene(terrain)
    {
        // The world tells scripts the game is released when it goes.
        luaL_dostring(scene.world->getLuaState(), "function release_game() end");
        // The manager is a process-wide singleton, so it is created only when nothing has done so
        // yet.
        if (!ZEPH::TessManager::Instance())
            ZEPH::Singleton<ZEPH::TessManager>::create();
        texture = new ZEPH::Texture("section-bench", 0);
        texture->addRef();
        s_texture = texture;
        // The lambda captures nothing and reaches the texture through the static member, which
        // therefore has to be set first.
        QUADRON::SectionTextureAccess::textureOf = [](const QUADRON::BlockConfigClient&) { return s_texture; };
        // The map belongs to `scene`, so this handle has an empty deleter; a normal one would
        // delete a member object.
        mapHandle = std::shared_ptr<QUADRON::MapInstance>(&scene.map, [](QUADRON::MapInstance*) {});
        // Fills 3 x 3 x 3 = 27 slots: the measured section in the middle and the 26 around it,
        // which the rasterize step can look up through the grid.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz)
                    grid.slots[{dx, kSectionY + dy, dz}] =
                        std::make_unique<SectionRenderer>(mapHandle, *scene.manager, dx, kSectionY + dy, dz);
        section = grid.slots[{0, kSectionY, 0}].get();
    }

    // The thread-side steps; the main thread's texture step has nothing to load.
    void build()
    {
        // Winds the state back so that the same section can be built again on each iteration. The
        // calls below follow the order of the build stages and must keep it.
        section->setBuildState(SectionRenderer::StateReleased);
        section->toReleaseGpuBuf();
        section->toPrepareSection();
        section->toCollectBlockConfigs();
        section->toLoadBlockConfigTexture();
        section->toUpdateBlockFaceAndLight();
        section->toBuildRasterize(&grid);
    }

    static inline ZEPH::Texture* s_texture = nullptr;
    // Members are constructed in this order and destroyed in reverse: the media exists before the
    // scene, and the grid's renderers go before the map handle and the scene they were made from.
    Bench::GameMedia media{PELORIN_MEDIA_ROOT, "section-bench"};
    Scene scene;
    ZEPH::Texture* texture = nullptr;
    std::shared_ptr<QUADRON::MapInstance> mapHandle;
    Grid grid;
    SectionRenderer* section = nullptr;
};

SectionScene& sectionScene()
{
    // Constructed on the first call, which the benchmarks make before their timed loop, so the
    // set-up cost stays out of the results.
    static SectionScene scene;
    return scene;
}

void sectionOurs(benchmark::State& state)
{
    SectionScene& scene = sectionScene();
    for (auto _ : state)
    {
        scene.build();
        benchmark::DoNotOptimize(scene.section->getBuildState());
    }
    // Counts what the last iteration left in the build lists, so this has to come before
    // releaseBuildLists.
    std::size_t quads = 0;
    for (const auto& entry : scene.section->getBuildingSolids())
        quads += entry.renderable->getCount();
    state.counters["quads"] = double(quads);
    state.counters["occluderQuads"] = double(scene.section->getOccluderMesh()->getQuads().size());
    scene.section->releaseBuildLists();
}

void sectionReference(benchmark::State& state)
{
    SectionScene& scene = sectionScene();
    // Room for one quad per face of every block: 4096 blocks x 6 faces = 24576. It is allocated
    // once, outside the timed loop.
    std::vector<BlockQuad> quads(16 * 16 * 16 * 6);
    auto flat = std::make_unique<FlatSection>();
    std::size_t count = 0;
    for (auto _ : state)
    {
        count = meshReference(scene.scene, *flat, quads, Layout::TextureArray);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["quads"] = double(count);
}

void uploadAndSwap(benchmark::State& state)
{
    if (Bench::headlessRenderer() == nullptr)
    {
        state.SkipWithError("no EGL context");
        return;
    }
    SectionScene& scene = sectionScene();
    for (auto _ : state)
    {
        scene.build();
        // Only the upload call lies between the two clock reads; the build before it and the
        // buffer flush after it are left out of the reported time.
        const auto start = std::chrono::steady_clock::now();
        scene.section->toCreateGpuBuf();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // As the frame's end does: the buffers the swap let go are deleted, not kept until exit.
        ZEPH::GPUBuffer::flushDelayRelease();
    }
    scene.section->releaseLiveLists();
}

// A rolling terrain seen from above its surface: the occluder meshes of the sections around
// the viewer, nearest first, and the boxes of the sections farther out.
struct OcclusionView
{
    static constexpr int kNearest = 80;
    static constexpr int kBoxes = 2000;

    static int height(int x, int z)
    {
        // The sines add at most 14 either way, so heights stay within 46 to 74. At the viewer's
        // column (8, 8) the sum is about 11.01, giving 71, three below the eye.
        return 60 + int(6.0 * std::sin(x * 0.11) + 5.0 * std::cos(z * 0.07) + 3.0 * std::sin((x + z) * 0.05));
    }

    OcclusionView()
    {
        const ZEPH::Vector3 eye{8.0f, 74.0f, 8.0f};
        ZEPH::Matrix4 view;
        view.makeLookAt(eye, {40.0f, 66.0f, 60.0f}, {0.0f, 1.0f, 0.0f});
        ZEPH::Matrix4 projection;
        projection.makePerspectiveFov(1.2f, 128.0f / 96.0f, 0.1f, 400.0f);
        // One matrix serves the frustum, the measured rasterizer and the plain one, so all of them
        // see the same view.
        matrix = view * projection;
        frustum.setFromViewProjection(matrix);
        struct Candidate
        {
            float distance;
            int x, y, z;
        };
        std::vector<Candidate> candidates;
        // 13 x 13 columns x 2 layers = 338 candidates; layers 3 and 4 span block heights 48 to 79,
        // around the surface.
        for (int sx = -6; sx <= 6; ++sx)
            for (int sz = -6; sz <= 6; ++sz)
                for (int sy = 3; sy <= 4; ++sy)
                {
                    const ZEPH::Vector3 centre{sx * 16 + 8.0f, sy * 16 + 8.0f, sz * 16 + 8.0f};
                    candidates.push_back({(centre - eye).length(), sx, sy, sz});
                }
        // The loop below stops at kNearest meshes, so this order decides which sections are kept
        // as well as the order they are drawn in.
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
        for (const Candidate& c : candidates)
        {
            if (meshes.size() == kNearest)
                break;
            auto mesh = std::make_unique<ZEPH::TessRasterize>();
            QUADRON::SectionRasterizeBuilder builder(*mesh, c.x, c.y, c.z);
            // Coordinates are local to the section and run two blocks past it on each side, so the
            // builder also receives the surrounding blocks. Local y -2 in layer 4 is world height
            // 62.
            for (int x = -2; x < 18; ++x)
                for (int z = -2; z < 18; ++z)
                    for (int y = -2; y < 18; ++y)
                        if (c.y * 16 + y <= height(c.x * 16 + x, c.z * 16 + z))
                            builder.setOpaque(x, y, z);
            builder.build();
            quadCount += mesh->getQuads().size();
            // Mesh vertices are local to their section; entry i here is the world offset for mesh
            // i, so both vectors must grow together.
            origins.push_back({c.x * 16.0f, c.y * 16.0f, c.z * 16.0f});
            meshes.push_back(std::move(mesh));
        }
        // Section coordinates, not blocks: x -20 to 19, y 2 to 6, z -5 to 4, which is 40 x 5 x 10
        // = 2000 distinct boxes. For example, i = 1234 gives {14, 2, 1}.
        for (int i = 0; i < kBoxes; ++i)
            boxes.push_back({-20 + i % 40, 2 + (i / 40) % 5, -5 + i / 200});
    }

    ZEPH::Matrix4 matrix;
    ZEPH::Frustum frustum;
    std::vector<std::unique_ptr<ZEPH::TessRasterize>> meshes;
    std::vector<ZEPH::Vector3> origins;
    std::vector<std::array<int, 3>> boxes;
    std::size_t quadCount = 0;
};

OcclusionView& occlusionView()
{
    static OcclusionView view;
    return view;
}

void occlusionOurs(benchmark::State& state)
{
    OcclusionView& view = occlusionView();
    QUADRON::Rasterizer rasterizer(128, 96);
    int visible = 0;
    for (auto _ : state)
    {
        // 400 and 0.1 repeat the far and near distances of the view's projection and must change
        // with them.
        rasterizer.resetFrame(view.matrix, 400.0f, 0.1f);
        for (std::size_t i = 0; i < view.meshes.size(); ++i)
            rasterizer.rasterizeQuads(*view.meshes[i], view.origins[i], view.frustum.planes);
        // Restarted each frame, so the counter reports one frame's visible boxes, not a sum over
        // iterations.
        visible = 0;
        for (const auto& box : view.boxes)
            visible += rasterizer.testSection(box[0], box[1], box[2]) ? 1 : 0;
        benchmark::DoNotOptimize(visible);
    }
    state.counters["quads"] = double(view.quadCount);
    state.counters["visible"] = visible;
}

// The plain rasterizer: edge functions over each triangle's bounding box, the triangle's
// nearest depth written; quads with a corner behind the eye are skipped, and boxes scan their
// whole screen rectangle.
struct HalfSpaceRasterizer
{
    static constexpr int W = 128;
    static constexpr int H = 96;

    bool project(const ZEPH::Matrix4& m, const ZEPH::Vector3& p, ZEPH::Vector3& out) const
    {
        const ZEPH::Vector4 c = m.transform(ZEPH::Vector4(p.x, p.y, p.z, 1.0f));
        // A point at or behind the eye has no usable projection: dividing by w would fail at zero
        // and mirror the point when negative.
        if (c.w <= 0.0f)
            return false;
        // Maps x and y from -1..1 to pixels, so 0 lands on (64, 48). The depth grows with z/w
        // below 1: a ratio of 0 gives about 1.1 and 0.99 gives about 11.0. Only the ordering
        // matters, since occluders and boxes share the formula.
        out = {(c.x / c.w + 1.0f) * 0.5f * W, (c.y / c.w + 1.0f) * 0.5f * H,
               400.0f * (1.0f / (c.z / c.w - 1.0f) - 1.0f / 0.1f) / (1.0f - 400.0f / 0.1f)};
        return true;
    }

    void triangle(const ZEPH::Vector3& a, const ZEPH::Vector3& b, const ZEPH::Vector3& c)
    {
        // Twice the signed area. Zero means a degenerate triangle; otherwise its sign is
        // multiplied into the edge functions, so either winding is filled.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (area == 0.0f)
            return;
        const float sign = area > 0.0f ? 1.0f : -1.0f;
        // Clamped to the buffer, which keeps the writes in bounds. A triangle wholly off one side
        // gets an empty range: with every x at 130, x0 is 130 and x1 is 127.
        const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(W - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(H - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
        const float z = std::min({a.z, b.z, c.z});
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                // Each value is non-negative on the inner side of its edge. For (0,0), (4,0),
                // (0,4), pixel (1,1) gives 4, 8 and 4, so it is inside. Zero counts as inside, so
                // the diagonal shared by a quad's two triangles leaves no gap.
                const float e0 = ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) * sign;
                const float e1 = ((c.x - b.x) * (y - b.y) - (c.y - b.y) * (x - b.x)) * sign;
                const float e2 = ((a.x - c.x) * (y - c.y) - (a.y - c.y) * (x - c.x)) * sign;
                if (e0 >= 0.0f && e1 >= 0.0f && e2 >= 0.0f)
                    depth[y * W + x] = std::min(depth[y * W + x], z);
            }
    }

    // Returns true when the box may be visible. A corner that can't be projected settles it at
    // once, since the screen rectangle would be meaningless.
    bool box(const ZEPH::Matrix4& m, const ZEPH::Vector3& lo, const ZEPH::Vector3& hi) const
    {
        float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f, nearest = 255.0f;
        for (int k = 0; k < 8; ++k)
        {
            ZEPH::Vector3 p;
            // The bits of k pick the corner: k = 5 takes hi.x, lo.y and hi.z.
            if (!project(m, {(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z}, p))
                return true;
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            nearest = std::min(nearest, p.z);
        }
        // The rectangle is widened by a pixel on each side and a tie in depth counts as visible,
        // both leaning towards keeping the box. One well off the screen scans no pixels and
        // returns false.
        for (int y = std::max(0, int(minY) - 1); y <= std::min(H - 1, int(maxY) + 1); ++y)
            for (int x = std::max(0, int(minX) - 1); x <= std::min(W - 1, int(maxX) + 1); ++x)
                if (depth[y * W + x] >= nearest)
                    return true;
        return false;
    }

    // Stored row by row. It starts as zeros, which would read as something very near everywhere,
    // so the caller fills it with a far value before each frame.
    std::array<float, W * H> depth{};
};

void occlusionReference(benchmark::State& state)
{
    OcclusionView& view = occlusionView();
    auto plain = std::make_unique<HalfSpaceRasterizer>();
    int visible = 0;
    for (auto _ : state)
    {
        plain->depth.fill(100000.0f);
        for (std::size_t i = 0; i < view.meshes.size(); ++i)
        {
            const auto& vertices = view.meshes[i]->getVertices();
            // Each entry is the index of a quad's first vertex; its other three corners follow
            // directly.
            for (const std::uint16_t first : view.meshes[i]->getQuads())
            {
                ZEPH::Vector3 p[4];
                bool inFront = true;
                for (int k = 0; k < 4 && inFront; ++k)
                {
                    const auto& v = vertices[first + k];
                    inFront = plain->project(view.matrix, view.origins[i] + ZEPH::Vector3{float(v.x), float(v.y), float(v.z)}, p[k]);
                }
                if (!inFront)
                    continue;
                plain->triangle(p[0], p[1], p[2]);
                plain->triangle(p[0], p[2], p[3]);
            }
        }
        visible = 0;
        for (const auto& b : view.boxes)
        {
            // Section coordinates become block coordinates: {14, 2, 1} spans (224, 32, 16) to
            // (240, 48, 32).
            const ZEPH::Vector3 lo{b[0] * 16.0f, b[1] * 16.0f, b[2] * 16.0f};
            visible += plain->box(view.matrix, lo, lo + ZEPH::Vector3{16.0f, 16.0f, 16.0f}) ? 1 : 0;
        }
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = visible;
}
}

BENCHMARK(sectionReference)->Name("Section/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(sectionOurs)->Name("Section/ours")->Unit(benchmark::kMicrosecond);
// UseManualTime makes the library report the value passed to SetIterationTime; without it the
// build would be counted too.
BENCHMARK(uploadAndSwap)->Name("Upload/ours")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(occlusionReference)->Name("Occlusion/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(occlusionOurs)->Name("Occlusion/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Time of ours / reference (Section at most 1.6; Occlusion at most 1.5 and "
                                  "1 ms a frame; Upload at most 200 us)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
