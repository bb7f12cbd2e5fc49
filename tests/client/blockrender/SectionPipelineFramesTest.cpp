#include "tests/client/blockrender/StageHookRenderWorld.h"
#include "client/blockrender/VisualTessThread.h"
#include "logic/world/ChunkEditGate.h"
#include "tests/client/chunk/LightTestTerrain.h"
#include "tests/client/render/sectiongrid/SectionGridFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <vector>

// Frames of the whole section pipeline: the walk and the builds of a real PrepareRenderBlocks
// run on the tessellation thread behind the render world's stage hooks, its main-thread passes
// before the triggers, while blocks change between frames and from the frame's later hook
// through the chunk edit gate. ThreadSanitizer judges the hand-overs; the sections the frames
// leave behind are compared with those a fresh pipeline builds from the final map.
namespace
{
using QUADRON::PrepareRenderBlocks;
using QUADRON::SectionRenderer;
using QUADRON::VisualTessThread;
using SectionGridTest::Position;

constexpr int kPipelineFrames = 500;
constexpr int kGridSize = 5;
constexpr float kPartialTick = 0.5f;
constexpr int kSettleFrames = 60;

// Stone hills with glass on some tops, over the chunks [-3, 3] x [-3, 3].
std::uint32_t glassHillBlock(int x, int y, int z)
{
    const int top = 60 + ((x * 3 + z * 5) & 7);
    if (y < top)
        return BlockTessTest::Stone;
    return y == top && ((x ^ z) & 3) == 0 ? BlockTessTest::Glass : BlockTessTest::Air;
}

// What a section draws once its build is done. Its occluder mesh is left out: it counts the
// cells of neighbours only where their renderers exist, which depends on the frames before.
struct SectionResult
{
    std::int32_t state;
    bool hasBlocks;
    std::uint32_t vertices;
    std::size_t solids;
    std::size_t masks;

    friend bool operator==(const SectionResult&, const SectionResult&) = default;
};

void PrintTo(const SectionResult& r, std::ostream* out)
{
    *out << "{state " << r.state << ", blocks " << r.hasBlocks << ", vertices " << r.vertices << ", solids "
         << r.solids << ", masks " << r.masks << "}";
}

class SectionPipelineFrames : public SectionGridTest::SectionGridFixture
{
public:
    void SetUp() override
    {
        ChunkClientTest::storeTerrain(map, -3, -3, 7, glassHillBlock); // before the fixture loads the chunks
        SectionGridFixture::SetUp();
        ChunkClientTest::relightChunks(map, -3, -3, 7);
        map.marks.take();
        makePipeline(kGridSize);
        active = blocks.get();
        // The render world's stage hooks, as it attaches the section preparation.
        world.tessStageWork.visitSections = [this](float partialTick) {
            ++stage1Runs;
            active->visitSections(partialTick);
        };
        world.tessStageWork.tessSections = [this] {
            ++stage2Runs;
            active->tessSections();
        };
        QUADRON::ChunkEditGate::setWait([this] { thread.waitBeforeChunkEdit(); });
        ASSERT_EQ(thread.Start(), 1);
    }
    void TearDown() override
    {
        thread.forgetRenderWorld(&world);
        thread.Stop();
        QUADRON::ChunkEditGate::setWait({});
        reference.reset();
        SectionGridFixture::TearDown();
    }

    // One frame in the render world's order; the late hook runs after the stage-5 trigger.
    template <typename LateHook>
    void renderFrame(LateHook lateHook)
    {
        deliverMarks();
        active->prepareFrame(kPartialTick);
        active->updateGpuBuffers(kPartialTick);
        thread.activeStage1(&world, 0.016f, kPartialTick, 1);
        thread.activeStage2(1);
        // Entity lighting reads light while the stages run.
        for (int i = 0; i < 16; ++i)
            lightSum += map.chunk(0, 0).getSkyLight(QUADRON::packBlockPos(i, 60 + i, 15 - i));
        if (whileStagesRun)
            whileStagesRun();
        thread.activeStage5(1);
        lateHook();
        ASSERT_TRUE(thread.waitFinished(VisualTessThread::NoTimeout));
        ++framesRun;
    }

