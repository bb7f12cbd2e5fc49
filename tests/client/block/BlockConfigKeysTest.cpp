/*
 * Loads block tables written in Lua and checks the client records, and the light table entries,
 * that come out of them. The tests cover defaults, wrongly typed values, values derived from other
 * keys, registering an id again and looking up an id that has no record. Each test has its own
 * world, and a load must come before the look-up of its id, because a look-up without a record
 * creates a placeholder.
 */
#include "client/chunk/BlockLightTable.h"
#include "tests/client/block/BlockConfigTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
using QUADRON::BlockConfigClient;

// The expected channels are hex bytes divided by 255 and written to five decimals, such as 0x80 =
// 128 / 255 = 0.50196, so an exact comparison would fail.
void expectColor(const ZEPH::Color& actual, const ZEPH::Color& expected)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

class BlockConfigKeys : public ::testing::Test
{
protected:
    void SetUp() override { LogCapture::install(); }

    BlockConfigWorld blocks;
};
}

TEST_F(BlockConfigKeys, BlockTablesReadBackAsTheirFields)
{
    ASSERT_TRUE(blocks.load(1, "{}"));
    // The minimap colour a block has before its own key: the placeholder's.
    const ZEPH::Color placeholder = blocks.config(1).colorInMinimap;
    // With no image manager the placeholder's own alpha is the largest float, as the missing-id
    // test shows; a registered block still gets an opaque colour.
    EXPECT_EQ(placeholder.a, 1.0f);

    // A std::function is used because some checks capture the placeholder colour, which a plain
    // function pointer cannot do.
    const struct Case
    {
        const char* table;
        std::function<void(const BlockConfigClient&)> check;
    } cases[] = {
        {"{renderable = false}",
         [](const BlockConfigClient& c) {
             // Only one key is set, so the other expectations here are the defaults of a
             // registered table.
             EXPECT_FALSE(c.renderable);
             EXPECT_EQ(c.renderPass, 0);
             EXPECT_TRUE(c.isOpaqueFullCube);
             EXPECT_FALSE(c.emitLightInMaxLightMode);
             EXPECT_EQ(c.color, ZEPH::Color(1, 1, 1, 1));
             EXPECT_EQ(c.studSideColor, ZEPH::Color(0.7f, 0.7f, 0.7f, 1.0f));
             EXPECT_FLOAT_EQ(c.studDensity, 0.15f);
             EXPECT_EQ(c.lightOpacityS, 15);
             EXPECT_EQ(c.lightOpacityB, 15);
             EXPECT_EQ(c.lightEmittedR, 0);
             EXPECT_TRUE(c.usesFaceTextures);
             EXPECT_TRUE(c.faceTextures[0].empty());
             EXPECT_TRUE(c.frameColors.empty());
         }},
        {"{renderPassName = 'TRANSPARENT_2D', renderPass = 12}",
         [](const BlockConfigClient& c) {
             // The name wins over the number: 12 alone would give pass 4. An unknown name does not
             // fall back to the number either, and the next case reads as 0.
             EXPECT_EQ(c.renderPass, 8);
             EXPECT_TRUE(c.faceTextures[0].empty());
         }},
        {"{renderPassName = 'NOT_A_PASS', renderPass = 12}",
         [](const BlockConfigClient& c) { EXPECT_EQ(c.renderPass, 0); }},
        {"{renderPass = 12, texture = {'a.png'}}",
         [](const BlockConfigClient& c) {
             // The number 12 reads as pass 4 and also replaces the listed texture with white.png
             // on all six faces. In the named case above, the same number is ignored and the faces
             // stay empty.
             EXPECT_EQ(c.renderPass, 4);
             for (const ZEPH::String& face : c.faceTextures)
                 EXPECT_EQ(face, "white.png");
         }},
        {"{renderPass = 3}", [](const BlockConfigClient& c) { EXPECT_EQ(c.renderPass, 5); }},
        {"{renderPass = 13}", [](const BlockConfigClient& c) { EXPECT_EQ(c.renderPass, 0); }},
        {"{colorInMinimap = 'FF8000'}",
         [](const BlockConfigClient& c) { expectColor(c.colorInMinimap, {1.0f, 0.50196f, 0.0f, 1.0f}); }},
        {"{colorInMinimap = 'ff80A0'}",
         [](const BlockConfigClient& c) { expectColor(c.colorInMinimap, {1.0f, 0.50196f, 0.62745f, 1.0f}); }},
        {"{colorInMinimap = '#FF8000'}",
         [&](const BlockConfigClient& c) { EXPECT_EQ(c.colorInMinimap, placeholder); }},
        {"{colorInMinimap = '-00001'}", [&](const BlockConfigClient& c) { EXPECT_EQ(c.colorInMinimap, placeholder); }},
        {"{color = {0.5}}", [](const BlockConfigClient& c) { EXPECT_EQ(c.color, ZEPH::Color(0.5f, 0, 0, 1)); }},
        {"{color = 'red', studTopColor = 3, studSideColor = {0.1, 0.2, 0.3, 0.4}}",
         [](const BlockConfigClient& c) {
             // A value of the wrong type leaves its field at the default and does not stop the
             // other keys of the table from being read.
             EXPECT_EQ(c.color, ZEPH::Color(1, 1, 1, 1));
             EXPECT_EQ(c.studTopColor, ZEPH::Color(1, 1, 1, 1));
             EXPECT_EQ(c.studSideColor, ZEPH::Color(0.1f, 0.2f, 0.3f, 0.4f));
         }},
        {"{texture = {'a.png', '', 'c.png'}}",
         [](const BlockConfigClient& c) {
             // Once texture is a table, an empty string or a missing entry becomes empty.png. When
             // it is not a table, as in the next case, the names stay empty instead.
             const char* expected[] = {"a.png", "empty.png", "c.png", "empty.png", "empty.png", "empty.png"};
             for (std::size_t face = 0; face < 6; ++face)
                 EXPECT_EQ(c.faceTextures[face], expected[face]) << face;
         }},
        {"{texture = 'a.png'}", [](const BlockConfigClient& c) { EXPECT_TRUE(c.faceTextures[0].empty()); }},
        {"{isOpaqueFullCube = false}", [](const BlockConfigClient& c) { EXPECT_TRUE(c.emitLightInMaxLightMode); }},
        {"{isOpaqueFullCube = 0, emitLightInMaxLightMode = false, hasStud = 1, studDensity = 0.5}",
         [](const BlockConfigClient& c) {
             // The numbers 0 and 1 read as false and true here, although Lua itself treats 0 as
             // true. The explicit emitLightInMaxLightMode also beats the true that a block which
             // is no opaque full cube gets by default.
             EXPECT_FALSE(c.isOpaqueFullCube);
             EXPECT_FALSE(c.emitLightInMaxLightMode);
             EXPECT_TRUE(c.hasStud);
             EXPECT_FLOAT_EQ(c.studDensity, 0.5f);
         }},
        {"{lightEmitted = 10, lightEmittedG = 3}",
         [](const BlockConfigClient& c) {
             // The common value fills the channels without a key of their own: red and blue take
             // 10, while green keeps its 3.
             EXPECT_EQ(c.lightEmitted, 10);
             EXPECT_EQ(c.lightEmittedR, 10);
             EXPECT_EQ(c.lightEmittedG, 3);
             EXPECT_EQ(c.lightEmittedB, 10);
         }},
        {"{lightOpacity = 7, lightOpacityR = 2}",
         [](const BlockConfigClient& c) {
             // Opacity follows the same rule and has a fourth channel, S, which also takes the
             // common value.
             EXPECT_EQ(c.lightOpacityS, 7);
             EXPECT_EQ(c.lightOpacityR, 2);
             EXPECT_EQ(c.lightOpacityB, 7);
         }},
        {"{frameColors = {{r = 1, g = 0.5}, {b = 1, a = 0.25}, 5, {r = 1}}}",
         [](const BlockConfigClient& c) {
             // Reading stops at the first entry that is not a table, so the 5 also cuts off the
             // valid colour behind it. Left-out colour channels are 0 and a left-out alpha is 1.
             ASSERT_EQ(c.frameColors.size(), 2u);
             EXPECT_EQ(c.frameColors[0], ZEPH::Color(1, 0.5f, 0, 1));
             EXPECT_EQ(c.frameColors[1], ZEPH::Color(0, 0, 1, 0.25f));
         }},
    };
    // Each case has its own id, so no field can be left over from the case before; id 1 is already
    // taken above.
    std::int32_t id = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        ASSERT_TRUE(blocks.load(id, c.table));
        c.check(blocks.config(id));
        ++id;
    }
}

