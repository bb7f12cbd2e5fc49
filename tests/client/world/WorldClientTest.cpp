/*
 * Tests the client world from both sides: through its C++ getters and through scripts run in its
 * own Lua state. Covered are the managers it creates, the script hooks called in a tick, the world
 * time with the sky, cloud and fog colours that follow from it, outgoing script packets, and the
 * classes scripts see. Most tests use WorldClientFixture, whose member now is the clock the world
 * reads; the colour and provider tests need no world.
 */
#include "client/block/BlockConfigManagerClient.h"
#include "client/world/MapManagerClient.h"
#include "client/scene/SceneManagerClient.h"
#include "client/chunk/SectionVisibilityCalculator.h"
#include "logic/network/PacketCatalogue.h"
#include "logic/world/WorldTickClock.h"
#include "tests/client/world/WorldClientTestSupport.h"

#include <cmath>

namespace WorldClientTest
{
namespace
{
using QUADRON::WorldClient;

void expectColour(const ZEPH::Color& actual, float r, float g, float b, float a)
{
    EXPECT_NEAR(actual.r, r, 1e-6f);
    EXPECT_NEAR(actual.g, g, 1e-6f);
    EXPECT_NEAR(actual.b, b, 1e-6f);
    EXPECT_NEAR(actual.a, a, 1e-6f);
}
}

TEST_F(WorldClientFixture, TheClientManagersTakeTheWorldsSlots)
{
    EXPECT_TRUE(world->isClient());
    // The getters return base pointers, so the casts check which concrete manager was created.
    EXPECT_NE(dynamic_cast<QUADRON::SceneManagerClient*>(world->getSceneManager()), nullptr);
    EXPECT_NE(dynamic_cast<QUADRON::BlockConfigManagerClient*>(world->getBlockConfigManager()), nullptr);
    EXPECT_NE(dynamic_cast<QUADRON::MapManagerClient*>(world->getMapManager()), nullptr);
    ASSERT_NE(world->getVisibilityCalculator(), nullptr);
    EXPECT_EQ(world->getVisibilityCalculator()->getWorld(), world.get());
    // Started one tick back, so the first logic tick is due at once.
    ASSERT_NE(world->getTickClock(), nullptr);
    EXPECT_EQ(world->getTickClock()->getCurrentTick(), 1);
    EXPECT_GE(world->getTickClock()->getElapsedMs(), QUADRON::WorldTickClock::TickMs);

    // The client modules come without globals, the shader module on demand; the world's class is
    // the client's.
    EXPECT_EQ(eval("type(package.loaded['shader.core'])"), "nil");
    // Has to follow the check above: require enters the module in package.loaded, after which it
    // would no longer be nil.
    EXPECT_EQ(eval("type(require('shader.core').load)"), "function");
    EXPECT_EQ(eval("type(package.loaded['editor.core'])"), "table");
    // rawget passes by any metatable of _G, so a fallback there cannot hide or raise a missing
    // global.
    EXPECT_EQ(eval("rawget(_G, 'shader')"), "nil");
    EXPECT_EQ(eval("type(World.CurWorld.SendScriptPacket)"), "function");
    EXPECT_EQ(eval("World.Lang"), "en_US");
}

TEST_F(WorldClientFixture, HandleInputHearsTheTimeSinceItsLastCallBeforeTheWorldTicks)
{
    // Each entry joins the milliseconds heard with the tick count at that moment. The counts 0, 1
    // and 2 show that the hook runs before the count goes up, and the first time is 0 because
    // there is no earlier call to measure from.
    run("inputs = {} function handle_input(ms) inputs[#inputs + 1] = ms .. '@' .. World.CurWorld:getTickCount() end");
    world->tick();
    now += 50;
    world->tick();
    // Seven milliseconds are less than a tick, but tick() called directly still advances the
    // world; the time only reaches the hook.
    now += 7;
    world->tick();
    EXPECT_EQ(eval("table.concat(inputs, ',')"), "0@0,50@1,7@2");
    EXPECT_EQ(world->getTickCount(), 3);
}

// The frame's two hooks are looked up by name at every call: a script that replaces either, from
// inside the hook or between frames, is heard from the next call on.
TEST_F(WorldClientFixture, AHookAScriptReplacesMidGameIsTheOneCalled)
{
    // Each hook swaps itself for a second version while it runs. The first tick still finishes the
    // old ones, the second calls both replacements, and the third calls the handle_tick set from
    // outside between the frames.
    run("calls = {} "
        "function handle_input(ms) calls[#calls + 1] = 'input1' "
        "  handle_input = function(ms) calls[#calls + 1] = 'input2' end end "
        "function handle_tick(ms) calls[#calls + 1] = 'tick1' "
        "  handle_tick = function(ms) calls[#calls + 1] = 'tick2' end end");
    world->tick();
    now += 50;
    world->tick();
    run("function handle_tick(ms) calls[#calls + 1] = 'tick3' end");
    now += 50;
    world->tick();
    EXPECT_EQ(eval("table.concat(calls, ',')"), "input1,tick1,input2,tick2,input2,tick3");
}

TEST_F(WorldClientFixture, AMissingHandleInputIsReportedAndTheTickGoesOn)
{
    // The log may already hold such messages, so the test compares with the count before. The
    // fixture defines handle_tick, which leaves handle_input as the one missing hook.
    const std::size_t before = LogCapture::countContaining("attempt to call");
    world->tick();
    EXPECT_EQ(LogCapture::countContaining("attempt to call"), before + 1);
    EXPECT_EQ(world->getTickCount(), 1);
}

TEST_F(WorldClientFixture, StoppedTimeIgnoresThePartialTick)
{
    world->setWorldTime(1000.0);
    // First shows that a partial tick does move the sun while time runs; without this the equality
    // below would prove nothing.
    EXPECT_NE(world->getSunAngle(0.9f), world->getSunAngle(0.0f));
    world->setTimeStopped(true);
    EXPECT_EQ(world->getSunAngle(0.9f), world->getSunAngle(0.0f));
    // The angle is a share of a full turn, so half a turn, 0.5, is pi.
    EXPECT_FLOAT_EQ(world->getSunAngleRadians(0.0f), world->getSunAngle(0.0f) * 3.1415927f * 2.0f);
}

// The sky and the fog read the world time as a 64-bit integer: a script's time or speed past its
// range, or of no number, was converted undefined (the sanitizer build stopped at the sun angle).
TEST_F(WorldClientFixture, AWorldTimeOrSpeedPastTheSkysRangeIsRefused)
{
    // Gives time and speed known values, which each refused call below has to leave untouched.
    run("World.CurWorld:setWorldTime(1000) World.CurWorld:setWorldTimeSpeed(2)");
    for (const char* call : {"World.CurWorld:setWorldTime(1e30)", "World.CurWorld:setWorldTime(0/0)",
                             "World.CurWorld:setWorldTime(-math.huge)", "World.CurWorld:setWorldTimeSpeed(1e300)",
                             "World.CurWorld:setWorldTimeSpeed(0/0)"})
    {
        SCOPED_TRACE(call);
        run(call);
        EXPECT_EQ(world->getWorldTime(), 1000.0);
        EXPECT_EQ(world->getWorldTimeSpeed(), 2.0);
        EXPECT_TRUE(std::isfinite(world->getSunAngle(0.5f)));
    }
    // Negative values are within the range and are taken as they are; only size and not-a-number
    // lead to a refusal.
    run("World.CurWorld:setWorldTime(-24000) World.CurWorld:setWorldTimeSpeed(-1)");
    EXPECT_EQ(world->getWorldTime(), -24000.0);
    EXPECT_EQ(world->getWorldTimeSpeed(), -1.0);
    // The clock holds at its bound instead of running past it.
    world->setWorldTime(QUADRON::World::MaxWorldTime - 1);
    world->setWorldTimeSpeed(QUADRON::World::MaxWorldTimeSpeed);
    // One step at full speed from just under the bound would pass it, so the result has to be the
    // bound itself.
    world->advanceWorldTime();
    EXPECT_EQ(world->getWorldTime(), QUADRON::World::MaxWorldTime);
}

TEST_F(WorldClientFixture, SendScriptPacketHandsOnATypeTwoPacketWithTheText)
{
    std::shared_ptr<QUADRON::DataPacket> sent;
    // The sender is set for the whole class and its lambda refers to the local sent, so it is
    // removed right after the call, before sent goes out of scope.
    WorldClient::setPacketSender([&](std::shared_ptr<QUADRON::DataPacket> packet) { sent = std::move(packet); });
    run("World.CurWorld:SendScriptPacket('')");
    WorldClient::setPacketSender(nullptr);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->getPacketId(), 2);
    RakNet::BitStream stream;
    sent->write(&stream);
    ASSERT_EQ(stream.GetNumberOfBytesUsed(), 1u);
    EXPECT_EQ(stream.GetData()[0], 0);

