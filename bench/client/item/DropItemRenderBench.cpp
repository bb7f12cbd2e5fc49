// A frame of 2,000 dropped block items, bobbing and spinning, drawn by the drop item renderer
// through one item block model into the object render manager's instanced batches, against the
// same work written inline: the same bob from the sine table, the same spin, reseeded offset and
// light colour, the same matrix, and the quads copied with memcpy into one array allocated once
// here, beside the matrix rows. Target: at most 1.3 times the reference.
#include "bench/support/RatioReporter.h"
#include "client/block/BlockConfigClient.h"
#include "client/item/DropItemClient.h"
#include "client/item/DropItemRender.h"
#include "client/objectrender/ModelManager.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/objectrender/PackMassRenderable.h"
#include "client/objectrender/model/ItemBlockModel.h"
#include "engine/math/Math.h"
#include "engine/math/Vector4.h"
#include "engine/root/Root.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/texture/Texture.h"
#include "logic/nodes/LogicInstanceClasses.h"
#include "logic/scriptlib/misc/Random.h"
#include "logic/world/World.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
// Builds one world full of dropped items and times two ways of drawing a frame of it. A single
// Scene, made on first use and kept until the program exits, holds the items, the model and the
// output arrays. Its constructor installs the model hooks, fills the world and then checks one
// item's matrix and colour on both paths, aborting if they differ, so no timing starts on unequal
// work. Both benchmarks then loop over the same items at the same partial tick.
constexpr std::int32_t Items = 2000;
constexpr std::uint32_t CubeQuads = 6;
constexpr float Partial = 0.5f;

std::uint32_t channel(float product)
{
    return product >= 1.0f ? 255u : product <= 0.0f ? 0u : std::uint32_t(product * 255.0f + 0.5f);
}

struct Scene
{
    Scene()
    {
        root = ZEPH::Root::create();
        root->getRenderSettings().world().glesVersion = 3;
        ZEPH::Singleton<ZEPH::TessManager>::create();
        QUADRON::registerLogicInstanceClasses();
        QUADRON::DropItemClient::registerClass();
        QUADRON::DropItemRender::installCreator();
        // Any six quads will do: the model converts them once.
        QUADRON::ItemBlockModel::blockHooks().tessellate = [](const QUADRON::BlockConfigClient&,
                                                              ZEPH::TessRenderable& into) {
            std::vector<std::uint8_t> quads(CubeQuads * ZEPH::TessRenderable::QuadBytes);
            // Even bytes get a pattern that wraps at 256 (byte 38 holds 266 - 256 = 10); odd bytes
            // stay zero.
            for (std::size_t at = 0; at < quads.size(); at += 2)
                quads[at] = std::uint8_t(at * 7);
            into.addQuads(CubeQuads, quads.data(), false);
        };
        block.id = 1;
        block.blockTexture = &atlas;
        model = std::make_shared<QUADRON::ItemBlockModel>(block);
        // Whatever the mesh name, the maker hands out this one model, so the items created below
        // share its quads. It must be installed before createModelFromMesh is called.
        QUADRON::ModelManager::modelMakers().meshModel = [this](const ZEPH::String&) { return model; };
        manager = ZEPH::Singleton<QUADRON::ObjectRenderManager>::replace();
        itemId = QUADRON::ModelManager::Instance()->createModelFromMesh("block");
        world = std::make_unique<QUADRON::World>();
        luaL_dostring(world->getLuaState(), "function release_game() end");
        for (std::int32_t item = 0; item < Items; ++item)
        {
            items.push_back(std::make_unique<QUADRON::DropItemClient>(itemId, nullptr, world.get(), 100 + item));
            // Lays the items out 40 to a row on a 40 by 50 grid at height 64: item 77 lands at
            // (37, 64, 1).
            items.back()->setPosition(ZEPH::Vector3(float(item % 40), 64.0f, float(item / 40)));
        }
        render = QUADRON::DropItemRender::current();
        // Sized once for the whole frame, because frameReference writes through raw pointers with
        // no bounds check. The model must therefore have no more than CubeQuads quads, and the
        // matrices take three rows an item, 6,000 in all.
        reference.resize(std::size_t(Items) * CubeQuads * QUADRON::ItemBlockModel::QuadBytes);
        rows.resize(std::size_t(Items) * 3);
        // referenceMatrix reads the table directly, so it must exist before the check below.
        if (ZEPH::Math::SinTable() == nullptr)
            ZEPH::Math::BuildSinTable();
        checkSameMatrix();
    }
    ~Scene()
    {
        // Items hold a raw pointer to the world, so they go first. Both are released by hand
        // because members are destroyed only after this body, when the render manager would
        // already be gone.
        items.clear();
        world.reset();
        ZEPH::Singleton<QUADRON::ObjectRenderManager>::destroy();
        QUADRON::ModelManager::modelMakers().meshModel = nullptr;
    }