TEST_F(BlockConfigKeys, AQuadModelDimsLightByOneUnlessItsOpacityIsZero)
{
    const char* quad = "_quads = {{pos = {{x=0,y=0,z=0}, {x=0,y=1,z=0}, {x=1,y=1,z=0}, {x=1,y=0,z=0}}}}";
    const struct
    {
        const char* opacity;
        // Opacity becomes a yes or no for a quad model: 7 gives 1 and 0 stays 0. With no key, the
        // usual default of 15 counts as nonzero and also gives 1.
        std::int32_t expected;
    } cases[] = {{"lightOpacity = 7,", 1}, {"lightOpacity = 0,", 0}, {"", 1}};
    std::int32_t id = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.opacity);
        ASSERT_TRUE(blocks.load(id, std::string("{") + c.opacity + quad + "}"));
        // The id moves on only after the look-up, so load and config use the same one and the next
        // case starts on an unused one.
        const BlockConfigClient& config = blocks.config(id++);
        EXPECT_FALSE(config.usesFaceTextures);
        EXPECT_EQ(config.lightOpacityS, c.expected);
        EXPECT_EQ(config.lightOpacityR, c.expected);
        EXPECT_EQ(config.lightOpacityG, c.expected);
        EXPECT_EQ(config.lightOpacityB, c.expected);
    }
}

