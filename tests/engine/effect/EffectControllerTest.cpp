// The controller kinds on a record: time gates, each kind's value at a hand-computed time, the
// default order of a mixed list and the property texts.
#include "engine/effect/EffectColorChange.h"
#include "engine/effect/EffectColorNoise.h"
#include "engine/effect/EffectColorSet.h"
#include "engine/effect/EffectFieldController.h"
#include "engine/effect/EffectForce.h"
#include "engine/effect/EffectParticleControllerSet.h"
#include "engine/effect/EffectParticleEmitters.h"
#include "engine/scene/SceneNode.h"
#include "engine/effect/EffectKeyFrame.h"
#include "engine/effect/EffectOffcenter.h"
#include "engine/effect/EffectRotationAxis.h"
#include "engine/effect/EffectRotationRevolution.h"
#include "engine/effect/EffectRotationSelf.h"
#include "engine/effect/EffectScaleChange.h"
#include "engine/effect/EffectScaleNoise.h"
#include "engine/effect/EffectScaleSet.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/effect/EffectTranslation.h"
#include "engine/effect/EffectUVAni.h"
#include "tests/engine/effect/EffectTestKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace ZEPH;

namespace
{
// Absolute, not relative, so it only suits values near 1. Checks that need the same bits use
// EXPECT_EQ or memcmp, and large results bring their own tolerance.
constexpr float kTolerance = 1e-4f;

// The key frame's way: the record back to its saved values, then the controller at time.
void runLayerAt(EffectController& controller, RecordingLayer& layer, std::int32_t time)
{
    // The restore has to come first: without it a second call would build on the position the
    // previous one left, and running 250, 251 and 5000 in a row could not give the same 150 each
    // time.
    layer.restore();
    controller.controlLayer(time, &layer);
}

// A record started by reset, at the given place, colour and scale.
void startRecord(EffectController& controller, RecordingLayer& layer, const Vector3& position = {},
                 const Color& colour = {1, 1, 1, 1}, float scale = 1.0f)
{
    // The values go in before reset, because reset saves the record as its starting state and
    // every later restore goes back to it. The one layer is passed for both arguments.
    layer.m_vPosition = position;
    layer.m_colour = colour;
    layer.m_fScale = scale;
    controller.reset(&layer, &layer);
}

// EXPECT_NEAR fails on NaN, so these checks also show that the actual value is a number. A failure
// is reported at a line in this helper, which is why looping tests add a SCOPED_TRACE.
void expectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

void expectNear(const Color& actual, const Color& expected)
{
    EXPECT_NEAR(actual.r, expected.r, kTolerance);
    EXPECT_NEAR(actual.g, expected.g, kTolerance);
    EXPECT_NEAR(actual.b, expected.b, kTolerance);
    EXPECT_NEAR(actual.a, expected.a, kTolerance);
}

// Along +X at one unit per millisecond.
std::unique_ptr<EffectTranslation> unitPerMillisecond(std::int32_t begin, std::int32_t end)
{
    // The speed counts units per second: 1000 x 0.001 s gives one unit for each millisecond past
    // the begin time, so an expected x is simply time minus begin.
    auto translation = std::make_unique<EffectTranslation>();
    translation->m_direction = Vector3(1, 0, 0);
    translation->m_speed = 1000.0f;
    translation->setPropertyValue("controller_begintime", std::to_string(begin).c_str());
    translation->setPropertyValue("controller_endtime", std::to_string(end).c_str());
    return translation;
}
}

// The begin time itself is still outside the gate (100 does nothing, 101 moves one unit), while
// the end time belongs to the run and is the time used from then on.
TEST(EffectController, TheLayerGateActsOnlyPastTheBeginTimeAndFreezesAtTheEndTime)
{
    RecordingLayer layer;
    auto forever = unitPerMillisecond(100, -1);
    startRecord(*forever, layer);
    runLayerAt(*forever, layer, 100);
    EXPECT_EQ(layer.m_vPosition, Vector3(0, 0, 0));
    // The age follows the time even while the gate is shut and the position stays put.
    EXPECT_EQ(layer.m_nAge, 100);
    runLayerAt(*forever, layer, 101);
    expectNear(layer.m_vPosition, {1, 0, 0});
    // An end time of -1 means no end, so the motion goes on for 1000000 - 100 = 999900 ms.
    // Neighbouring floats of that size are 0.0625 apart, hence the wider tolerance of one unit.
    runLayerAt(*forever, layer, 1000000);
    EXPECT_NEAR(layer.m_vPosition.x, 999900.0f, 1.0f);

    // The same motion with an end: 250 - 100 = 150 ms, and later times are held at 250, so x stays
    // at 150.
    auto frozen = unitPerMillisecond(100, 250);
    startRecord(*frozen, layer);
    for (std::int32_t time : {250, 251, 5000})
    {
        SCOPED_TRACE(time);
        runLayerAt(*frozen, layer, time);
        expectNear(layer.m_vPosition, {150, 0, 0});
    }
    // Once started, an earlier time still acts (a seek backwards) until the next reset.
    runLayerAt(*frozen, layer, 50);
    // The elapsed time may turn negative here: 50 - 100 = -50 ms at one unit each.
    expectNear(layer.m_vPosition, {-50, 0, 0});
    // This reset takes the moved record as the new start and shuts the gate again. Time 50 is
    // before the begin time, so the next run only restores x = -50 and adds nothing; a gate left
    // open would give -100.
    frozen->reset(&layer, &layer);
    runLayerAt(*frozen, layer, 50);
    EXPECT_EQ(layer.m_vPosition, Vector3(-50, 0, 0)) << "reset saved the record as it was";
}