    void frameOurs()
    {
        manager->beginRender();
        for (const auto& item : items)
            render->render(item.get(), nullptr, Partial);
        manager->endRender();
        root->frameMove(16);
    }

    // The matrix of a block item, as the renderer's steps build it, in one go.
    ZEPH::Matrix4 referenceMatrix(const QUADRON::DropItemClient& item, std::uint32_t& argb)
    {
        // The same seed for each item gives each the same three offsets, so the draws below must
        // stay three and in x, y, z order.
        random.setSeed(187);
        ZEPH::Vector3 pos = item.getInterpolatedPosition(Partial);
        const float age = float(world->getTickCount() - item.getBirthTick()) + Partial;
        const auto index = static_cast<std::int64_t>(age * 1043.0378f);
        // The mask wraps the index into the table, which needs a power-of-two size. Scaling the
        // sine by 0.1 and adding 0.1 keeps the bob between 0 and 0.2 above the item's position.
        pos.y += ZEPH::Math::SinTable()[std::uint32_t(index) & (ZEPH::Math::SIN_TABLE_SIZE - 1)] * 0.1f + 0.1f;
        const float spin = age * 0.05f;
        const std::array<float, 4>& strength = item.getARGBStrength();
        // Alpha is taken as it is, while the colours are dimmed to 0.6: four strengths of 1 give
        // 0xFF999999.
        argb = channel(strength[0]) << 24 | channel(strength[1] * 0.6f) << 16 | channel(strength[2] * 0.6f) << 8 |
               channel(strength[3] * 0.6f);
        // The quarter scale is folded into the sine and cosine, so the offset terms in the
        // translation below are scaled as well as turned: an offset of 0.4 moves the block by 0.1.
        const float c = std::cos(spin) * 0.25f;
        const float s = std::sin(spin) * 0.25f;
        const float ox = (random.nextFloat() * 2.0f - 1.0f) * 0.8f;
        const float oy = (random.nextFloat() * 2.0f - 1.0f) * 0.8f;
        const float oz = (random.nextFloat() * 2.0f - 1.0f) * 0.8f;
        ZEPH::Matrix4 m = ZEPH::Matrix4::IDENTITY;
        m.m[0] = c;
        m.m[2] = -s;
        m.m[5] = 0.25f;
        m.m[8] = s;
        m.m[10] = c;
        m.m[12] = pos.x + ox * c + oz * s;
        m.m[13] = pos.y + oy * 0.25f;
        m.m[14] = pos.z - ox * s + oz * c;
        return m;
    }

