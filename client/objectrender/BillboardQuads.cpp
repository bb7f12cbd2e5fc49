#include "client/objectrender/BillboardQuads.h"

#include "engine/math/Math.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Camera.h"

#include <cmath>

namespace QUADRON::BillboardQuads
{
ZEPH::Vector3 viewDirection(const ZEPH::Camera& camera)
{
    ZEPH::Vector3 direction = camera.getDirection();
    direction.normalise();
    return direction;
}

namespace
{
// Below this horizontal length the direction is near a pole, where the angles are clamped.
constexpr float PoleHorizontal = 1e-3f;

// The rotation by the angles themselves: the yaw and pitch of the shortest turn from (0, 0, 1)
// onto the direction, then rotateY(yaw + pi) and rotateX(-pitch).
ZEPH::Matrix4 turnByAngles(const ZEPH::Vector3& direction, bool frontView)
{
    const ZEPH::Quaternion turn = ZEPH::Quaternion::fromToRotation(ZEPH::Vector3(0.0f, 0.0f, 1.0f), direction);
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    turn.toEulerAngles(pitch, yaw, roll);
    if (frontView)
    {
        yaw -= 180.0f;
        pitch = -pitch;
    }
    ZEPH::Matrix4 matrix = ZEPH::Matrix4::IDENTITY;
    matrix.rotateY(yaw * ZEPH::Math::DEG_TO_RAD + ZEPH::Math::PI);
    matrix.rotateX(-pitch * ZEPH::Math::DEG_TO_RAD);
    return matrix;
}

ZEPH::Matrix4 turnOnto(const ZEPH::Vector3& direction, bool frontView)
{
    ZEPH::Vector3 d = direction;
    d.normalise();
    const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    ZEPH::Matrix4 matrix = ZEPH::Matrix4::IDENTITY;
    if (horizontal < PoleHorizontal)
        matrix = turnByAngles(d, frontView);
    else
    {
        // The same rows worked out from the direction, without the trigonometry: with yaw the
        // angle of (d.x, d.z) from +z and pitch -asin(d.y), the Z axis is -d (d seen from the
        // front), X the horizontal perpendicular and Y the third.
        const float side = frontView ? -1.0f : 1.0f;
        const float inverse = 1.0f / horizontal;
        const float rows[3][3] = {
            {-side * d.z * inverse, 0.0f, side * d.x * inverse},
            {-d.x * d.y * inverse, horizontal, -d.z * d.y * inverse},
            {-side * d.x, -side * d.y, -side * d.z},
        };
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                matrix.m[row * 4 + column] = rows[row][column];
    }
    return matrix;
}
}

ZEPH::Matrix4 facingMatrix(const ZEPH::Vector3& position, const ZEPH::Vector3& direction, bool frontView)
{
    // Every head text and bubble of a frame faces the camera's one view direction: its turn is
    // worked out once. Main thread only, as all world text drawing.
    static ZEPH::Vector3 s_lastDirection(0.0f, 0.0f, 0.0f);
    static bool s_bLastFrontView = false;
    static ZEPH::Matrix4 s_lastTurn = turnOnto(s_lastDirection, false);
    if (!(direction == s_lastDirection) || frontView != s_bLastFrontView)
    {
        s_lastTurn = turnOnto(direction, frontView);
        s_lastDirection = direction;
        s_bLastFrontView = frontView;
    }
    // The turn acts before the translation and leaves it as it is.
    ZEPH::Matrix4 matrix = s_lastTurn;
    matrix.setTranslation(position);
    return matrix;
}

ZEPH::Matrix4 turnedMatrix(const ZEPH::Vector3& position, float yawDegrees, float pitchDegrees, bool frontView)
{
    if (frontView)
    {
        yawDegrees -= 180.0f;
        pitchDegrees = -pitchDegrees;
    }
    ZEPH::Matrix4 matrix = ZEPH::Matrix4::IDENTITY;
    matrix.setTranslation(position);
    matrix.rotateY(yawDegrees * ZEPH::Math::PI / 180.0f + ZEPH::Math::PI);
    matrix.rotateX(-pitchDegrees * ZEPH::Math::PI / 180.0f);
    return matrix;
}

void scaleAxes(ZEPH::Matrix4& matrix, float k)
{
    for (int i = 0; i < 12; ++i)
        matrix.m[i] *= k;
}
}