    // The map's dirty marks reach the pipeline before its section passes, as the render world
    // hands them on; the number handed on.
    std::size_t deliverMarks()
    {
        const std::set<QUADRON::SectionCoord> marked = map.marks.take();
        for (const QUADRON::SectionCoord& s : marked)
            active->markSectionDirty(s.x, s.y, s.z);
        return marked.size();
    }

    void editBlock(std::mt19937& random)
    {
        static constexpr std::array<std::int32_t, 4> ids = {BlockTessTest::Air, BlockTessTest::Stone,
                                                            BlockTessTest::Glass, BlockTessTest::Water};
        std::uniform_int_distribution<int> side(-24, 39);
        std::uniform_int_distribution<int> height(52, 84);
        const QUADRON::BlockPos pos{side(random), height(random), side(random)};
        map.setBlockId(pos, std::uint32_t(ids[random() % ids.size()]));
    }

    bool visibleAllDrawable() const
    {
        for (const auto& entry : active->getVisibleList())
            if (entry.slot->renderer->getBuildState() != SectionRenderer::StateDrawable)
                return false;
        return true;
    }

    // Frames without edits until no mark waits and every visible section is drawable.
    bool settle()
    {
        for (int i = 0; i < kSettleFrames; ++i)
        {
            renderFrame([] {});
            if (deliverMarks() == 0 && visibleAllDrawable())
                return true;
        }
        return false;
    }

    std::map<Position, SectionResult> visibleResults() const
    {
        std::map<Position, SectionResult> results;
        for (const auto& entry : active->getVisibleList())
        {
            const SectionRenderer& r = *entry.slot->renderer;
            results[{r.getSectionX(), r.getSectionY(), r.getSectionZ()}] = {
                r.getBuildState(), r.hasBlocks(), r.getVertexCount(), r.getLiveSolids().size(),
                r.getLiveMasks().size()};
        }
        return results;
    }

    BlockRenderTest::StageHookRenderWorld world;
    VisualTessThread thread;
    PrepareRenderBlocks* active = nullptr;
    std::unique_ptr<PrepareRenderBlocks> reference;
    // What the frame's objects and windows do while the stages run.
    std::function<void()> whileStagesRun;
    int stage1Runs = 0;
    int stage2Runs = 0;
    int framesRun = 0;
    std::int64_t lightSum = 0;
};
}

TEST_F(SectionPipelineFrames, EditedFramesLeaveTheSectionsAFreshPipelineBuilds)
{
    std::mt19937 random(79);
    std::uniform_int_distribution<int> across(-1, 1);
    for (int frame = 0; frame < kPipelineFrames; ++frame)
    {
        if (frame % 4 == 1)
            editBlock(random); // between frames: the thread is idle
        if (frame % 50 == 25)
            viewFrom(across(random), 4 + (random() & 1), across(random)); // the window moves
        if (frame % 40 == 30)
            blocks->setCurRenderChunkRange(frame % 80 == 30 ? 3 : kGridSize);
        if (frame == 375)
            blocks->getManager().refreshAll();
        if (frame == 250)
        {
            // A map switch to the same map: every renderer goes.
            QUADRON::ChunkEditGate::waitForReaders();
            blocks->reset(sections->mapHandle);
        }
        renderFrame([&] {
            if (frame % 2 == 0)
                editBlock(random); // waits in the gate for the stages to end
        });
        ASSERT_FALSE(HasFatalFailure()) << "frame " << frame;
    }

    // Light still pending in chunks no build has prepared since is applied, so that both
    // pipelines below build from the same blocks and light.
    viewFrom(0, 4, 0);
    blocks->setCurRenderChunkRange(kGridSize);
    QUADRON::ChunkEditGate::waitForReaders();
    for (int x = -5; x <= 5; ++x)
        for (int z = -5; z <= 5; ++z)
            map.chunk(x, z).applyPendingLightUpdates();
    ASSERT_TRUE(settle());
    const std::map<Position, SectionResult> built = visibleResults();

    reference = std::make_unique<PrepareRenderBlocks>(host, *configs.manager, kGridSize);
    reference->reset(sections->mapHandle);
    active = reference.get();
    ASSERT_TRUE(settle());
    const std::map<Position, SectionResult> fresh = visibleResults();

    // Every frame ran both stages once, none after the stop.
    thread.forgetRenderWorld(&world);
    thread.Stop();
    EXPECT_EQ(stage1Runs, framesRun);
    EXPECT_EQ(stage2Runs, framesRun);

    EXPECT_GT(built.size(), 20u);
    std::size_t withVertices = 0;
    for (const auto& [position, result] : built)
        withVertices += result.vertices != 0 ? 1 : 0;
    EXPECT_GT(withVertices, 0u);
    EXPECT_EQ(built, fresh);
    EXPECT_GT(lightSum, 0);
}