// On the particle path the gate reads the particle's own age and ignores the time argument. The
// calls pass 99999 with a young particle and 0 with an old one, so using the wrong value would
// show at once.
TEST(EffectController, TheParticleGateSavesColourAndScaleOnceAndUsesTheAge)
{
    EffectColorChange change;
    // 256 stands for one full channel, so -256 takes 1.0 a second from red.
    change.m_red = -256;
    change.setPropertyValue("controller_begintime", "100");
    EffectParticle particle;
    particle.m_colour = Color(1, 1, 1, 1);
    // The saved colour starts out different from the colour, so a gate that forgot to save would
    // start from 0 and give red 0, not 0.5.
    particle.m_savedColour = Color(0, 0, 0, 0);
    particle.m_nAge = 100;
    // Age 100 equals the begin time, so the gate stays shut and neither the flag nor the colour
    // changes.
    change.controlParticle(99999, &particle, nullptr, nullptr);
    EXPECT_FALSE(particle.m_bControllersStarted);
    EXPECT_EQ(particle.m_colour, Color(1, 1, 1, 1));

    particle.m_nAge = 600;
    // 600 - 100 = 500 ms, so red becomes 1 - 0.5 = 0.5. Opening the gate also copies the colour to
    // the saved one and sets the flag.
    change.controlParticle(0, &particle, nullptr, nullptr);
    EXPECT_TRUE(particle.m_bControllersStarted);
    expectNear(particle.m_colour, {0.5f, 1, 1, 1});
    // The colour it had when the gate first opened stays the start.
    particle.m_colour = Color(0, 0, 0, 0);
    // The result is worked out from the saved colour and not from the current one, so overwriting
    // the colour does not matter and a repeated call does not add up.
    change.controlParticle(0, &particle, nullptr, nullptr);
    expectNear(particle.m_colour, {0.5f, 1, 1, 1});
    // A null particle must simply be passed over; there is nothing to check but that the call
    // returns.
    change.controlParticle(0, nullptr, nullptr, nullptr);
}

namespace
{
// One of each transform and colour kind with settings away from the defaults.
std::vector<std::unique_ptr<EffectController>> mixedKinds()
{
    // Several kinds change the same member: translation, both rotations about an axis, off-centre
    // and force all move the position. The list order is therefore part of the result, and two
    // lists can only be compared if both come from here.
    std::vector<std::unique_ptr<EffectController>> kinds;
    auto translation = std::make_unique<EffectTranslation>();
    translation->m_direction = Vector3(0, 1, 1);
    translation->m_speed = 1;
    translation->m_addSpeedCube = 0.5f;
    auto self = std::make_unique<EffectRotationSelf>();
    self->m_speed = 45;
    auto axis = std::make_unique<EffectRotationAxis>();
    axis->m_speed = 30;
    axis->m_addSpeed = 10;
    auto revolution = std::make_unique<EffectRotationRevolution>();
    revolution->m_axisPosition = Vector3(1, 0, 0);
    revolution->m_speed = -60;
    auto offcenter = std::make_unique<EffectOffcenter>();
    offcenter->m_speed = 2;
    auto change = std::make_unique<EffectColorChange>();
    change->m_green = -100;
    auto scale = std::make_unique<EffectScaleChange>();
    scale->m_scale = 0.5f;
    auto scaleNoise = std::make_unique<EffectScaleNoise>();
    auto colourNoise = std::make_unique<EffectColorNoise>();
    auto colourSet = std::make_unique<EffectColorSet>();
    colourSet->m_setNum = 3;
    colourSet->m_targetColour2 = Color(0, 0.5f, 1, 1);
    auto scaleSet = std::make_unique<EffectScaleSet>();
    scaleSet->m_setNum = 2;
    scaleSet->m_targetScale2 = 3;
    auto force = std::make_unique<EffectForce>();
    force->m_force = Vector3(0, -9.8f, 0);
    // The elements of an initializer_list are const, so unique_ptrs could not be moved out of it.
    // The raw pointers are released into the list and owned again as soon as emplace_back takes
    // them.
    for (EffectController* kind :
         std::initializer_list<EffectController*>{translation.release(), self.release(), axis.release(),
                                                  revolution.release(), offcenter.release(), change.release(),
                                                  scale.release(), scaleNoise.release(), colourNoise.release(),
                                                  colourSet.release(), scaleSet.release(), force.release()})
    {
        // One shared window, 20 to 900, so that the times the test picks lie on both sides of both
        // bounds for every kind.
        kind->setPropertyValue("controller_begintime", "20");
        kind->setPropertyValue("controller_endtime", "900");
        kinds.emplace_back(kind);
    }
    return kinds;
}

// A snapshot held by value, so a later run over the same layer does not change what was seen.
struct RecordValues
{
    Vector3 position;
    Quaternion orientation;
    float selfRotation;
    Color colour;
    float scale;
};

RecordValues valuesAt(std::vector<std::unique_ptr<EffectController>>& kinds, RecordingLayer& layer,
                      std::int32_t time)
{
    // One restore for the whole list, not one per kind: each controller works on what those before
    // it left, and a restore in between would wipe out their part.
    layer.restore();
    for (auto& kind : kinds)
        kind->controlLayer(time, &layer);
    return {layer.m_vPosition, layer.m_qOrientation, layer.m_fSelfRotation, layer.m_colour, layer.m_fScale};
}

// Nothing is run between the resets, so each kind starts from the same record. The position is off
// the origin and the colour is mid-grey, which gives the rotations something to turn and the
// colour changes room both ways.
void resetAll(std::vector<std::unique_ptr<EffectController>>& kinds, RecordingLayer& layer)
{
    layer.m_vPosition = Vector3(2, 1, 0);
    layer.m_colour = Color(0.5f, 0.5f, 0.5f, 1);
    for (auto& kind : kinds)
        kind->reset(&layer, &layer);
}
}

// Seeking must not leave a trace: a list that has been played forwards and backwards has to give
// exactly the floats of a new list run once at that time.
TEST(EffectController, AnyTimeAfterAnyHistoryGivesWhatAFreshRunGives)
{
    auto played = mixedKinds();
    RecordingLayer playedLayer;
    resetAll(played, playedLayer);
    // 21 is the first time past the begin time of 20, and no time at or below 20 follows it. That
    // order matters: an opened layer gate still acts on earlier times, while a fresh one would
    // stay shut, and the two would rightly differ.
    for (std::int32_t time : {0, 10, 21, 400, 90, 1200, 35, 899, 900, 901, 25})
    {
        SCOPED_TRACE(time);
        const RecordValues seen = valuesAt(played, playedLayer, time);
        // The reference is built anew for each time, so it carries no state from the times before.
        auto fresh = mixedKinds();
        RecordingLayer freshLayer;
        resetAll(fresh, freshLayer);
        const RecordValues expected = valuesAt(fresh, freshLayer, time);
        // Exact comparison on purpose: the same steps from the same start must give the same
        // floats, so a tolerance would only hide small sums left over from earlier times.
        EXPECT_EQ(seen.position, expected.position);
        EXPECT_EQ(seen.orientation, expected.orientation);
        EXPECT_EQ(seen.selfRotation, expected.selfRotation);
        EXPECT_EQ(seen.colour, expected.colour);
        EXPECT_EQ(seen.scale, expected.scale);
    }
}

