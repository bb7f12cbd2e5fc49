/*
 * Checks how a CameraState joins its raw pose with its corrections and how two states are mixed.
 * Positions add, orientations multiply with the correction on the right, and forward and up come
 * from the combined orientation.
 */
#include "client/cinemachine/CameraState.h"

#include "tests/client/cinemachine/CinemachineTestSupport.h"

#include <cmath>

namespace
{
using Cinemachine::CameraState;
using CinemachineTest::near;

// Sine and cosine of 45 degrees, the half angle that a quaternion stores for a quarter turn.
const float Half = std::sqrt(0.5f);
}

TEST(CameraState, TheCorrectionsComposeOntoTheRawPose)
{
    CameraState state;
    state.rawPosition = {1.0f, 2.0f, 3.0f};
    state.positionCorrection = {0.5f, 0.0f, -1.0f};
    state.rawOrientation = {Half, 0.0f, Half, 0.0f};         // a quarter turn about y
    state.orientationCorrection = {Half, Half, 0.0f, 0.0f};  // then one about the turned x
    EXPECT_EQ(state.finalPosition(), (ZEPH::Vector3{1.5f, 2.0f, 2.0f}));
    const ZEPH::Quaternion q = state.finalOrientation();
    EXPECT_NEAR(q.w, 0.5f, 1e-6f);
    EXPECT_NEAR(q.x, 0.5f, 1e-6f);
    EXPECT_NEAR(q.y, 0.5f, 1e-6f);
    // The sign of z tells the order apart: raw times correction gives -0.5, the reverse +0.5.
    EXPECT_NEAR(q.z, -0.5f, 1e-6f);
    EXPECT_TRUE(near(state.forward(), {0.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(near(state.up(), {1.0f, 0.0f, 0.0f}));
}

TEST(CameraState, LerpBlendsAllButTheLookAtAndClampsItsWeight)
{
    CameraState a;
    CameraState b;
    b.fov = 80.0f;
    b.rawPosition = {10.0f, 0.0f, 0.0f};
    b.rawOrientation = {Half, 0.0f, Half, 0.0f};
    a.referenceLookAt = {1.0f, 1.0f, 1.0f};
    b.referenceLookAt = {3.0f, 3.0f, 3.0f};
    const CameraState mid = CameraState::lerp(a, b, 0.5f);
    // Halfway to 80 is 60, so a default state has a field of view of 40.
    EXPECT_EQ(mid.fov, 60.0f);
    EXPECT_EQ(mid.rawPosition, (ZEPH::Vector3{5.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(near(mid.forward(), ZEPH::Vector3{-1.0f, 0.0f, -1.0f}.normalisedCopy()));
    EXPECT_EQ(mid.referenceLookAt, (ZEPH::Vector3{0.0f, 0.0f, 0.0f}));
    // Weights 4 and -1 act as 1 and 0.
    EXPECT_EQ(CameraState::lerp(a, b, 4.0f).rawPosition, b.rawPosition);
    EXPECT_EQ(CameraState::lerp(a, b, -1.0f).fov, a.fov);
}
