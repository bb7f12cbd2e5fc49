/*
 * Checks the exact wording and number formatting of the debug texts that the client world object
 * builds. Each test sets the engine, map, player or pick values a text reads, asks for the text,
 * and compares it with a literal or with the same format rendered by Python. The fixture creates
 * the engine root for each test, while the scene manager and the tess manager are created only by
 * tests that need them. For the hit texts, holdRecord fills the pick record and stamps it with the
 * current tick. The render text needs a render world with statistics, which a derived fixture
 * installs through an application hook.
 */
#include "client/block/BlockConfigClient.h"
#include "client/chunk/ChunkClient.h"
#include "client/world/RenderWorldStatistics.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/tess/TessManager.h"
#include "tests/client/world/QuadronPickSupport.h"
#include "tests/support/RunPython.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace QuadronTest
{
namespace
{
using QUADRON::MouseOverInfo;

// One value for Python's '%': an integer, a double (passed exactly, as hexadecimal) or a text.
struct PrintfArg
{
    enum Kind
    {
        Int,
        Float,
        Text,
    } kind;
    // Only the value that matches `kind` is written for Python; the other two keep their defaults.
    long long integer = 0;
    double real = 0.0;
    std::string text;
};
// These one-letter helpers keep an argument list close to the order of its format, and each fixes
// how Python will read the value.
PrintfArg I(long long value) { return {PrintfArg::Int, value, 0.0, {}}; }
// A float of the engine, widened as the texts widen it.
PrintfArg F(float value) { return {PrintfArg::Float, 0, static_cast<double>(value), {}}; }
PrintfArg S(const std::string& value) { return {PrintfArg::Text, 0, 0.0, value}; }

// The format rendered by Python's '%' over the values: an independent printf. Python takes one
// length modifier, so "%lld" is given to it as "%ld", which it reads the same.
std::string pythonPrintf(std::string format, const std::vector<PrintfArg>& args)
{
    // The replacement contains no "%lld", so each round removes one and the loop ends. Only the
    // plain form is handled, not one with a width.
    for (std::size_t at = format.find("%lld"); at != std::string::npos; at = format.find("%lld"))
        format.replace(at, 4, "%ld");
    // The file name is fixed, so calls must follow one another; each call overwrites the file and
    // removes it at the end.
    const std::string path = ::testing::TempDir() + "quadron_debug_printf.txt";
    {
        // Line 1 the format, then one value a line: kind letter, then the value.
        std::ofstream out(path);
        // The enclosing block closes the file before Python opens it. Values are separated by
        // newlines alone, so neither the format nor a text may contain one.
        out << format << '\n';
        for (const PrintfArg& arg : args)
        {
            char hex[64];
            // "%a" writes the double without loss, for example 0.75 as 0x1.8p-1, and float.fromhex
            // restores the same bits. Python therefore rounds exactly the value the engine's text
            // rounded.
            std::snprintf(hex, sizeof(hex), "%a", arg.real);
            out << (arg.kind == PrintfArg::Int ? "i" : arg.kind == PrintfArg::Float ? "f" : "s")
                << (arg.kind == PrintfArg::Int ? std::to_string(arg.integer)
                                               : arg.kind == PrintfArg::Float ? std::string(hex) : arg.text)
                << '\n';
        }
    }
    // The last newline leaves an empty piece after the split, which [:-1] drops. The '%' operator
    // raises an error when the number of values differs from the number of conversions, so a wrong
    // argument list cannot pass unnoticed. Writing through sys.stdout.write adds no newline to the
    // result.
    const std::string program = "import sys\n"
                                "lines = open(sys.argv[1]).read().split(\"\\n\")[:-1]\n"
                                "def value(line):\n"
                                "    k, v = line[0], line[1:]\n"
                                "    return int(v) if k == \"i\" else float.fromhex(v) if k == \"f\" else v\n"
                                "sys.stdout.write(lines[0] % tuple(value(l) for l in lines[1:]))\n";
    const std::string printed = TestSupport::runPython(program, path);
    std::remove(path.c_str());
    return printed;
}

// The client world object over the pick fixture's block map, with the engine root the texts
// read; the scene manager and the tess manager only where a test makes them.
class QuadronDebugInfoTest : public QuadronPickFixture
{
protected:
    void SetUp() override
    {
        QuadronPickFixture::SetUp();
        root = ZEPH::Singleton<ZEPH::Root>::create();
    }
    void TearDown() override
    {
        // Destroyed in every test, including those that made neither manager. The managers go
        // before the root, and the root before the base fixture's world.
        ZEPH::Singleton<ZEPH::TessManager>::destroy();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::Singleton<ZEPH::Root>::destroy();
        QuadronPickFixture::TearDown();
    }

    ZEPH::RenderSwitches& switches() { return root->getRenderSettings().switches(); }

    // The record as the pick of this tick left it: reading it runs no pick.
    MouseOverInfo& holdRecord(std::int32_t kind)
    {
        MouseOverInfo& record = quadron->mouseOverInfo;
        // The reset clears the fields of an earlier hit, so a test that holds several records in
        // turn does not mix them.
        record.reset();
        record.hit = kind != MouseOverInfo::Nothing;
        record.kind = kind;
        // The current tick count marks the record as fresh. The caller then fills in the position
        // or id that belongs to the kind through the returned reference.
        record.pickTick = quadron->world->getTickCount();
        return record;
    }
    void holdBlockHit(std::int32_t x, std::int32_t y, std::int32_t z)
    {
        MouseOverInfo& record = holdRecord(MouseOverInfo::Block);
        record.blockPos[0] = x;
        record.blockPos[1] = y;
        record.blockPos[2] = z;
    }

    QUADRON::BlockConfigClient& clientBlock(std::uint32_t id, const std::string& name)
    {
        // The name goes through a Lua table as in a real configuration. Tests change further
        // fields, such as the render pass and the light opacities, directly on the returned
        // object.
        return QUADRON::BlockConfigClient::fromConfig(defineBlock(id, "{fullName = \"" + name + "\"}"));
    }

    QUADRON::ChunkClient& chunkAt(std::int32_t x, std::int32_t z)
    {
        // The shift rounds towards minus infinity: -1 >> 4 is -1 and 15 >> 4 is 0. Division by 16
        // would put -1 into column 0.
        auto* chunk = dynamic_cast<QUADRON::ChunkClient*>(map->getChunk(QUADRON::ChunkPos{x >> 4, z >> 4}));
        EXPECT_NE(chunk, nullptr);
        return *chunk;
    }

    ZEPH::Root* root = nullptr;
};

TEST_F(QuadronDebugInfoTest, TheShadowTextReadsTheRootTheDepthMapCameraAndThePreviousTicksQuads)
{
    ZEPH::ShadowSettings& shadow = root->getRenderSettings().shadow();
    // The values are nearly all different, so two exchanged arguments change the text. Those
    // printed with %.0f have fractions that show the rounding: 12.4 prints as 12 and -3.6 as -4.
    shadow.setEnableRealtimeShadow(0.75f);
    shadow.setEnableActorReceiveShadow(0.3f);
    shadow.setRealtimeShadowCamSizeLevel(1.7f);
    shadow.setRealtimeShadowTexSizeLevel(2);
    shadow.setRealtimeShadowCamUpLevel(12.4f);
    shadow.setRealtimeShadowCamHighestLevel(60);
    shadow.setRealtimeShadowCamDownLevel(-3.6f);
    shadow.setRealtimeShadowCamLowestLevel(-30);
    shadow.setRealtimeShadowPcfLevel(3);
    switches().enableRenderEdge = false;
    ZEPH::SceneManager* scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
    ASSERT_TRUE(scene->initialize());
    ASSERT_NE(scene->getDepthMapCamera(), nullptr);
    // The second number after "dcSize" is this width, not the texture size level, which is set to
    // 2.
    scene->getDepthMapCamera()->setWidth(2048);
    // The text shows the quads of the tick before. They are added first, and the tick then makes
    // them the finished count that is printed.
    QUADRON::Quadron::addBlockQuads(4321);
    quadron->tick(0.016f);

    EXPECT_EQ(std::string(quadron->getShadowDebugInfo().c_str()),
              pythonPrintf("bias:%f actorBias:%f dcSize:%.1f/%d,texSize:%d,high:%.0f/%d,down:%.0f/%d,pcf:%u,edge:%d, "
                           "BlockQuads: %d",
                           {F(0.75f), F(0.3f), F(1.7f), I(2048), I(2), F(12.4f), I(60), F(-3.6f), I(-30), I(3), I(0),
                            I(4321)}));
}

TEST_F(QuadronDebugInfoTest, TheLightTextReadsTheMapTheRootAndTheSceneLights)
{
    ZEPH::SceneManager* scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
    ZEPH::SceneState::LightBlock& lights = scene->lights();
    // The fourth component of the direction is not printed; the four colours below show all their
    // components.
    const float dir[4] = {0.25f, -0.75f, 0.5f, 1.0f};
    const float main[4] = {0.9f, 0.8f, 0.7f, 0.6f};
    const float sub[4] = {0.15f, 0.25f, 0.35f, 0.45f};
    const float amb[4] = {0.05f, 0.12f, 0.33f, 1.0f};
    const float bri[4] = {1.25f, 1.5f, 1.75f, 2.0f};
    std::copy(dir, dir + 4, lights.mainLightDir);
    std::copy(main, main + 4, lights.mainLightColor);
    std::copy(sub, sub + 4, lights.subLightColor);
    std::copy(amb, amb + 4, lights.ambientColor);
    std::copy(bri, bri + 4, lights.brightness);
    switches().enableBlockMaxSkyLight = false;
    switches().pbrMode = 2;
    // A memory map of its own lights by its stored light: its sky value is shown.
    ASSERT_FALSE(map->isMaxLightMode());
    map->setSkyLightScale(0.6f);

    const std::string format = "litMode:%d/%d sky:%.1f pbr:%d dir:%.1f %.1f %.1f main:%.1f %.1f %.1f %.1f sub:%.1f %.1f "
                               "%.1f %.1f amb:%.1f %.1f %.1f %.1f bri:%.1f %.1f %.1f %.1f";
    // Seven values come before the colours, and the loop adds four for each of main, sub, ambient
    // and brightness: 23 in all, one for each conversion in the format.
    std::vector<PrintfArg> args = {I(0), I(0), F(0.6f), I(2), F(dir[0]), F(dir[1]), F(dir[2])};
    for (const float* colour : {main, sub, amb, bri})
        for (int i = 0; i < 4; ++i)
            args.push_back(F(colour[i]));
    EXPECT_EQ(std::string(quadron->getLightDebugInfo().c_str()), pythonPrintf(format, args));

    // Without a map both of its values read 0.
    quadron->setCurMap(999, ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    // Map 999 cannot be entered here, which leaves the client without a current map.
    ASSERT_EQ(quadron->curMap, nullptr);
    // rfind with position 0 matches only at the start, so this compares a prefix. The direction's
    // 0.25 lies exactly between two decimals and prints as 0.2.
    EXPECT_EQ(std::string(quadron->getLightDebugInfo().c_str()).rfind("litMode:0/0 sky:0.0 pbr:2 dir:0.2", 0), 0u);
}

// A render world that keeps statistics, counting its recomputations.
class StatisticsRenderWorld : public RecordingRenderWorld, public QUADRON::RenderWorldStatisticsSource
{
public:
    void updateDataStatistics() override { ++recomputed; }
    const QUADRON::RenderWorldStatistics& getStatistics() const override { return statistics; }

    // Public, so that a test can set the counters the text prints; the recomputation above leaves
    // them untouched.
    QUADRON::RenderWorldStatistics statistics;
    int recomputed = 0;
};

class QuadronRenderTextTest : public QuadronDebugInfoTest
{
protected:
    void installRenderWorld() override
    {
        // The hook is what makes the client create this class, and the test's cast of
        // `renderWorld` relies on it.
        QUADRON::Quadron::applicationHooks().createRenderWorld = [](QUADRON::Quadron&) {
            return new StatisticsRenderWorld();
        };
    }
};

TEST_F(QuadronRenderTextTest, TheRenderTextPrintsTheLowHalvesOfTheCountersAndTheRangeWithAndWithoutOverride)
{
    auto& renderWorld = *dynamic_cast<StatisticsRenderWorld*>(quadron->renderWorld);
    QUADRON::RenderWorldStatistics& s = renderWorld.statistics;
    // 2^32 + 5 keeps only its low 32 bits in the text and prints as 5.
    s.renders[0] = (std::uint64_t(1) << 32) + 5;
    s.renders[1] = 7;
    s.updates[0] = 3;
    // All 32 bits set read as a signed number give -1, the value expected below.
    s.updates[1] = 0xFFFFFFFFu; // printed with %d
    s.dataCount = 11;
    s.dataMegabytes = 1.25f;
    s.meshCount = 12;
    s.meshMegabytes = 2.75f;
    s.heightCount = 13;
    s.rasterCount = 14;
    s.rasterMegabytes = 0.125f;
    s.rasterised = 15;
    // The text gives the range in blocks: 9 chunks of 16 blocks print as 144.
    s.currentRangeInChunks = 9;
    switches().sectionRenderViewFrustumFreePercent = 0.35f;
    switches().blockLodCullRenderRangeMulti = 0.45f;
    QUADRON::GameSettings& settings = gameSettings();
    settings.renderRanges[0] = 100;
    settings.renderRanges[1] = 150;
    settings.renderRanges[2] = 250;
    // Index 1 selects 150, from which the lod value is made: 150 * 0.45 = 67.5. That part does not
    // depend on the specified range.
    settings.renderRangeIndex = 1;

    const std::string format = "render:%u/%u update:%u/%d data:c%u %.1fM/ms%u %.1fM/hs%u/r%u %.2fM cull:%.1f raster:%u "
                               "curRange:%d/%d lod:%.1f";
    const auto expected = [&](int range) {
        return pythonPrintf(format, {I(5), I(7), I(3), I(-1), I(11), F(1.25f), I(12), F(2.75f), I(13), I(14),
                                     F(0.125f), F(0.35f), I(15), I(144), I(range), F(150.0f * 0.45f)});
    };
    struct Case
    {
        std::int32_t specified;
        int shown;
    };
    // A specified range of 300 is shown as it is. With 0 there is no override, and the text shows
    // 250, the entry at index 2, although the chosen index is 1.
    for (const Case& c : {Case{300, 300}, Case{0, 250}})
    {
        SCOPED_TRACE(c.specified);
        settings.specifiedRenderRange = c.specified;
        EXPECT_EQ(std::string(quadron->getRenderDebugInfo().c_str()), expected(c.shown));
    }
    // Two texts were requested, one for each case, so the counter must be exactly 2.
    EXPECT_EQ(renderWorld.recomputed, 2) << "each text recomputes the data statistics first";
}

TEST_F(QuadronDebugInfoTest, TheThreadTextShowsTheTimingsInMillisecondsTheIntervalAndTheMapId)
{
    QUADRON::TessTimings& t = quadron->tessTimings;
    // Waits are stored as start and end in microseconds: 11500 - 10000 = 1500 prints as 1.500 ms,
    // and the extra wait of 250 as 0.250. The stage costs are durations already.
    t.waitStart = 10000;
    t.waitEnd = 11500;
    t.extraWaitStart = 20000;
    t.extraWaitEnd = 20250;
    t.stage1Cost = 1234;
    t.stage2Cost = 45;
    t.stage3Cost = 6789;
    t.stage4Cost = 5;
    t.endStageCost = 999;
    // 2^33 + 7 does not fit in 32 bits; cut to its low half it would print as 7.
    switches().asynLoadSectionMaxInterval = (std::int64_t(1) << 33) + 7;
    const std::string format = "thread[wait:%.3f extraWait:%.3f, 1Cost:%.3f 2Cost:%.2f, 3Cost:%.2f 4Cost:%.2f "
                               "eCost:%.2f],interval:%lld mapId:%d";
    // The conversion is done in single precision and widened only afterwards, so that the expected
    // digits carry the same rounding as a float in the engine.
    const auto ms = [](long long microseconds) { return F(static_cast<float>(microseconds) * 0.001f); };
    const auto expected = [&](int mapId) {
        return pythonPrintf(format, {ms(1500), ms(250), ms(1234), ms(45), ms(6789), ms(5), ms(999),
                                     I((1LL << 33) + 7), I(mapId)});
    };
    EXPECT_EQ(std::string(quadron->getThreadDebugInfo().c_str()), expected(1));
    quadron->setCurMap(999, ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    const std::string withoutMap = quadron->getThreadDebugInfo().c_str();
    // Only the map id changes when there is no map: the timings and the interval are still printed
    // in full.
    EXPECT_EQ(withoutMap, expected(-1));
    EXPECT_NE(withoutMap.find(" mapId:-1"), std::string::npos);
}

TEST_F(QuadronDebugInfoTest, ThePlayerAndRenderPositionTexts)
{
    EXPECT_EQ(std::string(quadron->getRenderPosDebugInfo().c_str()), "") << "no player";
    EXPECT_EQ(std::string(quadron->getPlayerDebugInfo().c_str()), "") << "the render-position text, empty";

    QUADRON::EntityClientMainPlayer* player = addPlayer();
    player->setPosition(ZEPH::Vector3(1.125f, 40.5f, -7.333f));
    player->setRotationYaw(33.3f);
    player->setRotationPitch(-12.25f);
    player->curHp = 17.55f;
    player->curVp = 3.14159f;
    // The action names are given in mixed case, and the text is expected to show them in lower
    // case.
    player->setBaseAction("RunFast");
    player->updateUpperAction("SwingARM", 10, false, 0);
    quadron->setViewEntity(nullptr);
    // The viewer's position and angles differ from the player's, so a text that read the wrong one
    // would not match.
    quadron->setViewerPosNow(ZEPH::Vector3(4.444f, 5.555f, -6.666f));
    quadron->viewerTo.yaw = 91.25f;
    quadron->viewerTo.pitch = -20.05f;

    // Angles are taken from the player's getters and not repeated as literals; the position,
    // health and hunger are the numbers set above.
    EXPECT_EQ(std::string(quadron->getPlayerDebugInfo().c_str()),
              pythonPrintf("Pos x:%.2f y:%.2f z:%.2f pitch:%.1f yaw:%.1f health:%.1f hunger:%.3f",
                           {F(1.125f), F(40.5f), F(-7.333f), F(player->getRotationPitch()), F(player->getYaw()),
                            F(17.55f), F(3.14159f)}));
    EXPECT_EQ(std::string(quadron->getRenderPosDebugInfo().c_str()),
              pythonPrintf("renderPos x:%.2f y:%.2f z:%.2f pitch:%.1f yaw:%.1f baseAction:%s upperAction:%s",
                           {F(4.444f), F(5.555f), F(-6.666f), F(-20.05f), F(91.25f), S("runfast"), S("swingarm")}));
}

TEST_F(QuadronDebugInfoTest, TheTessBatchTextListsThePassesByKeyEachEndingInAComma)
{
    EXPECT_EQ(std::string(quadron->getTessBatchDebugInfo().c_str()), "tessPassBatch:") << "no tess manager";
    ZEPH::TessManager* tess = ZEPH::Singleton<ZEPH::TessManager>::create();
    // A manager without any batches gives the same bare heading as no manager.
    EXPECT_EQ(std::string(quadron->getTessBatchDebugInfo().c_str()), "tessPassBatch:");
    // Key 7 is put in before key -2, yet the text lists -2 first: the order is that of the keys,
    // not of insertion.
    tess->previousBatchInfos[7] = {1, 5, 5, 5};
    tess->previousBatchInfos[-2] = {3, 40, 10, 70};
    EXPECT_EQ(std::string(quadron->getTessBatchDebugInfo().c_str()),
              "tessPassBatch:[-2:3,<40,>10,tt70],[7:1,<5,>5,tt5],");
    // As long as the formatter's texts can be: cut at 4092 bytes, then "...".
    for (int key = 0; key < 400; ++key)
        tess->previousBatchInfos[key] = {1, 2, 3, 4};
    // Key 7 is overwritten and -2 remains, so there are 401 entries of at least 16 characters
    // each, far more than the limit of 4092.
    const std::string longText = quadron->getTessBatchDebugInfo().c_str();
    ASSERT_EQ(longText.size(), 4095u);
    EXPECT_EQ(longText.substr(4092), "...");
}

TEST_F(QuadronDebugInfoTest, ABlockHitReadsItsChunkColumnAndLocalCellAndTheBlockAbove)
{
    // The text lists opacities in the order S, R, G, B. The four numbers differ, so an exchanged
    // pair would show.
    QUADRON::BlockConfigClient& stone = clientBlock(SolidBlock, "stone");
    stone.renderPass = 2;
    stone.lightOpacityS = 15;
    stone.lightOpacityR = 14;
    stone.lightOpacityG = 13;
    stone.lightOpacityB = 12;
    QUADRON::BlockConfigClient& glass = clientBlock(PenetrableBlock, "glass");
    glass.lightOpacityS = 1;
    glass.lightOpacityR = 2;
    glass.lightOpacityG = 3;
    glass.lightOpacityB = 0;
    // x = -1 is in chunk column -1 at local x 15; local x 15 of column 0 holds another block.
    setBlock({-1, 10, 0}, SolidBlock);
    setBlock({-1, 11, 0}, PenetrableBlock);
    // This block is the trap: reading column 0 instead of column -1 at local x 15 would name
    // "glass" as the block hit.
    setBlock({15, 10, 0}, PenetrableBlock);
    QUADRON::ChunkClient& column = chunkAt(-1, 0);
    // Light is addressed by the position within the column: -1 & 15 = 15, while y stays 11.
    const QUADRON::PackedBlockPos above = QUADRON::packBlockPos(15, 11, 0);
    column.setLight(QUADRON::ChunkClient::SkyLight, above, 9);
    // LightG is left alone, so the upper block's light reads 9,4,0,2 with a 0 in third place.
    column.setLight(QUADRON::ChunkClient::LightR, above, 4);
    column.setLight(QUADRON::ChunkClient::LightB, above, 2);
    holdBlockHit(-1, 10, 0);

    EXPECT_EQ(std::string(quadron->getMouseOverBlockInfo().c_str()), " stone [x = -1, y = 10, z = 0]");
    // The sky light of the hit cell is read from the chunk, because this test does not set it
    // itself.
    const std::string sky = std::to_string(column.getSkyLight(QUADRON::packBlockPos(15, 10, 0)));
    EXPECT_EQ(std::string(quadron->getRayTraceDebugInfo().c_str()),
              "RayTrace Block(stone)[-1,10,0] id:1 ps:2 lit[" + sky +
                  ",0,0,0] opacity[15,14,13,12]UpperBlock(glass) id:2 lit[9,4,0,2] opacity[1,2,3,0]");
}

TEST_F(QuadronDebugInfoTest, HitsWithoutABlockTextAndTheBareRayTrace)
{
    clientBlock(SolidBlock, "stone");
    // A block hit where the map holds no chunk: nothing is loaded for the texts.
    holdBlockHit(5000, 10, 5000);
    EXPECT_EQ(std::string(quadron->getMouseOverBlockInfo().c_str()), "");
    EXPECT_EQ(std::string(quadron->getRayTraceDebugInfo().c_str()), "RayTrace ");
    // Checked after both texts, to show that asking for them did not bring the chunk into the
    // cache.
    EXPECT_EQ(map->getChunkCache().getHolder(QUADRON::ChunkPos{5000 >> 4, 5000 >> 4}).get(), nullptr);

    QUADRON::DropItem* item = addItem(ZEPH::Vector3(3.5f, 10.5f, 0.5f));
    // An item hit is a kind for which neither text has anything to add: one stays empty, the other
    // keeps its bare heading.
    holdRecord(MouseOverInfo::Item).itemId = item->getObjID();
    EXPECT_EQ(std::string(quadron->getMouseOverBlockInfo().c_str()), "");
    EXPECT_EQ(std::string(quadron->getRayTraceDebugInfo().c_str()), "RayTrace ");

    // An entity that went away adds nothing either.
    holdRecord(MouseOverInfo::EntityKind).entityId = 4242;
    EXPECT_EQ(std::string(quadron->getRayTraceDebugInfo().c_str()), "RayTrace ");
}

TEST_F(QuadronDebugInfoTest, EntityAndPartHits)
{
    QUADRON::EntityClient* entity = addEntity(ZEPH::Vector3(2.5f, 10.25f, -0.75f));
    entity->setEntityName("zombie");
    entity->config->fullName = "mob.zombie";
    entity->setRotationYaw(45.5f);
    entity->setRotationPitch(10.125f);
    const QUADRON::Entity& logic = *entity;
    // The qualified name calls Object's own version directly, bypassing any override. The expected
    // distance is read back through the Entity reference.
    entity->QUADRON::Object::setViewDistance(80);
    holdRecord(MouseOverInfo::EntityKind).entityId = entity->getObjID();
    EXPECT_EQ(std::string(quadron->getRayTraceDebugInfo().c_str()),
              "RayTrace " + pythonPrintf("Entity(%s)[pos:%0.2f,%0.2f,%0.2f yaw:%0.2f pitch:%0.2f] cfg:%s id:%d view:%d",
                                         {S("zombie"), F(2.5f), F(10.25f), F(-0.75f), F(entity->getYaw()),
                                          F(entity->getRotationPitch()), S("mob.zombie"), I(entity->getObjID()),
                                          I(logic.getViewDistance())}));

    PickPart* part = addPart(ZEPH::Vector3(4.5f, 10.5f, 0.5f));
    part->setName("door");
    // The low 32 bits of the 64-bit instance id, as a signed number.
    part->setInstanceID((std::int64_t(3) << 32) | 0xFFFFFFFEu);
    holdRecord(MouseOverInfo::Part).partId = part->getRuntimeID();
    EXPECT_EQ(std::string(quadron->getRayTraceDebugInfo().c_str()), "RayTrace Part(id:-2)door");
}

TEST_F(QuadronDebugInfoTest, WithoutAHitTheBlockAtThePlayerOrNone)
{
    // With no hit the text falls back to the block at the player; with no player either, only
    // "(None)" is left.
    holdRecord(MouseOverInfo::Nothing);
    EXPECT_EQ(std::string(quadron->getRayTraceDebugInfo().c_str()), "RayTrace (None)") << "no player";

    QUADRON::BlockConfigClient& water = clientBlock(PenetrableBlock, "water");
    water.renderPass = 3;
    // Set to false so that the flag prints as 0, next to isStandard, which prints as 1.
    water.isOpaqueFullCube = false;
    water.lightOpacityS = 2;
    water.lightOpacityR = 1;
    water.lightOpacityG = 1;
    water.lightOpacityB = 1;
    QUADRON::EntityClientMainPlayer* player = addPlayer();
    // Floored: the player at (-0.5, 20.9, 3.2) stands in the cell (-1, 20, 3).
    player->setPosition(ZEPH::Vector3(-0.5f, 20.9f, 3.2f));
    // Truncating -0.5 would give 0 and miss this block, so the test depends on the floor for
    // negative coordinates.
    setBlock({-1, 20, 3}, PenetrableBlock);
    QUADRON::ChunkClient& column = chunkAt(-1, 3);
    // The cell (-1, 20, 3) has local position (15, 20, 3). Only green is set, which puts the 6 in
    // third place of the light values.
    column.setLight(QUADRON::ChunkClient::LightG, QUADRON::packBlockPos(15, 20, 3), 6);
    const std::string sky = std::to_string(column.getSkyLight(QUADRON::packBlockPos(15, 20, 3)));
    holdRecord(MouseOverInfo::Nothing);
    EXPECT_EQ(std::string(quadron->getRayTraceDebugInfo().c_str()),
              "PlayerPosBlock:water id:2 ps:3 isStandard:1 isOpaqueFullCube:0 lit[" + sky +
                  ",0,6,0] opacity[2,1,1,1]");

    // Where the player's chunk is not held the text is "RayTrace (None)" again.
    player->setPosition(ZEPH::Vector3(9000.0f, 20.0f, 9000.0f));
    EXPECT_EQ(std::string(quadron->getRayTraceDebugInfo().c_str()), "RayTrace (None)");
}
}
}