// Each row builds one controller, starts a record from the given values, runs it once at the given
// time and checks only the members that kind is about.
TEST(EffectController, EachKindWritesItsValueForTheTime)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // make returns a new object that the loop takes over in a unique_ptr, so each row has its own
    // controller with defaults except where the row sets a value.
    struct Case
    {
        const char* name;
        std::function<EffectController*()> make;
        Vector3 position;
        Color colour;
        float scale;
        std::int32_t time;
        std::function<void(const RecordingLayer&)> check;
    };
    const Color white(1, 1, 1, 1);
    const Case cases[] = {
        {"translation: speed 2, addspeed 4 after 1 s",
         [] {
             // The path is 2 x 1 + 4 x 0.5 x 1 = 4. The direction has length 3 but the result is 4
             // and not 12, so only its direction counts.
             auto* kind = new EffectTranslation();
             kind->m_direction = Vector3(0, 0, 3);
             kind->m_speed = 2;
             kind->m_addSpeed = 4;
             return kind;
         },
         {}, white, 1, 1000, [](const RecordingLayer& r) { expectNear(r.m_vPosition, {0, 0, 4}); }},
        {"translation: the square term after 2 s",
         [] {
             // The square term is t x t x t = 8 after 2 s. It has no factor of one half as the
             // plain added speed has; with one the result would be 4.
             auto* kind = new EffectTranslation();
             kind->m_direction = Vector3(1, 0, 0);
             kind->m_addSpeedSquare = 1;
             return kind;
         },
         {}, white, 1, 2000, [](const RecordingLayer& r) { expectNear(r.m_vPosition, {8, 0, 0}); }},
        {"translation: the cube term after 2 s",
         [] {
             // One power more than the square term: 2 x 2 x 2 x 2 = 16, again without a factor.
             auto* kind = new EffectTranslation();
             kind->m_direction = Vector3(1, 0, 0);
             kind->m_addSpeedCube = 1;
             return kind;
         },
         {}, white, 1, 2000, [](const RecordingLayer& r) { expectNear(r.m_vPosition, {16, 0, 0}); }},
        {"self-rotation: (4 x 0.5 x 2 + 10) x 2",
         [] {
             auto* kind = new EffectRotationSelf();
             kind->m_speed = 10;
             kind->m_addSpeed = 4;
             return kind;
         },
         {}, white, 1, 2000, [](const RecordingLayer& r) { EXPECT_NEAR(r.m_fSelfRotation, 28.0f, kTolerance); }},
        {"axis rotation: a quarter turn after 1 s at 90",
         [] {
             auto* kind = new EffectRotationAxis();
             kind->m_speed = 90;
             return kind;
         },
         {1, 0, 0}, white, 1, 1000,
         [](const RecordingLayer& r) {
             // Ninety degrees about +Y takes +X to -Z. The quaternion holds the half angle, so w
             // and y are the cosine and sine of 45 degrees, both sqrt(0.5).
             expectNear(r.m_vPosition, {0, 0, -1});
             EXPECT_NEAR(r.m_qOrientation.w, std::sqrt(0.5f), kTolerance);
             EXPECT_NEAR(r.m_qOrientation.y, std::sqrt(0.5f), kTolerance);
         }},
        {"axis rotation: an axis of length 2 used as stored",
         [] {
             // The axis is not normalised, so the quaternion is (0.7071, 0, 1.4142, 0) and no
             // longer of unit length. Turning (1, 0, 0) with it gives 1 - 4 = -3 in x and -2 in z,
             // a stretch as well as a turn. Normalising the axis would change this result.
             auto* kind = new EffectRotationAxis();
             kind->m_axisDirection = Vector3(0, 2, 0);
             kind->m_speed = 90;
             return kind;
         },
         {1, 0, 0}, white, 1, 1000,
         [](const RecordingLayer& r) {
             expectNear(r.m_vPosition, {-3, 0, -2});
             // norm() is the squared length here: 0.5 + 2 = 2.5.
             EXPECT_NEAR(r.m_qOrientation.norm(), 2.5f, kTolerance);
         }},
        {"revolution: round the axis through (1, 0, 0), orientation kept",
         [] {
             auto* kind = new EffectRotationRevolution();
             kind->m_axisPosition = Vector3(1, 0, 0);
             kind->m_speed = 90;
             return kind;
         },
         {2, 0, 0}, white, 1, 1000,
         [](const RecordingLayer& r) {
             // The offset from the axis point is (2, 0, 0) - (1, 0, 0) = (1, 0, 0). It turns to
             // (0, 0, -1), and adding the axis point back gives (1, 0, -1).
             expectNear(r.m_vPosition, {1, 0, -1});
             EXPECT_EQ(r.m_qOrientation, Quaternion::IDENTITY);
         }},
        {"off-centre: 3 units away from the centre after 1 s",
         [] {
             // The way is 2 x 1 + 2 x 0.5 x 1 = 3. The start (3, 4, 0) lies 5 from the centre, so
             // the unit direction is (0.6, 0.8, 0) and the record moves by (1.8, 2.4, 0) to (4.8,
             // 6.4, 0).
             auto* kind = new EffectOffcenter();
             kind->m_speed = 2;
             kind->m_addSpeed = 2;
             return kind;
         },
         {3, 4, 0}, white, 1, 1000, [](const RecordingLayer& r) { expectNear(r.m_vPosition, {4.8f, 6.4f, 0}); }},
        {"colour change 256: +1 a second, clamped, NaN to 0",
         [] {
             // Half a second at 256 is 0.5: red goes from 0.25 to 0.75, green from 0.5 down to 0,
             // alpha from 0.5 up to 1. Blue starts as NaN, which no addition can remove, so the 0
             // comes from the clamp.
             auto* kind = new EffectColorChange();
             kind->m_red = 256;
             kind->m_green = -256;
             kind->m_alpha = 256;
             return kind;
         },
         {}, {0.25f, 0.5f, nan, 0.5f}, 1, 500,
         [](const RecordingLayer& r) { expectNear(r.m_colour, {0.75f, 0, 0, 1}); }},
        {"scale change: minscale above maxscale wins",
         [] {
             // The scale grows to 1 + 1 = 2, which the upper bound lets through; the lower bound
             // is applied last and lifts it to 5. With the two steps swapped the result would be
             // 2.
             auto* kind = new EffectScaleChange();
             kind->m_scale = 1;
             kind->m_minScale = 5;
             kind->m_maxScale = 2;
             return kind;
         },
         {}, white, 1, 1000, [](const RecordingLayer& r) { EXPECT_EQ(r.m_fScale, 5.0f); }},
        {"scale noise: only the begin time in seconds",
         [] {
             auto* kind = new EffectScaleNoise();
             kind->m_waveLength = 1000;
             kind->setPropertyValue("controller_begintime", "1000");
             return kind;
         },
         {}, white, 1, 1500,
         // (sin((1500 - 1) / 1000) + 1) x 1 + 1
         [](const RecordingLayer& r) { EXPECT_NEAR(r.m_fScale, 2.997424f, kTolerance); }},
        {"colour noise: the base colour x 4, clamped",
         [] {
             auto* kind = new EffectColorNoise();
             kind->m_swing = 0.5f;
             kind->m_waveLength = 0.1f;
             // Times 4 this is (2, 1, 4, 0.4). Alpha is the one channel that ends below the
             // clamp's upper bound, so it is the one that shows the factor itself.
             kind->m_baseColour = Color(0.5f, 0.25f, 1, 0.1f);
             return kind;
         },
         // sin(0.15708 / 0.1) = 1
         {}, white, 1, 157, [](const RecordingLayer& r) { expectNear(r.m_colour, {1, 1, 1, 0.4f}); }},
        {"force on the layer path: unturned",
         [] {
             // 0.5 x -10 x 1 = -5 along Y. The layer starts with a quarter turn about Z; had the
             // local force been turned with it, the record would have moved 5 along +X.
             auto* kind = new EffectForce();
             kind->m_space = EffectForce::VS_LOCAL;
             kind->m_force = Vector3(0, -10, 0);
             return kind;
         },
         {}, white, 1, 1000, [](const RecordingLayer& r) { expectNear(r.m_vPosition, {0, -5, 0}); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<EffectController> kind(c.make());
        RecordingLayer layer;
        // A turned layer: only the force's particle path would turn with it.
        layer.m_qOrientation = Quaternion(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f));
        // The axis and revolution rows check the orientation too, and their expected values assume
        // a start from identity.
        if (dynamic_cast<EffectRotationAxis*>(kind.get()) != nullptr ||
            dynamic_cast<EffectRotationRevolution*>(kind.get()) != nullptr)
            layer.m_qOrientation = Quaternion::IDENTITY;
        startRecord(*kind, layer, c.position, c.colour, c.scale);
        runLayerAt(*kind, layer, c.time);
        c.check(layer);
    }
}

