/*
 * Checks the noise mutator by predicting its random targets. The mutators draw from shared
 * generators, one for position and one for orientation; the fixture seeds those and a pair of its
 * own alike, so a test can draw the same numbers and work out where each correction must go. This
 * holds only while a test draws in the same order and number as the mutator does.
 */
#include "client/cinemachine/SimpleSmooth.h"

#include "client/cinemachine/VirtualCamera.h"
#include "logic/scriptlib/misc/Random.h"
#include "tests/client/cinemachine/CinemachineTestSupport.h"

#include <cmath>

namespace
{
using CinemachineTest::near;
using CinemachineTest::sameRotation;
using ZEPH::Quaternion;
using ZEPH::Vector3;

constexpr std::uint64_t PositionSeed = 12345;
constexpr std::uint64_t OrientationSeed = 678;

class SimpleSmoothTest : public ::testing::Test
{
protected:
    // The generators are shared by all mutators of this kind, so each test has to seed them again
    // or it would start wherever the last one stopped drawing.
    void SetUp() override
    {
        Cinemachine::SimpleSmooth::seedGenerators(PositionSeed, OrientationSeed);
        positionDraws.setSeed(PositionSeed);
        orientationDraws.setSeed(OrientationSeed);
    }

    // The cast is unchecked, so the table's type has to be SimpleSmooth.
    Cinemachine::SimpleSmooth& install(const std::string& table)
    {
        camera.setMutator(Cinemachine::Noise, Cinemachine::VirtualCamera::createMutator(scripts.table(table)));
        return static_cast<Cinemachine::SimpleSmooth&>(*camera.getMutator(Cinemachine::Noise));
    }
    Cinemachine::CameraState& state() { return camera.m_state; }

    CinemachineTest::ScriptTables scripts;
    Cinemachine::VirtualCamera camera{"main"};
    // Generators seeded as the mutators' shared ones: the draws the mutators see.
    QUADRON::Random positionDraws;
    QUADRON::Random orientationDraws;
};
}

