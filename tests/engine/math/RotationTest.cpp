/*
 * Checks the rotations that turn one direction into another, look along a direction or blend two
 * orientations, and the conversion between directions and yaw and pitch. Fixed cases pin the
 * degenerate inputs, such as opposite vectors and blend factors outside [0, 1]. Random pairs then
 * compare the short-arc rotation with glm's.
 */
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "tests/engine/math/MathTestUtil.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>
#include <functional>
#include <random>

using namespace ZEPH;
using MathTest::near;
using MathTest::sameRotation;

namespace
{
::testing::AssertionResult nearComponents(const Quaternion& a, const Quaternion& b, float tolerance = 1e-6f)
{
    // Signs count here: q and -q are the same rotation but do not pass as equal, which lets the
    // slerp cases tell q1 from -q1. A NaN component fails, as comparisons with NaN are false.
    if (std::fabs(a.w - b.w) <= tolerance && std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
        std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " differs from " << b;
}

TEST(Rotation, TheShortArcLookSlerpCases)
{
    const Quaternion q0 = Quaternion::fromEulerAngles(0.0f, 10.0f, 0.0f);
    const Quaternion q1 = Quaternion::fromEulerAngles(0.0f, 100.0f, 0.0f);
    struct Case
    {
        const char* what;
        // Held as a function so that the call runs inside the loop, under the trace that names its
        // case.
        std::function<Quaternion()> result;
        Quaternion expected;
    };
    // Slerp holds its factor to [0, 1], so 2 gives the end and -1 the start. q0 and q1 are 90
    // degrees apart, so their dot product is about 0.707. Against -q1 it is negative, and the
    // shortest path then blends towards q1 instead.
    const Case cases[] = {
        {"onto itself", [] { return Vector3::UNIT_X.getRotationTo(Vector3::UNIT_X); }, Quaternion::IDENTITY},
        // (1, 0, 0) x (1, 0, 0) vanishes, so the axis is (0, 1, 0) x (1, 0, 0).
        {"opposite without fallback", [] { return Vector3::UNIT_X.getRotationTo(Vector3::NEGATIVE_UNIT_X); },
         Quaternion(0.0f, 0.0f, 0.0f, -1.0f)},
        {"opposite about the fallback",
         [] { return Vector3::UNIT_X.getRotationTo(Vector3(-3.0f, 0.0f, 0.0f), Vector3::UNIT_Y); },
         Quaternion(0.0f, 0.0f, 1.0f, 0.0f)},
        {"look along +Z, up +Y", [] { return Quaternion::lookRotation(Vector3::UNIT_Z, Vector3::UNIT_Y); },
         Quaternion::IDENTITY},
        {"slerp past the end", [&] { return Quaternion::Slerp(q0, q1, 2.0f, true); }, q1},
        {"slerp past the end, shortest path flips", [&] { return Quaternion::Slerp(q0, -q1, 2.0f, true); }, q1},
        {"slerp past the end, no shortest path", [&] { return Quaternion::Slerp(q0, -q1, 2.0f, false); }, -q1},
        {"slerp before the start", [&] { return Quaternion::Slerp(q0, q1, -1.0f, true); }, q0},
        {"slerp of near rotations", [&] { return Quaternion::Slerp(q0, q0, 0.7f, true); }, q0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(nearComponents(c.result(), c.expected));
    }
}

TEST(Rotation, YawAndPitchBothWays)
{
    struct Case
    {
        Vector3 direction;
        float yaw;
        float pitch;
    };
    // Yaw 0 is +X and grows towards -Z, so +Z reads 270 and not -90. Directions need not have unit
    // length: (1, 1, 0) still gives pitch 45.
    const Case cases[] = {
        {{0.0f, 0.0f, -1.0f}, 90.0f, 0.0f},
        {{0.0f, 0.0f, 1.0f}, 270.0f, 0.0f},
        {{1.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
        {{1.0f, 1.0f, 0.0f}, 0.0f, 45.0f},
        {{-1.0f, -1.0f, 0.0f}, 180.0f, -45.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.direction);
        // No case expects -1, so an output left unwritten fails.
        float yaw = -1.0f;
        float pitch = -1.0f;
        c.direction.toYawPitch(yaw, pitch);
        EXPECT_NEAR(yaw, c.yaw, 1e-3f);
        EXPECT_NEAR(pitch, c.pitch, 1e-3f);
        EXPECT_TRUE(near(Vector3::fromYawPitch(c.yaw, c.pitch), c.direction.normalisedCopy(), 1e-5f));
    }
    // Out-of-range angles are clamped, not wrapped.
    EXPECT_TRUE(near(Vector3::fromYawPitch(400.0f, 100.0f), Vector3::fromYawPitch(360.0f, 90.0f), 1e-7f));
    // Pitch 100 stops at 90, straight up, where yaw no longer matters.
    EXPECT_TRUE(near(Vector3::fromYawPitch(400.0f, 100.0f), Vector3::UNIT_Y, 1e-5f));
    // Yaw -30 stops at 0, which is +X; wrapping would give 330.
    EXPECT_TRUE(near(Vector3::fromYawPitch(-30.0f, 0.0f), Vector3::UNIT_X, 1e-7f));
}

TEST(Rotation, ShortArcOfRandomPairsAgreesWithGlm)
{
    std::mt19937 engine(93);
    std::uniform_real_distribution<float> coordinate(-5.0f, 5.0f);
    for (int i = 0; i < 2000; ++i)
    {
        const Vector3 from(coordinate(engine), coordinate(engine), coordinate(engine));
        const Vector3 to(coordinate(engine), coordinate(engine), coordinate(engine));
        // The trace prints the vectors themselves, so a failing pair can be repeated without the
        // generator.
        SCOPED_TRACE(::testing::Message() << from << " -> " << to);
        const Quaternion ours = from.getRotationTo(to);
        EXPECT_TRUE(near(ours * from.normalisedCopy(), to.normalisedCopy(), 1e-4f));
        // glm::rotation needs unit vectors, while getRotationTo is given the raw ones.
        const Vector3 a = from.normalisedCopy();
        const Vector3 b = to.normalisedCopy();
        // glm leaves its result unnormalised, which shows near opposite directions.
        const glm::quat theirs = glm::normalize(glm::rotation(glm::vec3(a.x, a.y, a.z), glm::vec3(b.x, b.y, b.z)));
        EXPECT_TRUE(sameRotation(ours, Quaternion(theirs.w, theirs.x, theirs.y, theirs.z)));
    }
}
}