// The target times are lengths, laid end to end: the first segment covers 0 to 100 ms and the
// second 100 to 300 ms. Between the ends the colour is blended evenly, and past the last one the
// last target holds.
TEST(EffectController, ColourSetRunsThroughItsTargets)
{
    EffectColorSet set;
    set.m_beginColour = Color(0, 0, 0, 0);
    set.m_setNum = 2;
    set.m_targetColour1 = Color(1, 1, 1, 1);
    set.m_time1 = 100;
    set.m_targetColour2 = Color(0, 0.5f, 1, 0);
    set.m_time2 = 200;
    struct Case
    {
        // A negative time is a marker and not a time to run at: it selects the row whose end time
        // lies below its begin time.
        std::int32_t setNum;
        std::int32_t time;
        Color expected;
    };
    // At 200 the second segment is 100 of 200 ms in, so the colour is halfway from white to (0,
    // 0.5, 1, 0), which is (0.5, 0.75, 1, 0.5). A setNum of 9 is taken as 4, so that row ends on a
    // target this test leaves at its default.
    const Case cases[] = {
        {2, 50, {0.5f, 0.5f, 0.5f, 0.5f}},
        {2, 200, {0.5f, 0.75f, 1, 0.5f}},
        {2, 300, {0, 0.5f, 1, 0}},
        {2, 5000, {0, 0.5f, 1, 0}},
        {0, 50, {0, 0, 0, 0}},
        // Outside 0 to 4: the nearer bound.
        {-3, 50, {0, 0, 0, 0}},
        {9, 5000, {1, 1, 1, 1}},
        // The end time below the begin time: before the first segment, the begin colour.
        {2, -10, {0, 0, 0, 0}},
    };
    RecordingLayer layer;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.setNum << " at " << c.time);
        set.m_setNum = c.setNum;
        // For the marked row the window is 20 to 10 and the run is at 30. That is past the begin
        // time, so the gate opens; the time is then held at the end, 10, and the elapsed time is
        // 10 - 20 = -10.
        set.setPropertyValue("controller_begintime", c.time < 0 ? "20" : "0");
        set.setPropertyValue("controller_endtime", c.time < 0 ? "10" : "-1");
        // The record's own 0.3 grey is in none of the expected colours, so a set that blended with
        // it or left it alone would fail. The start is repeated per row because the gate state
        // must not carry over.
        startRecord(set, layer, {}, {0.3f, 0.3f, 0.3f, 0.3f});
        runLayerAt(set, layer, c.time < 0 ? 30 : c.time);
        expectNear(layer.m_colour, c.expected);
    }

    // A target time of 0 makes an empty segment: the search passes it.
    set.setPropertyValue("controller_endtime", "-1");
    set.setPropertyValue("controller_begintime", "0");
    set.m_setNum = 3;
    // The segments now end at 100, 100 and 200. At 150 the third one is half done, and it starts
    // from the second target although that segment has no length: halfway from (0, 0.5, 1, 0) to
    // (1, 0, 0, 1) is (0.5, 0.25, 0.5, 0.5).
    set.m_time2 = 0;
    set.m_targetColour3 = Color(1, 0, 0, 1);
    set.m_time3 = 100;
    startRecord(set, layer);
    runLayerAt(set, layer, 150);
    expectNear(layer.m_colour, {0.5f, 0.25f, 0.5f, 0.5f});
}