TEST_F(SimpleSmoothTest, WhetherItCanActFollowsEveryRecordApplied)
{
    struct Case
    {
        const char* table;
        bool canMutate;
    };
    // Each half, position or rotation, can act when its interval is above zero and its range is
    // set; one half is enough. A position range is unset only when all three components hold the
    // largest float, so a single 0 among them sets it. The rotation range is unset unless the
    // table gives one.
    const Case cases[] = {
        {"{type = 'SimpleSmooth'}", true},  // a zero range is still a set one
        {"{type = 'SimpleSmooth', posInterval = 0, rotInterval = 0, rotRadianRange = 1}", false},
        {"{type = 'SimpleSmooth', posInterval = -1}", false},
        {"{type = 'SimpleSmooth', posInterval = 0, rotRadianRange = 0.1}", true},
        {"{type = 'SimpleSmooth', posNoiseRange = {3.4028235e38, 3.4028235e38, 3.4028235e38}}", false},
        {"{type = 'SimpleSmooth', posNoiseRange = {3.4028235e38, 3.4028235e38, 0}}", true},
        {"{type = 'SimpleSmooth', posNoiseRange = {3.4028235e38, 3.4028235e38, 3.4028235e38}, rotRadianRange = 0.2}",
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(install(c.table).canMutate(), c.canMutate);
    }

    // Installed alone as the Body: a shake that cannot act leaves the camera unusable, until a
    // record that turns it on is applied.
    camera.setMutator(Cinemachine::Noise, nullptr);
    auto idle = Cinemachine::VirtualCamera::createMutator(
        scripts.table("{type = 'SimpleSmooth', posInterval = 0, rotInterval = 0}"));
    camera.setMutator(Cinemachine::Body, idle);
    EXPECT_FALSE(camera.isUsable());
    // A fresh record has intervals that let it act, so the rotation range is all it needs on top
    // of them.
    Cinemachine::SimpleSmoothParams on;
    on.rotRadianRange = 0.5f;
    idle->setParams(&on);
    EXPECT_TRUE(camera.isUsable());
    // The range stays set here; the zero intervals alone turn both halves off again.
    on.posInterval = 0.0f;
    on.rotInterval = 0.0f;
    idle->setParams(&on);
    EXPECT_FALSE(camera.isUsable());
}

TEST_F(SimpleSmoothTest, PositionNoiseAloneReachesEachTargetAsItsTimerRunsOut)
{
    install("{type = 'SimpleSmooth', posNoiseRange = {2, 0.5, 1}}");
    const Vector3 range{2.0f, 0.5f, 1.0f};
    for (int target = 0; target < 4; ++target)
    {
        SCOPED_TRACE(target);
        // One vector is drawn for each target and scaled axis by axis. The draw has to stay inside
        // this loop, once a target, to keep step with the mutator.
        const Vector3 expected = range * positionDraws.nextGaussianVector3();
        // Each stretch starts where the last one ended, not at zero.
        const Vector3 before = state().positionCorrection;
        for (int frame = 0; frame < 5; ++frame)
        {
            // Five frames of 0.1 fill the default interval of 0.5, so the first frame goes 0.2 of
            // the way and the fifth arrives.
            camera.mutate(0.1f);
            // A straight line towards the target, a fifth of the way each frame.
            EXPECT_TRUE(near(state().positionCorrection, before + (expected - before) * (0.2f * float(frame + 1)),
                             1e-5f));
        }
        EXPECT_TRUE(near(state().positionCorrection, expected, 1e-6f));
    }
    // The rotation half is off, so it must leave the identity alone.
    EXPECT_EQ(state().orientationCorrection, Quaternion::IDENTITY);
    EXPECT_EQ(state().rawPosition, Vector3(0.0f, 0.0f, 0.0f));
}

TEST_F(SimpleSmoothTest, OrientationNoiseSlerpsToAnAngleAndAnAxisDrawnUnnormalised)
{
    // The largest floats switch the position half off, which leaves the rotation to act alone.
    install("{type = 'SimpleSmooth', posNoiseRange = {3.4028235e38, 3.4028235e38, 3.4028235e38},"
            " rotRadianRange = 0.4, rotInterval = 0.25}");
    for (int target = 0; target < 3; ++target)
    {
        SCOPED_TRACE(target);
        // The angle is drawn before the axis, and swapping these two statements would give other
        // numbers. A draw of 0.5 makes an angle of 0.2 and so a half angle of 0.1.
        const float half = 0.5f * orientationDraws.nextFloat() * 0.4f;
        const Vector3 axis = orientationDraws.nextGaussianVector3() * std::sin(half);
        const Quaternion expected{std::cos(half), axis.x, axis.y, axis.z};
        const Quaternion before = state().orientationCorrection;
        // Half of the 0.25 interval, so the correction must be midway between the old rotation and
        // the new one.
        camera.mutate(0.125f);
        EXPECT_TRUE(sameRotation(state().orientationCorrection, Quaternion::Slerp(before, expected, 0.5f, true)));
        camera.mutate(0.125f);
        // A normalised axis would turn about another one.
        EXPECT_TRUE(sameRotation(state().orientationCorrection, expected, 1e-6f));
    }
    EXPECT_EQ(state().positionCorrection, Vector3(0.0f, 0.0f, 0.0f));
}

TEST_F(SimpleSmoothTest, PositionTargetsSpreadAsStandardNormalsScaledByTheRange)
{
    // A frame as long as the interval puts the correction on a new target every frame.
    install("{type = 'SimpleSmooth', posNoiseRange = {2, 3, 0.5}, posInterval = 0.5}");
    // With this many targets the spread should be within about 1% of the range, so the 5% allowed
    // below is wide; the fixed seeds also make every run give the same figures.
    constexpr int Targets = 10000;
    Vector3 sum{0.0f, 0.0f, 0.0f};
    Vector3 squares{0.0f, 0.0f, 0.0f};
    for (int i = 0; i < Targets; ++i)
    {
        camera.mutate(0.5f);
        const Vector3& c = state().positionCorrection;
        sum += c;
        squares += c * c;
    }
    const Vector3 mean = sum / float(Targets);
    // The standard deviation is the root of the mean square less the squared mean, for each axis.
    const Vector3 deviation{std::sqrt(squares.x / Targets - mean.x * mean.x),
                            std::sqrt(squares.y / Targets - mean.y * mean.y),
                            std::sqrt(squares.z / Targets - mean.z * mean.z)};
    EXPECT_NEAR(deviation.x, 2.0f, 0.05f * 2.0f);
    EXPECT_NEAR(deviation.y, 3.0f, 0.05f * 3.0f);
    EXPECT_NEAR(deviation.z, 0.5f, 0.05f * 0.5f);
    // The mean of 10000 draws with a spread of 2 strays by about 2 / 100 = 0.02, a fifth of what
    // is allowed.
    EXPECT_NEAR(mean.x, 0.0f, 0.1f);
}