    // With the sender removed there is nobody to take the packet, and the call ends in a log
    // message instead of a script error.
    run("World.CurWorld:SendScriptPacket('ab')");
    EXPECT_GE(LogCapture::countContaining("SendScriptPacket: no client network"), 1u);
}

TEST_F(WorldClientFixture, SkyCloudAndFogFollowTheSun)
{
    struct Case
    {
        double worldTime;
        float sky[3];
        float cloud[3];
    };
    // Noon (sun angle 0) and midnight (0.5).
    const Case cases[] = {{6000.0, {0.4f, 0.7411765f, 1.0f}, {1.0f, 1.0f, 1.0f}},
                          {18000.0, {0.0f, 0.0f, 0.0f}, {0.1f, 0.1f, 0.15f}}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.worldTime);
        world->setWorldTime(test.worldTime);
        expectColour(world->getSkyColor(ZEPH::Vector3(5.0f, 6.0f, 7.0f), 0.0f), test.sky[0], test.sky[1], test.sky[2],
                     1.0f);
        expectColour(world->getCloudColor(0.0f), test.cloud[0], test.cloud[1], test.cloud[2], 1.0f);
    }
    world->setWorldTime(18000.0);
    // These are the numbers the provider test expects for the sun angle 0.5: the fog keeps a
    // little colour at midnight, while the sky is black.
    expectColour(world->getFogColor(0.0f), 0.04517647f, 0.05082353f, 0.09f, 1.0f);
    EXPECT_EQ(world->getHorizon(), 63.0f);
    EXPECT_EQ(world->getBrightness(), 1.0f);
}