// The set's value is a factor on the record's own scale of 2. With the default single segment of
// 100 ms, time 50 gives (1 + 2 x 0.5) x 2 = 4 and time 99 gives 2.98 x 2 = 5.96. After the segment
// the factor must stay on: 3 x 2 = 6, where the bare target would drop to 3.
TEST(EffectController, ScaleSetScalesTheOwnScaleInsideAndAfterItsSegments)
{
    EffectScaleSet set;
    set.m_beginScale = 1;
    set.m_targetScale1 = 3;
    RecordingLayer layer;
    startRecord(set, layer, {}, {1, 1, 1, 1}, 2.0f);
    runLayerAt(set, layer, 50);
    EXPECT_NEAR(layer.m_fScale, 4.0f, kTolerance);
    runLayerAt(set, layer, 99);
    EXPECT_NEAR(layer.m_fScale, 5.96f, kTolerance);
    runLayerAt(set, layer, 500);
    EXPECT_NEAR(layer.m_fScale, 6.0f, kTolerance) << "no jump after the last segment";
}

// The particle path takes the layer's orientation into account, which the layer path does not. A
// force of 1 over one second moves the particle 0.5 x 1 x 1 = 0.5.
TEST(EffectController, ForceOnTheParticlePathTurnsALocalForceWithTheLayer)
{
    RecordingLayer layer;
    // A quarter turn about +Y: +X becomes -Z.
    layer.m_qOrientation = Quaternion(std::sqrt(0.5f), 0, std::sqrt(0.5f), 0);
    EffectSystem effect("force", false, false);
    EffectForce force;
    force.m_force = Vector3(1, 0, 0);
    EffectParticle particle;
    particle.m_nAge = 1000;
    // The space is left at its default, local, so the layer's turn applies and the way of 0.5
    // along +X comes out along -Z.
    force.controlParticle(0, &particle, &layer, &effect);
    expectNear(particle.m_vPosition, {0, 0, -0.5f});

    force.m_space = EffectForce::VS_GLOBAL;
    // The restore takes back the first move; without it the second way would be added to it.
    particle.restore();
    force.controlParticle(0, &particle, &layer, &effect);
    expectNear(particle.m_vPosition, {0.5f, 0, 0});

    particle.restore();
    // The force needs both the layer and the effect to settle which space it works in. With either
    // one null the position stays as it was.
    force.controlParticle(0, &particle, nullptr, &effect);
    force.controlParticle(0, &particle, &layer, nullptr);
    EXPECT_EQ(particle.m_vPosition, Vector3(0, 0, 0));
}