// A game's scripts load block configurations while the frame's objects draw, with the section
// builds running: a block registered on the first draw of an item that holds it, or a block
// reloaded. The load waits for the builds that read the table and its records.
TEST_F(SectionPipelineFrames, BlockConfigurationsLoadedWhileSectionsBuildWaitForTheBuilds)
{
    // Past the table's reserved room, each one grows the table to a new place.
    const std::array<std::int32_t, 5> newIds = {4100, 8300, 16700, 33500, 67100};
    std::size_t loaded = 0;
    std::mt19937 random(31);
    for (int frame = 0; frame < 100; ++frame)
    {
        editBlock(random); // a section to build in every frame
        whileStagesRun = [&] {
            if (frame % 20 == 0 && loaded < newIds.size())
            {
                EXPECT_TRUE(configs.load(newIds[loaded++], "{}"));
            }
            EXPECT_TRUE(configs.load(BlockTessTest::Stone, "{}")); // the hills' block, as it was
        };
        renderFrame([] {});
        ASSERT_FALSE(HasFatalFailure()) << "frame " << frame;
    }
    whileStagesRun = nullptr;
    EXPECT_EQ(loaded, newIds.size());
    EXPECT_GT(configs.manager->getTableSize(), std::size_t(newIds.back()));
    EXPECT_EQ(stage2Runs, framesRun);
}

// The frame's objects draw a block whose textures are not loaded yet, with the section builds
// running: its texture layers (OpenGL ES 3) or atlas (OpenGL ES 2) are loaded then, and the
// builds read those fields. The load waits for the frame's builds to end before it writes them.
TEST_F(SectionPipelineFrames, TextureLoadsWhileSectionsBuildWaitForTheBuilds)
{
    struct Case
    {
        const char* name;
        std::int32_t glesVersion;
        std::int32_t block;
    };
    const Case cases[] = {{"texture arrays", 3, 20}, {"texture atlas", 2, 21}};
    int buildsEnded = 0;
    world.tessStageWork.tessSections = [this, &buildsEnded] {
        ++stage2Runs;
        active->tessSections();
        ++buildsEnded;
    };
    std::vector<int> buildsEndedAtWait;
    QUADRON::ChunkEditGate::setWait([this, &buildsEnded, &buildsEndedAtWait] {
        thread.waitBeforeChunkEdit();
        buildsEndedAtWait.push_back(buildsEnded);
    });
    std::mt19937 random(17);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        root->getRenderSettings().world().glesVersion = c.glesVersion;
        QUADRON::BlockConfigClient& block = define(c.block);
        ASSERT_EQ(block.textureAtlas, nullptr);
        ASSERT_EQ(block.blockTexture, nullptr);
        editBlock(random); // a section to build in the frame
        buildsEndedAtWait.clear();
        whileStagesRun = [&block] { block.loadAtlas(); };
        renderFrame([] {});
        whileStagesRun = nullptr;
        EXPECT_EQ(buildsEndedAtWait, std::vector<int>{framesRun});
    }
}
