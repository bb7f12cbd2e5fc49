/*
 * Drives a light gizmo through touches and frames and checks the Lua move events it sends, the
 * state it keeps and the vertices it writes. A test puts a light into the doubles, gets a gizmo
 * that has read it in one frame, projects a world point to pixels and touches there; the recorded
 * event text then shows what the drag did. A frame reloads the gizmo's values from the light, so a
 * dragged value lasts only until the next one. Shape tests let the gizmo fill an array sink, which
 * is compared with an external model or with formulas worked out in place.
 */
#include "engine/gizmo/GizmoLight.h"
#include "tests/client/gizmo/GizmoTestHost.h"
#include "tests/engine/gizmo/GizmoLightTestSupport.h"
#include "tests/support/CurrentTestCamera.h"

#include "engine/gizmo/GizmoTransformRenderable.h"
#include "engine/scene/Camera.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

namespace
{
using namespace ZEPH;
using TestSupport::ArraySink;
using TestSupport::LightDoubles;

// Needs more than 32 bits, so an id cut short on its way to Lua would change the compared text. It
// stays below 2^53, so a double can hold it exactly.
constexpr std::int64_t kLightId = 7000000000123;
// The range handles are touched half of this beyond the range: at 2.025 from the light for range
// 2.
constexpr float kS = 0.05f;

// Tangent of half an angle in degrees: 45 gives tan 22.5 = 0.414, so a spot of range 2 has a rim
// radius of about 0.83.
float halfTan(float degrees) { return std::tan(degrees * 0.5f * 3.14159265f / 180.0f); }

class GizmoLightTest : public ::testing::Test
{
protected:
    // The camera must be aimed before a test projects a point. The Lua handler writes name, value
    // with three decimals and id, the format sent() rebuilds, so change both together. A fatal
    // failure here keeps the test body from running.
    void SetUp() override
    {
        TestSupport::lookDownMinusZ(*m_camera);
        const std::string error = TestSupport::runLua(m_host.gizmoScriptEngine()->getState(), R"lua(
            function light_gizmo_event_move(name, value, id)
                calls[#calls + 1] = name .. " " .. string.format("%.3f", value) .. " " .. tostring(id)
            end
        )lua");
        ASSERT_EQ(error, "");
    }

    // A gizmo following the light of kLightId, after one frame read it.
    std::unique_ptr<GizmoLight> gizmoFor(const GizmoLightState& light)
    {
        // Tests often pass the reference add() returned, which is this very map entry; the
        // assignment then copies it onto itself and changes nothing.
        m_lights.lights[kLightId] = light;
        std::unique_ptr<GizmoLight> gizmo(GizmoLight::create(&m_lights));
        // The id has to be set before the frame: render loads the light's values, and without a
        // light it would queue nothing.
        gizmo->setLightInstanceId(kLightId);
        gizmo->render(0.0f);
        m_host.clearQueue();
        return gizmo;
    }

    // Pixels of a world point under the current camera. The window's centre is (640, 360) and y
    // grows downwards.
    static Vector2 over(const Vector3& world)
    {
        const Vector3 screen = GizmoTransformBase::worldToScreen(world);
        return {screen.x, screen.y};
    }

    static std::string sent(const char* name, float value)
    {
        char text[96];
        std::snprintf(text, sizeof(text), "%s %.3f %lld", name, value, static_cast<long long>(kLightId));
        return text;
    }

    // SetUp aims it; the next case starts from the camera current before.
    TestSupport::CurrentTestCamera m_camera;
    TestSupport::GizmoTestHost m_host;
    LightDoubles m_lights;
};

// The handle sits at y = -1.025, about 64 pixels below the centre at some 62.35 pixels a unit. The
// first step goes up about 63 pixels, or 1.01 units, which would take range 1 below zero, so it
// stops at 0. The second goes up half a pixel more and is still reported, although the value stays
// 0.
TEST_F(GizmoLightTest, ASpotRangeDraggedPastTheCentreStopsAtZeroAndKeepsSendingIt)
{
    std::unique_ptr<GizmoLight> gizmo = gizmoFor(m_lights.add(kLightId, GizmoLight::Spot, 1.0f, 45.0f));
    const Vector2 handle = over({0.0f, -(kS / 2 + 1.0f), 0.0f});
    ASSERT_TRUE(gizmo->touchBegin(handle));
    EXPECT_EQ(gizmo->getPickedHandle(), GizmoLight::RangeHandle);
    EXPECT_EQ(gizmo->getLastTouch(), handle);
    // Just below the centre the rule takes the vertical move: about 63 pixels up, past the range.
    const Vector2 steps[] = {{640.0f, 361.0f}, {640.0f, 360.5f}};
    for (const Vector2& step : steps)
        gizmo->touchMove(step);
    EXPECT_EQ(m_host.takeCalls(), sent("lightRange", 0.0f) + ";" + sent("lightRange", 0.0f));
    EXPECT_EQ(gizmo->getRange(), 0.0f);
    EXPECT_EQ(gizmo->getLastTouch(), steps[1]);
    // Dragging back down lengthens it by the world length of the pixels.
    gizmo->touchMove({640.0f, 420.5f});
    // Counted from the clamped 0 and not from the overshoot: 60 pixels give about 0.96 units.
    EXPECT_NEAR(gizmo->getRange(), GizmoTransformBase::pixelsToWorld(Vector3::ZERO, 60.0f), 1e-5f);
    // The next frame reads the light again: the scripts did not answer, so the drag is gone.
    gizmo->touchEnded(handle);
    gizmo->render(0.0f);
    EXPECT_EQ(gizmo->getRange(), 1.0f);
    EXPECT_EQ(gizmo->getPickedHandle(), GizmoLight::RangeHandle);
}

// The touches give 45 + 10 = 55, 55 again, 55 + 190 = 245 cut to 179, and 179 - 400 cut to 0. Each
// step counts from the last touch and the clamped angle. The move interval must change neither the
// values nor the number of events.
TEST_F(GizmoLightTest, TheSpotAngleFollowsTheTouchHeightWithinZeroTo179WhateverTheMoveInterval)
{
    for (float interval : {1.0f, 0.1f})
    {
        SCOPED_TRACE(interval);
        std::unique_ptr<GizmoLight> gizmo = gizmoFor(m_lights.add(kLightId, GizmoLight::Spot, 2.0f, 45.0f));
        gizmo->setMoveInterval(interval);
        const Vector2 handle = over({2.0f * halfTan(45.0f), -(kS / 2 + 2.0f), 0.0f});
        ASSERT_TRUE(gizmo->touchBegin(handle));
        EXPECT_EQ(gizmo->getPickedHandle(), GizmoLight::AngleHandle);
        // Down widens a degree a pixel; sideways changes nothing but is still sent.
        gizmo->touchMove(handle + Vector2(0.0f, 10.0f));
        gizmo->touchMove(handle + Vector2(25.0f, 10.0f));
        gizmo->touchMove(handle + Vector2(25.0f, 200.0f));
        gizmo->touchMove(handle + Vector2(25.0f, -200.0f));
        // takeCalls also empties the record, or the second interval would see the events of the
        // first.
        EXPECT_EQ(m_host.takeCalls(), sent("lightAngle", 55.0f) + ";" + sent("lightAngle", 55.0f) + ";" +
                                          sent("lightAngle", 179.0f) + ";" + sent("lightAngle", 0.0f));
        EXPECT_EQ(gizmo->getMoveInterval(), interval);
    }
}

TEST_F(GizmoLightTest, EachOfAPointLightsThreeRangeHandlesPicksTheRange)
{
    // Turned 30 degrees about Y, so that no handle lies behind another on the screen.
    GizmoLightState& light = m_lights.add(kLightId, GizmoLight::Point, 2.0f, 0.0f);
    // Components are w, x, y, z, made from half the turn: 0.2618 radians is 15 degrees.
    light.rotation = Quaternion(std::cos(0.2617994f), 0.0f, std::sin(0.2617994f), 0.0f);
    std::unique_ptr<GizmoLight> gizmo = gizmoFor(light);
    const float reach = kS / 2 + 2.0f;
    for (const Vector3& axis : {Vector3::UNIT_X, Vector3::UNIT_Y, Vector3::UNIT_Z})
    {
        SCOPED_TRACE(::testing::Message() << axis.x << axis.y << axis.z);
        // The handles turn with the light, so the axis is rotated before it is projected.
        const Vector2 handle = over(light.rotation.rotate(axis) * reach);
        ASSERT_TRUE(gizmo->touchBegin(handle));
        EXPECT_EQ(gizmo->getPickedHandle(), GizmoLight::RangeHandle);
        gizmo->touchMove(handle + Vector2(0.0f, 3.0f));
        // rfind at position 0 tests for a prefix; the value after the name is left open.
        EXPECT_EQ(m_host.takeCalls().rfind("lightRange ", 0), 0u);
        // While the handle is held, a begin on the next axis would keep this pick and prove
        // nothing.
        gizmo->touchEnded(handle);
    }
    // The unturned X axis is where no handle is.
    EXPECT_FALSE(gizmo->touchBegin(over(Vector3::UNIT_X * reach)));
}

// Where two handles lie under one touch, the order they are tried in decides. The camera looks
// along Z, so points that differ mainly in z fall on nearly the same pixels. The last three rows
// use a real width and angle to spread the handles out and reach each by itself.
TEST_F(GizmoLightTest, AnAreaLightTriesRangeBeforeAngleAndWidthBeforeLength)
{
    struct Case
    {
        const char* what;
        float width, length, angle;
        Vector3 touch;
        std::int32_t handle;
    };
    // Width 0 and length 1 at angle 0: the far rectangle is 0 by 1, so the angle sphere overlaps
    // the range sphere and the width sphere overlaps the length sphere.
    const float farWidth = 3.0f * (std::sqrt(10.0f) + 4.0f * halfTan(45.0f)) / std::sqrt(10.0f);
    const float farLength = farWidth / 3.0f;
    const Case cases[] = {
        {"range over angle", 0.0f, 1.0f, 0.0f, {0.0f, -(kS / 2 + 2.0f), 0.0f}, GizmoLight::RangeHandle},
        {"range over angle, at the angle's centre", 0.0f, 1.0f, 0.0f, {kS / 2, -2.0f, 0.5f}, GizmoLight::RangeHandle},
        {"width over length", 0.0f, 1.0f, 0.0f, {kS / 2, 0.0f, 0.0f}, GizmoLight::WidthHandle},
        {"length alone", 3.0f, 1.0f, 45.0f, {kS / 2, 0.0f, 0.5f}, GizmoLight::LengthHandle},
        {"width alone", 3.0f, 1.0f, 45.0f, {kS / 2 - 1.5f, 0.0f, 0.0f}, GizmoLight::WidthHandle},
        {"angle where its cube is drawn", 3.0f, 1.0f, 45.0f, {(farWidth + kS) / 2, -2.0f, farLength / 2},
         GizmoLight::AngleHandle},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<GizmoLight> gizmo =
            gizmoFor(m_lights.add(kLightId, GizmoLight::Area, 2.0f, c.angle, c.width, c.length));
        ASSERT_TRUE(gizmo->touchBegin(over(c.touch)));
        EXPECT_EQ(gizmo->getPickedHandle(), c.handle);
    }
}

TEST_F(GizmoLightTest, TheAreaAngleCubeIsDrawnWhereItsHandlePicks)
{
    std::unique_ptr<GizmoLight> gizmo = gizmoFor(m_lights.add(kLightId, GizmoLight::Area, 2.0f, 45.0f, 3.0f, 1.0f));
    const GizmoLight::FarRectangle far = gizmo->farRectangle();
    EXPECT_NEAR(far.width, 3.0f * (std::sqrt(10.0f) + 4.0f * halfTan(45.0f)) / std::sqrt(10.0f), 1e-5f);
    EXPECT_NEAR(far.width, 3.0f * far.length, 1e-5f);
    ArraySink sink;
    gizmo->buildShape(sink);
    ASSERT_EQ(sink.vertexCount(), GizmoLight::AreaVertexCount);
    // The second cube's centre: the mean of its 36 vertices, carried into the gizmo's frame.
    Vector3 centre = Vector3::ZERO;
    // Skips the first cube as well; 936 + 4 * 36 makes the 1080 vertices of an area shape.
    const std::size_t first = 936 + 36;
    // Six floats a vertex, position first. The plain mean is the centre when the two triangles of
    // a face share a diagonal, because the doubled corners then balance each other.
    for (std::size_t v = first; v < first + 36; ++v)
        centre += Vector3(sink.floats[6 * v], sink.floats[6 * v + 1], sink.floats[6 * v + 2]) * (1.0f / 36.0f);
    // The frame fills the instance matrices. The shape's local axes are not the gizmo's, so the
    // centre can be compared only after that matrix is applied.
    gizmo->render(0.0f);
    const Matrix4& toGizmo = gizmo->getRenderables().front()->getInstanceMatrix(0);
    const Vector3 placed = toGizmo.transformAffine(centre);
    EXPECT_NEAR(placed.x, far.width / 2, 1e-5f);
    EXPECT_NEAR(placed.y, -2.0f, 1e-5f);
    EXPECT_NEAR(placed.z, far.length / 2, 1e-5f);
}

// Half a unit a pixel from width 3: two pixels outwards give 3 + 1 = 4, then eight back inwards
// give 4 - 4 = 0.
TEST_F(GizmoLightTest, AreaWidthAndLengthGrowHalfAUnitAPixel)
{
    std::unique_ptr<GizmoLight> gizmo = gizmoFor(m_lights.add(kLightId, GizmoLight::Area, 2.0f, 45.0f, 3.0f, 1.0f));
    const Vector2 width = over({kS / 2 - 1.5f, 0.0f, 0.0f});
    ASSERT_TRUE(gizmo->touchBegin(width));
    // Left of the centre a move to the left counts positive; 8 pixels more than halve the width.
    gizmo->touchMove(width + Vector2(-2.0f, 0.0f));
    gizmo->touchMove(width + Vector2(6.0f, 0.0f));
    EXPECT_EQ(m_host.takeCalls(), sent("lightWidth", 4.0f) + ";" + sent("lightWidth", 0.0f));
    gizmo->touchEnded(width);
}

TEST_F(GizmoLightTest, AMoveWithoutAHeldHandleAndASecondBeginChangeNothing)
{
    std::unique_ptr<GizmoLight> gizmo = gizmoFor(m_lights.add(kLightId, GizmoLight::Spot, 2.0f, 45.0f));
    const Vector2 nowhere(100.0f, 100.0f);
    // A miss still counts as touching but stores no position and holds no handle, so the move
    // after it has nothing to drag. It does not block the next begin either, even though no touch
    // was ended in between.
    EXPECT_FALSE(gizmo->touchBegin(nowhere));
    EXPECT_TRUE(gizmo->isTouching());
    gizmo->touchMove({640.0f, 500.0f});
    EXPECT_EQ(m_host.takeCalls(), "");
    EXPECT_EQ(gizmo->getRange(), 2.0f);
    EXPECT_EQ(gizmo->getLastTouch(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(gizmo->getPickedHandle(), GizmoLight::NoHandle);

    const Vector2 handle = over({0.0f, -(kS / 2 + 2.0f), 0.0f});
    ASSERT_TRUE(gizmo->touchBegin(handle));
    // The scene manager's probe held the handle: the input handler's begin keeps it.
    EXPECT_TRUE(gizmo->touchBegin(over({2.0f * halfTan(45.0f), -(kS / 2 + 2.0f), 0.0f})));
    EXPECT_TRUE(gizmo->touchBegin(nowhere));
    EXPECT_EQ(gizmo->getPickedHandle(), GizmoLight::RangeHandle);
    EXPECT_EQ(gizmo->getLastTouch(), handle);
    // A cancel leaves the handle held; it takes touchEnded to let go of it.
    gizmo->touchCancel(handle);
    EXPECT_TRUE(gizmo->isHit());
    gizmo->touchEnded(handle);
    EXPECT_FALSE(gizmo->isHit());
    EXPECT_FALSE(gizmo->isTouching());
    // A miss after the drag keeps the handle of the last pick.
    EXPECT_FALSE(gizmo->touchBegin(nowhere));
    EXPECT_EQ(gizmo->getPickedHandle(), GizmoLight::RangeHandle);
}

TEST_F(GizmoLightTest, DirectionalLightsInvalidPlacesAndLostLightsPickNothing)
{
    std::unique_ptr<GizmoLight> directional = gizmoFor(m_lights.add(kLightId, GizmoLight::Directional, 2.0f, 45.0f));
    for (const Vector3& at : {Vector3::ZERO, Vector3(0.0f, -0.5f, 0.0f), Vector3(0.0f, -1.5f, 0.0f)})
        EXPECT_FALSE(directional->touchBegin(over(at)));

    // add overwrites the light under this id and returns a reference into the map, which the test
    // edits before each new gizmo reads it.
    GizmoLightState& spot = m_lights.add(kLightId, GizmoLight::Spot, 2.0f, 45.0f);
    spot.position = Vector3::INVALID;
    std::unique_ptr<GizmoLight> misplaced = gizmoFor(spot);
    EXPECT_FALSE(misplaced->touchBegin(over({0.0f, -(kS / 2 + 2.0f), 0.0f})));

    // The light goes while its handle is held: nothing is sent, nothing drawn.
    spot.position = Vector3::ZERO;
    std::unique_ptr<GizmoLight> gizmo = gizmoFor(spot);
    const Vector2 handle = over({0.0f, -(kS / 2 + 2.0f), 0.0f});
    ASSERT_TRUE(gizmo->touchBegin(handle));
    // This also ends the entry that spot refers to, so spot must not be used from here on.
    m_lights.lights.clear();
    gizmo->touchMove(handle + Vector2(0.0f, 30.0f));
    EXPECT_EQ(m_host.takeCalls(), "");
    // The touch position is still followed, though no range comes out of it.
    EXPECT_EQ(gizmo->getLastTouch(), handle + Vector2(0.0f, 30.0f));
    gizmo->render(0.0f);
    EXPECT_EQ(m_host.queued(), 0u);
    gizmo->touchEnded(handle);
    EXPECT_FALSE(gizmo->touchBegin(handle));
    // Never selected: the same.
    std::unique_ptr<GizmoLight> unselected(GizmoLight::create(&m_lights));
    unselected->render(0.0f);
    EXPECT_EQ(m_host.queued(), 0u);
}

// The ratio r falls into one of four bands, and each picks a component of the move for worldStep:
// above h the negated dx, from 0 to h dy, from -h to 0 dx, below -h the negated dy. pixelStep also
// looks at the side of the centre the touch is on, so rows of one band can differ in sign.
TEST_F(GizmoLightTest, TheDragDirectionRuleChoosesByTheRatio)
{
    const float h = 0.70710677f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        Vector2 t;
        Vector3 c;
        float world;  // from dx 2, dy 3
        float pixels; // from ex 5, ey 7
    };
    // By the expression checked after the loop, the first row gives 0.5 * 1 / (0.25 * 1) = 2.
    // Touches hundreds of pixels from the centre and the top edge give tiny ratios, so the rows
    // beyond h need small coordinates. In the last two rows both sides of the division are 0,
    // which gives NaN and no step.
    const Case cases[] = {
        {"r > h, below the centre", {10.0f, 1.0f}, {10.0f, 0.5f, 0.0f}, -2.0f, 7.0f},
        {"r > h, above the window", {0.0f, -1.0f}, {0.0f, -0.5f, 0.0f}, -2.0f, -7.0f},
        {"0 < r < h, right", {650.0f, 380.0f}, {640.0f, 360.0f, 0.0f}, 3.0f, 5.0f},
        {"0 < r < h, left", {600.0f, 380.0f}, {640.0f, 360.0f, 0.0f}, 3.0f, -5.0f},
        {"-h < r < 0, straight above", {640.0f, 300.0f}, {640.0f, 360.0f, 0.0f}, 2.0f, 5.0f},
        {"r < -h, straight above", {10.0f, 1.0f}, {10.0f, 2.0f, 0.0f}, -3.0f, 0.0f},
        {"on the centre", {640.0f, 360.0f}, {640.0f, 360.0f, 0.0f}, 0.0f, 0.0f},
        {"on the top row", {5.0f, 0.0f}, {0.0f, 10.0f, 0.0f}, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const float r = GizmoLight::dragRatio(c.t, c.c);
        EXPECT_EQ(GizmoLight::worldStep(r, h, 2.0f, 3.0f), c.world);
        EXPECT_EQ(GizmoLight::pixelStep(r, h, c.t, c.c, 5.0f, 7.0f), c.pixels);
    }
    // The exact expression, not a cosine: 20 * 380 / (500 * 380^2).
    EXPECT_FLOAT_EQ(GizmoLight::dragRatio({650.0f, 380.0f}, {640.0f, 360.0f, 0.0f}), 20.0f / (500.0f * 380.0f));
    // The bands are open at both ends and NaN fails each comparison, so these values fall through
    // to 0.
    for (float boundary : {h, -h, 0.0f, nan})
        EXPECT_EQ(GizmoLight::worldStep(boundary, h, 2.0f, 3.0f), 0.0f) << boundary;
    EXPECT_EQ(GizmoLight::pixelStep(h, h, {1.0f, 1.0f}, Vector3::ZERO, 5.0f, 7.0f), 0.0f);
}

TEST_F(GizmoLightTest, AFrameDrawsTheShapeOnceAPartInTheLightsColour)
{
    struct Case
    {
        std::int32_t type;
        std::size_t parts;
        bool drawn;
    };
    // Type 5 is none of the four kinds: its gizmo is still queued with one part, but that part has
    // no vertices.
    const Case cases[] = {{GizmoLight::Spot, 1, true},  {GizmoLight::Directional, 1, true}, {GizmoLight::Point, 3, true},
                          {GizmoLight::Area, 1, true},  {5, 1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        GizmoLightState& light = m_lights.add(kLightId, c.type, 2.0f, 45.0f);
        light.position = {1.0f, 2.0f, 3.0f};
        std::unique_ptr<GizmoLight> gizmo = gizmoFor(light);
        gizmo->render(0.0f);
        ASSERT_EQ(m_host.queued(), 1u);
        const GizmoTransformRenderable& shape = *m_host.queuedRenderables().front();
        EXPECT_EQ(gizmo->getType(), 0);
        EXPECT_EQ(gizmo->getId(), 0);
        EXPECT_EQ(shape.kind, 0);
        EXPECT_EQ(shape.instanceCount(), c.parts);
        EXPECT_EQ(shape.vertexCount != 0, c.drawn);
        for (std::size_t i = 0; i < c.parts; ++i)
        {
            EXPECT_EQ(shape.partColour(i), GizmoLight::ShapeColour);
            // Local +Z onto gizmo axis i, then to the light's place.
            const Vector3 z = shape.getInstanceMatrix(i).transformAffine(Vector3::UNIT_Z);
            Vector3 axis = Vector3::ZERO;
            (&axis.x)[i] = 1.0f;
            EXPECT_NEAR((z - light.position - axis).length(), 0.0f, 1e-5f);
        }
        EXPECT_EQ(shape.scale, 1.0f);
        // Emptied while the gizmo still lives, since the queue refers to its shape.
        m_host.clearQueue();
    }
}

// destroy asks the link to take the gizmo back and deletes it only on a yes. The raw pointer fits
// that: after the refused call the gizmo must live on, and after the second one nothing may be
// left to delete. Both calls count as a release.
TEST_F(GizmoLightTest, DestroyLeavesTheListAndGoesOnlyWithASceneManager)
{
    GizmoLight* gizmo = GizmoLight::create(&m_lights);
    m_host.current.push_back(gizmo);
    m_lights.sceneManager = false;
    gizmo->destroy();
    EXPECT_TRUE(GizmoTransformBase::isLive(gizmo));
    m_lights.sceneManager = true;
    gizmo->destroy();
    EXPECT_FALSE(GizmoTransformBase::isLive(gizmo));
    EXPECT_EQ(m_lights.releases, 2);
    // The deleted gizmo leaves no current-gizmo reference behind.
    EXPECT_TRUE(m_host.current.empty());
}

TEST_F(GizmoLightTest, AGizmoItsScriptsDestroyInTheMoveEventIsLeftAlone)
{
    // Ownership is given up because the event handler deletes the gizmo; a unique_ptr would delete
    // it a second time.
    GizmoLight* gizmo = gizmoFor(m_lights.add(kLightId, GizmoLight::Spot, 1.0f, 45.0f)).release();
    m_host.destroyOnEvent("light_gizmo_event_move", gizmo);
    ASSERT_TRUE(gizmo->touchBegin(over({0.0f, -(kS / 2 + 1.0f), 0.0f})));
    // The handler runs inside this call, so the gizmo is gone before touchMove returns, and
    // touchMove may not use a member once the event is sent.
    gizmo->touchMove({640.0f, 361.0f});
    EXPECT_FALSE(GizmoTransformBase::isLive(gizmo));
    EXPECT_EQ(m_lights.releases, 1);
}

// The shape as the model prints it: segments, then vertex floats, then indices (none for "-").
struct ModelShape
{
    std::int32_t segments = -1;
    std::vector<float> floats;
    std::vector<std::uint16_t> indices;
    bool indexed = false;
};

// Runs the Python model for one shape and parses its text. If the process cannot start or ends
// with an error, the result has no floats, and the caller's size comparison fails for a shape that
// wrote some.
ModelShape modelShape(std::int32_t kind, float range, float angle, float width, float length, float distance)
{
    char arguments[256];
    // Nine significant digits carry a float through text unchanged, so the model computes from the
    // same inputs.
    std::snprintf(arguments, sizeof(arguments), " %d %.9g %.9g %.9g %.9g %.9g %.9g 720", kind, range, angle, width,
                  length, distance, 60.0f * 0.01745329f);
    std::FILE* pipe = ::popen((std::string("python3 ") + PELORIN_LIGHT_SHAPE_MODEL + arguments).c_str(), "r");
    ModelShape shape;
    if (pipe == nullptr)
        return shape;
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        text += buffer;
    if (::pclose(pipe) != 0)
        return shape;
    std::istringstream in(text);
    long vertices = 0, indices = 0;
    in >> shape.segments >> vertices >> indices;
    shape.floats.resize(std::size_t(vertices) * 6);
    for (float& f : shape.floats)
        in >> f;
    // A negative count means a shape drawn without indices, which is not the same as an empty
    // index list.
    shape.indexed = indices >= 0;
    for (long i = 0; i < indices; ++i)
    {
        unsigned index = 0;
        in >> index;
        shape.indices.push_back(static_cast<std::uint16_t>(index));
    }
    return shape;
}

TEST_F(GizmoLightTest, EachShapeIsTheModelsPositionsNormalsAndIndices)
{
    struct Case
    {
        const char* what;
        std::int32_t type;
        float range, angle, width, length;
        Vector3 at;
        // 0 leaves the count open, so the model's size alone decides.
        std::uint32_t vertices;
    };
    // Must be where SetUp puts the camera: the model is given the distance from here, while the
    // gizmo uses the current camera.
    const Vector3 camera(0.0f, 0.0f, 10.0f);
    // A spot has 13 vertices for each ring section, one section more than it has segments, then 9
    // tubes of 72 and 2 cubes of 36, which make the 720. So 13 * 33 means 32 segments, and 90
    // segments give 1183 + 720 = 1903 vertices. The point shape at the camera has 128 segments: 13
    // * 129 + 36 = 1713.
    const Case cases[] = {
        {"spot", GizmoLight::Spot, 3.0f, 40.0f, 2.0f, 2.0f, Vector3::ZERO, 0},
        // The ring collapses onto the axis and the angle cube onto the range cube.
        {"spot of angle 0", GizmoLight::Spot, 3.0f, 0.0f, 2.0f, 2.0f, Vector3::ZERO, 13 * 33 + 720},
        // The largest spot mesh: 90 segments and 13 * 91 + 720 written, within the 2048.
        {"spot at the camera", GizmoLight::Spot, 3.0f, 40.0f, 2.0f, 2.0f, camera, 13 * 91 + 720},
        {"directional", GizmoLight::Directional, 3.0f, 40.0f, 2.0f, 2.0f, Vector3::ZERO, 108},
        {"directional far away", GizmoLight::Directional, 9.0f, 10.0f, 2.0f, 2.0f, {0, 0, -40}, 108},
        {"point", GizmoLight::Point, 2.0f, 0.0f, 2.0f, 2.0f, Vector3::ZERO, 0},
        {"point at the camera", GizmoLight::Point, 2.0f, 0.0f, 2.0f, 2.0f, camera, 13 * 129 + 36},
        {"area", GizmoLight::Area, 2.0f, 45.0f, 3.0f, 1.0f, Vector3::ZERO, 1080},
        {"area of no width and length", GizmoLight::Area, 2.0f, 45.0f, 0.0f, 0.0f, Vector3::ZERO, 1080},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GizmoLightState& light = m_lights.add(kLightId, c.type, c.range, c.angle, c.width, c.length);
        light.position = c.at;
        std::unique_ptr<GizmoLight> gizmo = gizmoFor(light);
        ArraySink sink;
        gizmo->buildShape(sink);
        const ModelShape model = modelShape(c.type, c.range, c.angle, c.width, c.length, (camera - c.at).length());
        ASSERT_EQ(sink.floats.size(), model.floats.size());
        if (c.vertices != 0)
        {
            EXPECT_EQ(sink.vertexCount(), c.vertices);
        }
        if (c.type != GizmoLight::Directional && c.type != GizmoLight::Area)
        {
            EXPECT_EQ(gizmo->getRingSegments(), model.segments);
        }
        for (std::size_t i = 0; i < sink.floats.size(); ++i)
        {
            ASSERT_TRUE(std::isfinite(sink.floats[i])) << "vertex " << i / 6;
            ASSERT_NEAR(sink.floats[i], model.floats[i], 2e-5f) << "vertex " << i / 6 << " float " << i % 6;
        }
        EXPECT_EQ(sink.indexed, model.indexed);
        EXPECT_EQ(sink.indices, model.indices);
    }
}

// The spot cone's ring and tubes, float by float, from their formulas: copy j of the ring is
// fixed + cos phi_j * along + sin phi_j * across of each cross-section float, and a tube's corner is
// its end + its circle's unit offset * r. The writers' vector forms must give these very floats.
TEST_F(GizmoLightTest, ASpotConesRingAndTubesAreTheFloatsOfTheirFormulasBitForBit)
{
    // Angles stay in double until their cosine or sine is rounded to float; working in float
    // throughout could change the low bits and fail the comparison.
    constexpr double pi = 3.14159265358979323846;
    struct Case
    {
        const char* what;
        Vector3 at;
        float range, angle;
        std::int32_t segments;
    };
    // Two units from the camera: the largest ring; at the origin, ten away: fewer segments.
    const Case cases[] = {{"near", {0.0f, 0.0f, 8.0f}, 3.0f, 90.0f, 90}, {"far", Vector3::ZERO, 2.5f, 70.0f, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GizmoLightState& light = m_lights.add(kLightId, GizmoLight::Spot, c.range, c.angle);
        light.position = c.at;
        std::unique_ptr<GizmoLight> gizmo = gizmoFor(light);
        ArraySink sink;
        gizmo->buildShape(sink);
        const std::int32_t n = gizmo->getRingSegments();
        if (c.segments != 0)
        {
            EXPECT_EQ(n, c.segments);
        }
        const float range = c.range;
        const float rc = range * std::tan(c.angle * 0.5f * static_cast<float>(pi / 180.0));
        // The world length of two pixels at the light, halved: the tubes are one pixel in radius
        // there.
        const float r = 0.5f * GizmoTransformBase::pixelsToWorld(c.at, 2.0f);
        ASSERT_GT(r, 0.0f);
        float sideCos[13], sideSin[13];
        // Thirteen entries for twelve sides. The last stands at 2 pi, whose computed sine is a
        // tiny number and not 0, so it is not bit-equal to the first.
        for (int i = 0; i < 13; ++i)
        {
            sideCos[i] = static_cast<float>(std::cos(pi / 6.0 * double(i)));
            sideSin[i] = static_cast<float>(std::sin(pi / 6.0 * double(i)));
        }

        std::vector<float> expected;
        // Runs to n inclusive: the first section is written again at 2 pi to close the ring.
        for (std::int32_t j = 0; j <= n; ++j)
        {
            const double phi = 2.0 * pi * double(j) / double(n);
            const auto cj = static_cast<float>(std::cos(phi)), sj = static_cast<float>(std::sin(phi));
            for (int i = 0; i < 13; ++i)
            {
                const float x = r * sideSin[i] + rc, z = r * sideCos[i], nx = sideSin[i], nz = sideCos[i];
                const float fixed[6] = {0.0f, z - range, 0.0f, 0.0f, nz, 0.0f};
                const float along[6] = {x, 0.0f, 0.0f, nx, 0.0f, 0.0f};
                const float across[6] = {0.0f, 0.0f, x, 0.0f, 0.0f, nx};
                for (int k = 0; k < 6; ++k)
                    expected.push_back(fixed[k] + cj * along[k] + sj * across[k]);
            }
        }
        const auto tube = [&](const Vector3& from, const Vector3& to, const Vector3& e1, const Vector3& e2) {
            // A side's vertices: near i, far i, far i+1, near i, far i+1, near i+1.
            const int point[6] = {0, 0, 1, 0, 1, 1};
            const bool far[6] = {false, true, true, false, true, false};
            for (int i = 0; i < 12; ++i)
            {
                for (int v = 0; v < 6; ++v)
                {
                    // Wraps to entry 0, so a tube closes on exactly its first corner, where entry
                    // 12 would differ in its bits.
                    const int p = (i + point[v]) % 12;
                    const Vector3 unit = e1 * sideCos[p] + e2 * sideSin[p];
                    // Zero, but with a sign: where cosine and sine are both negative, as at 210
                    // degrees, the sum is -0.0, whose bits differ from those of 0.0.
                    const Vector3 normal = Vector3::ZERO * sideCos[p] + Vector3::ZERO * sideSin[p];
                    const Vector3 corner = (far[v] ? to : from) + unit * r;
                    expected.insert(expected.end(), {corner.x, corner.y, corner.z, normal.x, normal.y, normal.z});
                }
            }
        };
        // Eight edges 45 degrees apart run from the apex to the rim, and the axis follows: nine
        // tubes of 12 sides by 6 vertices, 648 in all.
        for (int k = 0; k < 8; ++k)
        {
            const double alpha = pi / 4.0 * double(k);
            const Vector3 rim(rc * static_cast<float>(std::sin(alpha)), -range, rc * static_cast<float>(std::cos(alpha)));
            tube(Vector3::ZERO, rim, Vector3::UNIT_X, Vector3::UNIT_Y);
        }
        tube(Vector3::ZERO, {0.0f, -range, 0.0f}, Vector3::UNIT_X, Vector3::UNIT_Z);

        ASSERT_EQ(sink.vertexCount(), 13u * std::uint32_t(n + 1) + 9 * 72 + 2 * 36);
        // The two cubes are part of the count above but are not compared here, as expected ends
        // with the axis tube.
        for (std::size_t k = 0; k < expected.size(); ++k)
        {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(sink.floats[k]), std::bit_cast<std::uint32_t>(expected[k]))
                << "vertex " << k / 6 << " float " << k % 6 << ": " << sink.floats[k] << " for " << expected[k];
        }
    }
}

// At distance zero a pixel covers no world length, so the tube radius is 0, and angle 0 makes the
// rim radius 0 too.
TEST_F(GizmoLightTest, ACameraAtTheCentreGivesTubesOfNoThicknessAndAFillerThatCannotReserveWritesNothing)
{
    GizmoLightState& light = m_lights.add(kLightId, GizmoLight::Spot, 3.0f, 0.0f);
    light.position = {0.0f, 0.0f, 10.0f};
    std::unique_ptr<GizmoLight> gizmo = gizmoFor(light);
    ArraySink sink;
    gizmo->buildShape(sink);
    EXPECT_EQ(gizmo->getRingSegments(), 90);
    // Every tube, edges and axis alike, lies on the axis.
    for (std::size_t v = 13 * 91; v < 13 * 91 + 9 * 72; ++v)
    {
        EXPECT_EQ(sink.floats[6 * v], 0.0f) << v;
        EXPECT_EQ(sink.floats[6 * v + 2], 0.0f) << v;
    }

    for (std::int32_t type : {GizmoLight::Spot, GizmoLight::Directional, GizmoLight::Point, GizmoLight::Area})
    {
        SCOPED_TRACE(type);
        std::unique_ptr<GizmoLight> small = gizmoFor(m_lights.add(kLightId, type, 2.0f, 45.0f));
        // Even the directional shape needs 108 vertices, more than fit here. A filler that
        // reserved small pieces one by one would leave the first ones behind, so the whole shape
        // has to be refused before anything is written or indexed.
        ArraySink tight(100);
        small->buildShape(tight);
        EXPECT_EQ(tight.vertexCount(), 0u);
        EXPECT_FALSE(tight.indexed);
    }
}
}