TEST(EffectController, ForceOnTheParticlePathTurnsIntoTheSpaceTheParticlesLiveIn)
{
    // The node a quarter turn about +Y (+X to -Z), the layer a quarter turn about +X (-Z to +Y):
    // each product order and direction gives a different answer for a force along +X.
    const float half = std::sqrt(0.5f);
    SceneNode node;
    node.setWorldOrientation(Quaternion(half, 0, half, 0));
    // The node has to be updated after its orientation is set and before the force reads it
    // through the effect.
    node.update(true);
    EffectSystem effect("force", false, false);
    effect.setParentSceneNode(&node);
    struct Case
    {
        bool followParent;
        std::int32_t space;
        Vector3 moved;
    };
    // A space that is already the particles' own needs no turn: local when they follow the parent,
    // global when they do not. Those two rows keep +X. The two mixed rows need both the node's and
    // the layer's turn and end on +Y.
    const Case cases[] = {
        {true, EffectForce::VS_GLOBAL, {0, 0.5f, 0}},
        {true, EffectForce::VS_LOCAL, {0.5f, 0, 0}},
        {false, EffectForce::VS_LOCAL, {0, 0.5f, 0}},
        {false, EffectForce::VS_GLOBAL, {0.5f, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // Layer, force and particle are new in each row, so neither a move nor an opened gate
        // reaches the next one.
        EffectLayerParticlesPoint layer;
        layer.m_bFollowParent = c.followParent;
        layer.m_qOrientation = Quaternion(half, half, 0, 0);
        EffectForce force;
        force.m_space = c.space;
        force.m_force = Vector3(1, 0, 0);
        EffectParticle particle;
        particle.m_nAge = 1000;
        force.controlParticle(0, &particle, &layer, &effect);
        expectNear(particle.m_vPosition, c.moved);
    }
}

// The list is ordered by each kind's own key and not by the order of adding. This order decides
// what is applied first, so a changed default key would change how existing mixed effects look.
TEST(EffectController, TheDefaultKeysOrderAMixedList)
{
    EffectKeyFrame keyFrame;
    // Adding runs from 14 down to 1, so a list that merely kept or reversed the order of adding
    // would not match. The type is unsigned, so the loop has to stop at 1: a test for >= 0 would
    // always hold.
    for (std::uint32_t type = 14; type >= 1; --type)
        keyFrame.addController(EffectSystemManager::createController(type));
    std::vector<std::int32_t> types;
    for (const EffectController* controller : keyFrame.getControllers())
        types.push_back(controller->getControllerType());
    EXPECT_EQ(types, (std::vector<std::int32_t>{5, 3, 4, 2, 9, 6, 10, 8, 7, 11, 1, 12, 13, 14}));
}

// For this one property a false answer does not mean that the call failed: the text is still
// written and the space is still set. Callers that treat false as an unknown name have to allow
// for it.
TEST(EffectController, ForceSpaceIsReadAndWrittenAsTextAndAnswersFalse)
{
    EffectForce force;
    String text;
    EXPECT_FALSE(force.getPropertyValue("controller_f_forcespace", text));
    EXPECT_EQ(text, "value_space_local");
    EXPECT_FALSE(force.setPropertyValue("controller_f_forcespace", "value_space_global"));
    EXPECT_EQ(force.m_space, EffectForce::VS_GLOBAL);
    EXPECT_FALSE(force.getPropertyValue("controller_f_forcespace", text));
    EXPECT_EQ(text, "value_space_global");
    // A text that is neither of the two names leaves the space as it was.
    EXPECT_FALSE(force.setPropertyValue("controller_f_forcespace", "2"));
    EXPECT_EQ(force.m_space, EffectForce::VS_GLOBAL);
    int type = 0;
    EXPECT_TRUE(force.getPropertyType("controller_f_forcespace", type));
    EXPECT_EQ(type, EPT_VALUE_SPACE);
}

// Goes through each type code from 1 to 14, so a property that is listed but not handled by the
// getter, the setter or the type query shows up here.
TEST(EffectController, EveryKindsPropertiesReadBackWhatTheyWrite)
{
    for (std::uint32_t code = 1; code <= 14; ++code)
    {
        SCOPED_TRACE(code);
        std::unique_ptr<EffectController> kind(EffectSystemManager::createController(code));
        StringVector names;
        kind->getPropertyList(names);
        // An assertion that ends the test, because the next two lines index the list.
        ASSERT_GE(names.size(), 2u);
        EXPECT_EQ(names[0], "controller_begintime");
        EXPECT_EQ(names[1], "controller_endtime");
        for (const String& name : names)
        {
            SCOPED_TRACE(name.c_str());
            int type = -1;
            EXPECT_TRUE(kind->getPropertyType(name, type));
            String value;
            const bool listed = kind->getPropertyValue(name, value);
            // The force space answers false to both calls even though it works, so the write is
            // expected to answer the same as the read did.
            EXPECT_EQ(listed, name != "controller_f_forcespace");
            EXPECT_EQ(kind->setPropertyValue(name, value), listed);
            // Compared as text: what was read, written back and read again must not drift. The
            // first value came from the kind itself, so a default that its own setter refused or
            // rounded differently would be caught.
            String again;
            kind->getPropertyValue(name, again);
            EXPECT_EQ(again, value);
        }
        // Names that no kind knows must be refused by both calls.
        String value;
        EXPECT_FALSE(kind->getPropertyValue("controller_unknown", value));
        EXPECT_FALSE(kind->setPropertyValue("controller_unknown", "1"));
    }
}

// The four channels clamped together have to match the one-channel clamp bit for bit. Bytes are
// compared because == treats 0 and -0 as equal and a NaN as unequal to itself.
TEST(EffectController, ClampedColourGivesClampChannelsBitsOnEveryChannel)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float tiny = std::numeric_limits<float>::denorm_min();
    // Both signs of zero, infinity, NaN and the smallest denormal, and the floats right next to 1:
    // 1.0f + 1e-7f rounds to the first one above it, nextafter gives the first one below.
    const float values[] = {0.0f, -0.0f, 1.0f, 0.5f, 1.0f + 1e-7f, -1e-7f, 2.0f, -3.0f, inf, -inf, nan, -nan,
                            tiny, -tiny, std::nextafter(1.0f, 0.0f)};
    const std::size_t n = std::size(values);
    for (std::size_t i = 0; i < n; ++i)
    {
        // Each value in every lane, beside other values.
        const float r = values[i], g = values[(i + 3) % n], b = values[(i + 7) % n], a = values[(i + 11) % n];
        const Color got = clampedColour(r, g, b, a);
        const float expected[] = {clampChannel(r), clampChannel(g), clampChannel(b), clampChannel(a)};
        const float lanes[] = {got.r, got.g, got.b, got.a};
        EXPECT_EQ(std::memcmp(lanes, expected, sizeof(lanes)), 0) << "case " << i;
    }
}

// A controller set run over runs of particles against the plain way, one particle at a time
// through every controller in list order: the same bytes in every record, frame after frame.
namespace
{
// Only for types without padding, whose bytes are all value. It tells 0 from -0 and accepts equal
// NaNs, which matters for the record that starts with a NaN channel.
template <typename T>
bool sameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Every member a controller writes or the gate saves.
::testing::AssertionResult sameRecord(const EffectParticle& a, const EffectParticle& b)
{
    // A controller that writes a further member needs that member added here, or a difference in
    // it would go unnoticed.
    const bool same = sameBytes(a.m_vPosition, b.m_vPosition) && sameBytes(a.m_qOrientation, b.m_qOrientation) &&
                      sameBytes(a.m_fSelfRotation, b.m_fSelfRotation) && sameBytes(a.m_colour, b.m_colour) &&
                      sameBytes(a.m_fScale, b.m_fScale) && sameBytes(a.m_savedColour, b.m_savedColour) &&
                      sameBytes(a.m_fSavedScale, b.m_fSavedScale) && sameBytes(a.m_fUVFraction, b.m_fUVFraction) &&
                      a.m_bControllersStarted == b.m_bControllersStarted;
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "records differ at age " << a.m_nAge;
}

void times(EffectController& controller, const char* begin, const char* end)
{
    controller.setPropertyValue("controller_begintime", begin);
    controller.setPropertyValue("controller_endtime", end);
}

// fill creates the controllers and adds them to the set it is given, so every run length gets new
// ones.
struct RunCase
{
    const char* name;
    bool followParent;
    std::function<void(EffectParticleControllerSet&)> fill;
};

// Ages from before every begin time to past every end time, colours and scales near the
// clamps' bounds and a NaN channel.
std::vector<EffectParticle> startingRecords()
{
    // 29 is no multiple of 3 or 8, so those run lengths end in a shorter run of 2 and of 5
    // records.
    std::vector<EffectParticle> records(29);
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        EffectParticle& r = records[i];
        r.m_vPosition = Vector3(float(i % 5) - 2.0f, float(i % 3), -float(i % 7));
        r.m_colour = Color(float(i % 4) * 0.33f, 1.0f - float(i % 3) * 0.5f, i == 11 ? std::nanf("") : 0.5f,
                           float(i % 2));
        r.m_fScale = float(i % 6) * 0.4f;
        r.m_fSelfRotation = float(i) * 7.0f;
        // save makes these values the ones each frame's restore returns to.
        r.save();
        // The ages start at -40 to 2284, 83 apart. After the first frame's 37 ms they are -3 to
        // 2321, so some gates are still shut, some open during the frames and some are already
        // past their end.
        r.m_nAge = std::int32_t(i) * 83 - 40;
    }
    return records;
}
}