TEST_F(BlockConfigKeys, ARegistrationAgainResetsTheHeldRecordInPlace)
{
    // These keys are all absent from the second table, so a value that survives the reload would
    // show up below.
    ASSERT_TRUE(blocks.load(3, "{renderPass = 12, hasStud = true, frameColors = {{r = 1}}, fullName = 'a'}"));
    BlockConfigClient& held = blocks.config(3);
    // Without a download manager the request is refused and remembered by the download part.
    EXPECT_FALSE(held.download("late.png"));
    ASSERT_TRUE(held.isDownloadRefused());

    ASSERT_TRUE(blocks.load(3, "{color = {0, 1, 0}}"));
    BlockConfigClient& again = blocks.config(3);
    // Code may hold a reference to a record across a reload, so the reset must reuse the object
    // and not replace it.
    EXPECT_EQ(&again, &held);
    EXPECT_EQ(held.id, 3);
    EXPECT_TRUE(held.fullName.empty());
    EXPECT_EQ(held.renderPass, 0);
    EXPECT_FALSE(held.hasStud);
    EXPECT_TRUE(held.frameColors.empty());
    EXPECT_TRUE(held.faceTextures[0].empty());
    EXPECT_EQ(held.color, ZEPH::Color(0, 1, 0, 1));
    // The download state is the exception to the reset: both the refusal and the requested name
    // stay.
    EXPECT_TRUE(held.isDownloadRefused());
    EXPECT_EQ(held.getDownloadName(), "late.png");
}

TEST_F(BlockConfigKeys, AnIdWithoutARecordIsDrawnWithThePlaceholder)
{
    const BlockConfigClient& missing = blocks.config(9);
    EXPECT_GE(LogCapture::countContaining("Cannot find the config of id: 9 at getConfig"), 1u);
    for (const ZEPH::String& face : missing.faceTextures)
        EXPECT_EQ(face, "debug.png");
    EXPECT_EQ(missing.id, 9);
    // The first look-up stored the placeholder under the id, so the second one returns the same
    // object.
    EXPECT_EQ(&blocks.config(9), &missing);
    // No image manager here: the placeholder's colour cannot be computed.
    EXPECT_EQ(missing.colorInMinimap.a, std::numeric_limits<float>::max());
    EXPECT_EQ(missing.textureAtlas, nullptr);
}

TEST_F(BlockConfigKeys, TheDefaultRecordIsOneClientRecordWithConstructorValues)
{
    const std::shared_ptr<QUADRON::BlockConfig> first = blocks.manager->getDefaultConfig();
    EXPECT_EQ(blocks.manager->getDefaultConfig(), first);
    // This refers to the shared record itself, so the pointer in first has to stay alive while it
    // is used.
    const BlockConfigClient& defaults = BlockConfigClient::fromConfig(*first);
    EXPECT_EQ(defaults.renderPass, 0);
    EXPECT_EQ(defaults.maxImageWidth, 512);
    EXPECT_TRUE(defaults.renderable);
}

TEST_F(BlockConfigKeys, RecordsWriteTheLightPropertiesTheChunkLightReads)
{
    QUADRON::BlockLightTable lights;
    // The table is attached before the loads, so that each registration below can write its entry.
    blocks.manager->setLightTable(&lights);

    ASSERT_TRUE(blocks.load(3, "{lightOpacityS = 0, lightOpacityR = 2, lightEmittedR = 14, lightEmittedB = 20,"
                               " isOpaqueFullCube = false}"));
    ASSERT_TRUE(lights.isConfigured(3));
    const QUADRON::BlockLightProperties& lit = lights.get(3);
    // Both arrays are ordered S, R, G, B. So lightOpacityR = 2 lands in opacity[1], lightEmittedR
    // = 14 in emitted[1], and lightEmittedB = 20 in emitted[3], where it is cut to 15.
    EXPECT_EQ(lit.opacity[0], 0);
    EXPECT_EQ(lit.opacity[1], 2);
    EXPECT_EQ(lit.emitted[0], 0);
    EXPECT_EQ(lit.emitted[1], 14);
    EXPECT_EQ(lit.emitted[2], 0);
    EXPECT_EQ(lit.emitted[3], 15) << "light levels stop at 15";
    EXPECT_FALSE(lit.opaqueFullCube);
    // No key sets this; it follows from isOpaqueFullCube = false.
    EXPECT_TRUE(lit.emitLightInMaxLightMode);

    // Registering the id again replaces what it wrote.
    ASSERT_TRUE(blocks.load(3, "{}"));
    EXPECT_EQ(lights.get(3).emitted[1], 0);
    EXPECT_TRUE(lights.get(3).opaqueFullCube);

    // The placeholder made for an id without a record is written too.
    blocks.config(9);
    ASSERT_TRUE(lights.isConfigured(9));
    EXPECT_EQ(lights.get(9).opacity[0], 15);
}