    void frameReference()
    {
        const std::size_t bytes = std::size_t(model->getQuadCount()) * QUADRON::ItemBlockModel::QuadBytes;
        std::uint8_t* out = reference.data();
        ZEPH::Vector4* row = rows.data();
        std::uint32_t slotOf = 0;
        for (const auto& item : items)
        {
            std::uint32_t argb = 0;
            const ZEPH::Matrix4 m = referenceMatrix(*item, argb);
            // The quads with the item's colour (red and blue swapped) and its slot in its batch.
            std::memcpy(out, model->getVertices(), bytes);
            // For example 0xFF112233 becomes 0xFF332211; green and alpha stay in place.
            const std::uint32_t colour = (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
            // The slot starts again at 0 after MaxItems items, as each batch numbers its own.
            const float slot = float(slotOf++ % QUADRON::PackMassRenderable::MaxItems);
            // Each copy comes from the shared model, so colour and slot must be written into every
            // vertex after the quads are copied.
            for (std::size_t vertex = 0; vertex < bytes; vertex += QUADRON::PackMassRenderable::VertexStride)
            {
                std::memcpy(out + vertex + QUADRON::PackMassRenderable::ColourOffset, &colour, sizeof colour);
                std::memcpy(out + vertex + QUADRON::PackMassRenderable::IndexOffset, &slot, sizeof slot);
            }
            out += bytes;
            for (int column = 0; column < 3; ++column)
                *row++ = ZEPH::Vector4(m.m[column], m.m[4 + column], m.m[8 + column], m.m[12 + column]);
        }
        // Nothing reads the arrays afterwards, so these calls keep the compiler from dropping the
        // writes.
        benchmark::DoNotOptimize(reference.data());
        benchmark::DoNotOptimize(rows.data());
        benchmark::ClobberMemory();
        root->frameMove(16);
    }

    // The reference must draw what the renderer draws, or the ratio says nothing.
    void checkSameMatrix()
    {
        // A model that draws nothing and records the colour and matrix the renderer passes to it.
        struct Catcher : QUADRON::ObjectModel
        {
            bool render(std::uint32_t argb, const ZEPH::Matrix4& world, ZEPH::Camera*, bool, bool, bool) override
            {
                colour = argb;
                matrix = world;
                return true;
            }
            bool addToRenderQueue(std::uint32_t, bool, bool, bool) override { return false; }
            std::int32_t getRenderType() const override { return 0; }
            std::uint32_t colour = 0;
            ZEPH::Matrix4 matrix;
        };
        auto catcher = std::make_shared<Catcher>();
        QUADRON::ModelManager::modelMakers().meshModel = [&catcher](const ZEPH::String&) { return catcher; };
        const std::int32_t id = QUADRON::ModelManager::Instance()->createModelFromMesh("catcher");
        QUADRON::DropItemClient& item = *items[77];
        item.changeModel(id);
        render->render(&item, nullptr, Partial);
        // The item gets its block model back before any frame is timed; otherwise one item in
        // 2,000 would draw nothing.
        item.changeModel(itemId);
        std::uint32_t argb = 0;
        const ZEPH::Matrix4 expected = referenceMatrix(item, argb);
        // Matrix elements may differ by 1e-4 for float rounding, but the packed colour must match
        // exactly.
        for (int i = 0; i < 16; ++i)
            if (std::fabs(expected.m[i] - catcher->matrix.m[i]) > 1e-4f || argb != catcher->colour)
            {
                std::fprintf(stderr, "the reference draws another matrix or colour than the renderer\n");
                std::abort();
            }
    }

    ZEPH::Root* root = nullptr;
    QUADRON::ObjectRenderManager* manager = nullptr;
    QUADRON::DropItemRender* render = nullptr;
    ZEPH::Texture atlas{"blocks.png", ZEPH::Texture::LT_MANUAL};
    QUADRON::BlockConfigClient block;
    std::shared_ptr<QUADRON::ItemBlockModel> model;
    std::int32_t itemId = 0;
    std::unique_ptr<QUADRON::World> world;
    // Declared after the world they point to.
    std::vector<std::unique_ptr<QUADRON::DropItemClient>> items;
    QUADRON::Random random;
    std::vector<std::uint8_t> reference;
    std::vector<ZEPH::Vector4> rows;
};

// The scene is built once, on the first call, and shared by both benchmarks and by their repeated
// runs.
Scene& scene()
{
    static Scene s_scene;
    return s_scene;
}

void frameOurs(benchmark::State& state)
{
    // Fetched before the loop, so building the scene is not part of the measured time.
    Scene& s = scene();
    for (auto _ : state)
        s.frameOurs();
}

void frameReference(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state)
        s.frameReference();
}
}

// The part after the slash matches the two names given to the reporter in main.
BENCHMARK(frameReference)->Name("DroppedItems/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(frameOurs)->Name("DroppedItems/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Time of 2,000 dropped block items drawn by the drop item renderer / the same "
                                  "matrices computed and quads copied inline (at most 1.3)",
                                  "ours", "reference");
    reporter.compareCpuTime();
    return Bench::runBenchmarks(argc, argv, reporter);
}