// Working controller by controller over a run must not differ from working particle by particle,
// whatever the run length. Both ways start from the same bytes and are compared after every frame.
TEST(EffectControllerRuns, ARunGetsWhatOneParticleAtATimeGets)
{
    const float half = std::sqrt(0.5f);
    const RunCase cases[] = {
        {"six kinds sharing their times", false,
         [](EffectParticleControllerSet& set)
         {
             auto* translation = new EffectTranslation();
             translation->m_direction = Vector3(0, 1, 0);
             translation->m_speed = 2.0f;
             translation->m_addSpeed = 1.0f;
             auto* self = new EffectRotationSelf();
             self->m_speed = 90;
             self->m_addSpeed = 10;
             auto* change = new EffectColorChange();
             change->m_red = -64;
             change->m_green = 300;
             change->m_alpha = -128;
             auto* scale = new EffectScaleChange();
             scale->m_scale = 0.5f;
             auto* colourSet = new EffectColorSet();
             colourSet->m_setNum = 2;
             colourSet->m_targetColour1 = Color(1.0f, 0.5f, 0.0f, 1.0f);
             colourSet->m_time1 = 300;
             colourSet->m_targetColour2 = Color(0.0f, 0.0f, 1.0f, 0.0f);
             colourSet->m_time2 = 600;
             auto* force = new EffectForce();
             force->m_force = Vector3(1.0f, -9.8f, 0.0f);
             for (EffectController* c : std::initializer_list<EffectController*>{translation, self, change, scale,
                                                                                 colourSet, force})
             {
                 // The same window for all six, so a set that handles the times once for several
                 // controllers is tested as well as one that does so for each.
                 times(*c, "10", "1500");
                 set.addController(c);
             }
         }},
        {"own times each, a global force turned for world-space particles", false,
         [](EffectParticleControllerSet& set)
         {
             auto* change = new EffectColorChange();
             change->m_red = 512;
             change->m_blue = -700;
             // Four different windows, one of them without an end, so within one run the records
             // can be inside one controller's window and outside another's.
             times(*change, "200", "900");
             auto* scale = new EffectScaleChange();
             scale->m_scale = -3.0f;
             times(*scale, "0", "-1");
             auto* force = new EffectForce();
             force->m_space = EffectForce::VS_GLOBAL;
             force->m_force = Vector3(0.0f, 2.0f, 5.0f);
             times(*force, "500", "2000");
             auto* noise = new EffectColorNoise();
             times(*noise, "100", "400");
             for (EffectController* c : std::initializer_list<EffectController*>{change, scale, force, noise})
                 set.addController(c);
         }},
        {"a local force in the layer's space, a tile animation and a kind with only the single path", true,
         [](EffectParticleControllerSet& set)
         {
             auto* force = new EffectForce();
             force->m_force = Vector3(3.0f, 0.0f, -1.0f);
             times(*force, "50", "700");
             auto* tiles = new EffectUVAni();
             tiles->m_tilesX = 4;
             tiles->m_tilesY = 3;
             tiles->m_fps = 30;
             times(*tiles, "0", "1000");
             set.addController(force);
             set.addController(tiles);
             set.addController(new StubController(3, false));
         }},
    };
    SceneNode node;
    node.setWorldOrientation(Quaternion(half, 0, half, 0));
    node.update(true);
    EffectSystem effect("runs", false, false);
    effect.setParentSceneNode(&node);
    for (const RunCase& c : cases)
    {
        // A run of one, two lengths that do not divide 29, and the whole list in one go.
        for (const std::size_t runLength : {std::size_t(1), std::size_t(3), std::size_t(8), std::size_t(29)})
        {
            SCOPED_TRACE(std::string(c.name) + ", runs of " + std::to_string(runLength));
            EffectLayerParticlesPoint layer;
            layer.m_bFollowParent = c.followParent;
            layer.m_qOrientation = Quaternion(half, half, 0, 0);
            EffectParticleControllerSet set;
            c.fill(set);
            // Both ways use this one set. That works because a particle's start state, its flag,
            // saved colour and saved scale, is kept in the record and not in the controller.
            set.resetControllers();
            std::vector<EffectParticle> plain = startingRecords();
            // A copy, so the two lists begin with the same bytes, NaN included.
            std::vector<EffectParticle> runs = plain;
            for (int frame = 0; frame < 14; ++frame)
            {
                for (EffectParticle& r : plain)
                {
                    r.m_nAge += 37;
                    // As on the layer path, the record goes back to its saved values before the
                    // controllers run, or the moves of earlier frames would add up.
                    r.restore();
                    for (EffectController* controller : set.getControllers())
                        controller->controlParticle(r.m_nAge, &r, &layer, &effect);
                }
                // The run call takes pointers to records. They stay valid through the frame
                // because the vector is not resized.
                std::vector<EffectParticle*> addresses;
                for (EffectParticle& r : runs)
                {
                    r.m_nAge += 37;
                    r.restore();
                    addresses.push_back(&r);
                }
                // The last run is cut to what is left: with length 8 the runs start at 0, 8, 16
                // and 24, and the last has 5 records.
                for (std::size_t first = 0; first < addresses.size(); first += runLength)
                    set.controlParticles(addresses.data() + first, std::min(runLength, addresses.size() - first),
                                         &layer, &effect);
                // Stops at the first record that differs, which names the frame where the two ways
                // part; the later ones would mostly repeat it.
                for (std::size_t i = 0; i < plain.size(); ++i)
                    ASSERT_TRUE(sameRecord(plain[i], runs[i])) << "frame " << frame << ", record " << i;
            }
        }
    }
}

