// The frame that turns world texts toward the camera, against the Part's way of building it from
// the yaw and pitch of the shortest turn onto the direction.
#include "client/objectrender/BillboardQuads.h"

#include "engine/math/Math.h"
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Builds the expected matrix the long way, through Euler angles in degrees; the roll is dropped,
// so the frame never tilts sideways.
ZEPH::Matrix4 byAngles(const ZEPH::Vector3& position, const ZEPH::Vector3& direction, bool frontView)
{
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    ZEPH::Quaternion::fromToRotation(ZEPH::Vector3(0.0f, 0.0f, 1.0f), direction).toEulerAngles(pitch, yaw, roll);
    // For direction +z the shortest turn is none, so yaw is 0 and the matrix turns by PI; with
    // frontView the yaw of -180 degrees cancels that PI and no turn is left.
    if (frontView)
    {
        yaw -= 180.0f;
        pitch = -pitch;
    }
    ZEPH::Matrix4 matrix = ZEPH::Matrix4::IDENTITY;
    matrix.setTranslation(position);
    matrix.rotateY(yaw * ZEPH::Math::PI / 180.0f + ZEPH::Math::PI);
    matrix.rotateX(-pitch * ZEPH::Math::PI / 180.0f);
    return matrix;
}
}

TEST(BillboardQuads, TheFacingFrameIsTheTurnByTheDirectionsYawAndPitch)
{
    // A fixed seed, so a failing direction comes up again on the next run.
    std::mt19937 random(150);
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    // The hard cases come first: straight back, where the shortest turn has no single axis,
    // straight up and down, the zero vector and one that is not of unit length.
    std::vector<ZEPH::Vector3> directions = {{0.0f, 0.0f, 1.0f},   {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f},
                                             {-1.0f, 0.0f, 0.0f},  {0.0f, -0.95f, 0.3f}, {0.0f, -1.0f, 0.0f},
                                             {0.0f, 1.0f, 0.0f},   {0.0f, 0.0f, 0.0f},  {3.0f, -1.0f, 2.0f}};
    for (int i = 0; i < 500; ++i)
        directions.push_back({component(random), component(random), component(random)});
    const ZEPH::Vector3 position(1.0f, -2.0f, 3.0f);
    for (const ZEPH::Vector3& direction : directions)
        for (bool frontView : {false, true})
        {
            SCOPED_TRACE(testing::Message() << direction.x << ", " << direction.y << ", " << direction.z
                                            << (frontView ? " front" : ""));
            const ZEPH::Matrix4 expected = byAngles(position, direction, frontView);
            const ZEPH::Matrix4 facing = QUADRON::BillboardQuads::facingMatrix(position, direction, frontView);
            // Comparing elements instead of angles lets yaws a full turn apart count as equal.
            for (int k = 0; k < 16; ++k)
                EXPECT_NEAR(facing.m[k], expected.m[k], 2e-4f) << "element " << k;
        }
}