TEST(WorldClientColour, HueSaturationBrightnessToEightBits)
{
    // The result is packed as alpha, red, green, blue. Red is 0.4 * 255 = 102 = 0x66 and green 189
    // = 0xBD, the same blue as the noon sky above.
    EXPECT_EQ(WorldClient::hsbToRgb(0.57222223f, 0.6f, 1.0f), 0xFF66BDFFu);
    // Without saturation the hue does not matter, and half brightness rounds up to 128 = 0x80.
    EXPECT_EQ(WorldClient::hsbToRgb(0.3f, 0.0f, 0.5f), 0xFF808080u);
    // A hue of 1 is a full circle and has to come out as red, like 0.
    EXPECT_EQ(WorldClient::hsbToRgb(1.0f, 1.0f, 1.0f), 0xFFFF0000u);
    EXPECT_FLOAT_EQ(WorldClient::fastCos(0.0f), 1.0f);
    EXPECT_NEAR(WorldClient::fastCos(3.1415927f), -1.0f, 1e-6f);
}

TEST(WorldProvider, CelestialAngleSunriseAndFog)
{
    QUADRON::WorldProvider provider;
    // An even movement with noon at 6000 would give 0.75 at time 0. The expected 0.7845 shows that
    // the angle is bent away from a straight line.
    EXPECT_NEAR(provider.getCelestialAngle(0, 0.0f), 0.7845f, 5e-5f);
    EXPECT_NEAR(provider.getCelestialAngle(6000, 0.0f), 0.0f, 1e-6f);
    // A whole day of 24000 ticks later the angle is the same.
    EXPECT_NEAR(provider.getCelestialAngle(24000 + 6000, 0.0f), 0.0f, 1e-6f);

    const float* glow = provider.getSunriseColor(0.25f, 0.0f);
    ASSERT_NE(glow, nullptr);
    EXPECT_NEAR(glow[0], 0.85f, 1e-5f);
    EXPECT_NEAR(glow[1], 0.375f, 1e-5f);
    EXPECT_NEAR(glow[2], 0.2f, 1e-6f);
    EXPECT_NEAR(glow[3], 1.0f, 1e-5f);
    // Away from the horizon there is no glow and the answer is a null pointer, so a caller has to
    // check before reading the four values.
    EXPECT_EQ(provider.getSunriseColor(0.0f, 0.0f), nullptr);

    const ZEPH::Color midnight = provider.getFogColor(0.5f, 0.0f);
    expectColour(midnight, 0.04517647f, 0.05082353f, 0.09f, 1.0f);
}

// Scripts see the world and the maps it makes with the class of their most derived registered
// type.
TEST_F(WorldClientFixture, ResultsCarryTheClassOfTheirMostDerivedRegisteredType)
{
    EXPECT_EQ(eval("getmetatable(World.CurWorld) == WorldClient"), "true");
    run("map = World.CurWorld:createMap(7, 'derived#MEMORY#', false)");
    EXPECT_EQ(eval("getmetatable(map) == MapInstanceClient"), "true");
}
}