// Runs may hold gaps. The null entries stand on both sides of the real record, so stopping at the
// first null would leave the record untouched and fail.
TEST(EffectControllerRuns, NullRecordsInARunAreSkippedAndAForceWithoutALayerOnlyGates)
{
    EffectParticleControllerSet set;
    auto* force = new EffectForce();
    force->m_force = Vector3(1.0f, 0.0f, 0.0f);
    set.addController(force);
    EffectParticle record;
    record.m_colour = Color(0.25f, 0.5f, 0.75f, 1.0f);
    record.save();
    record.m_nAge = 400;
    EffectParticle* run[] = {nullptr, &record, nullptr};
    // Without a layer and an effect the force cannot pick its space, so it moves nothing. The gate
    // comes before that and still opens for the record.
    set.controlParticles(run, 3, nullptr, nullptr);
    EXPECT_TRUE(record.m_bControllersStarted) << "the gate still saves colour and scale";
    EXPECT_EQ(record.m_vPosition, Vector3(0.0f, 0.0f, 0.0f));
    // A count of 0 must return without reading the array.
    set.controlParticles(run, 0, nullptr, nullptr);
}

// The colour and scale changes take their per-second factors once for a run of records: the
// bits must stay those of the seconds scaled first, (age - begin) * 0.001 * 0.00390625 * value,
// over odd, large and negative channel values, ages up to the int limit and frozen end times.
TEST(EffectController, ColourAndScaleChangesKeepTheBitsOfTheSecondsScaledFirst)
{
    // The channels and the scale are separate controllers that share one window, given as text as
    // the property setter takes it.
    struct Case
    {
        std::int32_t channels[4];
        float scale;
        const char* begin;
        const char* end;
    };
    // The rows cover ordinary steps, odd values, both ends of the int range with a negative begin
    // time and an end, and a begin time so late that only the last two ages are past it.
    const Case cases[] = {
        {{-64, 0, 0, -128}, 0.5f, "0", "-1"},
        {{7, -3, 1000, 255}, -0.37f, "13", "-1"},
        {{2147483647, -2147483647 - 1, 1, -1}, 123.25f, "-500", "4000"},
        {{300, -700, 511, 3}, 1e-3f, "2000000000", "-1"},
    };
    const std::int32_t ages[] = {1, 17, 333, 999, 1001, 4096, 123457, 2000000001, 2147483647};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.begin);
        EffectColorChange change;
        change.m_red = c.channels[0];
        change.m_green = c.channels[1];
        change.m_blue = c.channels[2];
        change.m_alpha = c.channels[3];
        EffectScaleChange scale;
        scale.m_scale = c.scale;
        for (EffectController* controller : std::initializer_list<EffectController*>{&change, &scale})
            times(*controller, c.begin, c.end);
        std::vector<EffectParticle> records(std::size(ages));
        std::vector<EffectParticle*> run;
        for (std::size_t i = 0; i < records.size(); ++i)
        {
            // The saved values are set by hand and the flag is already true, so the gate does not
            // save again and the expected values can be worked out from numbers known here.
            records[i].m_savedColour = Color(0.1f * float(i % 5), 0.9f, 0.3f, 1.0f);
            records[i].m_colour = records[i].m_savedColour;
            records[i].m_fSavedScale = 0.25f + float(i);
            records[i].m_fScale = records[i].m_fSavedScale;
            records[i].m_bControllersStarted = true;
            records[i].m_nAge = ages[i];
            run.push_back(&records[i]);
        }
        // The two controllers write different members, colour and scale, so running them over the
        // same records does not mix their results.
        change.controlParticles(run.data(), run.size(), nullptr, nullptr);
        scale.controlParticles(run.data(), run.size(), nullptr, nullptr);
        const std::int64_t begin = change.getBeginTime();
        for (std::size_t i = 0; i < records.size(); ++i)
        {
            SCOPED_TRACE(ages[i]);
            const EffectParticle& r = records[i];
            // On the particle path the age is checked against the begin time on every call, even
            // with the flag already set, so these records must keep their scale. An opened layer
            // gate behaves differently: it still acts on earlier times.
            if (ages[i] <= begin)
            {
                EXPECT_EQ(r.m_fScale, r.m_fSavedScale);
                continue;
            }
            // Past the end time the end is used: with a window of -500 to 4000, age 123457 counts
            // as 4000, so 4500 ms or 4.5 s have passed.
            const std::int32_t time = change.getEndTime() != -1 && ages[i] > change.getEndTime() ? change.getEndTime()
                                                                                              : ages[i];
            // Subtracted in 64 bits, because a large age minus a negative begin time does not fit
            // an int: 2147483647 + 500 would overflow.
            const float seconds = static_cast<float>(std::int64_t(time) - begin) * 0.001f;
            // The order of the products is what the test pins down. Float products round at each
            // step, so value x 0.001 first and the time afterwards could differ in the last bit.
            const float k = seconds * 0.00390625f;
            const float saved[4] = {r.m_savedColour.r, r.m_savedColour.g, r.m_savedColour.b, r.m_savedColour.a};
            float expected[4];
            // For the first row at age 1001, red starts at 0.4 and changes by -64 x 1.001 / 256 =
            // -0.25025, which leaves about 0.14975 before the clamp.
            for (int channel = 0; channel < 4; ++channel)
                expected[channel] = clampChannel(saved[channel] + static_cast<float>(c.channels[channel]) * k);
            const float got[4] = {r.m_colour.r, r.m_colour.g, r.m_colour.b, r.m_colour.a};
            EXPECT_EQ(std::memcmp(got, expected, sizeof(got)), 0);
            float grown = r.m_fSavedScale + seconds * c.scale;
            // The upper bound first, the lower one last, as in the controller; this order decides
            // the result when the bounds cross. At age 1001 in the first row the scale is 4.25 +
            // 1.001 x 0.5 = 4.7505 before the bounds.
            grown = grown > scale.m_maxScale ? scale.m_maxScale : grown;
            grown = grown >= scale.m_minScale ? grown : scale.m_minScale;
            EXPECT_EQ(std::memcmp(&r.m_fScale, &grown, sizeof(float)), 0);
        }
    }
}
