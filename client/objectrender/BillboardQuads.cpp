#include "client/objectrender/BillboardQuads.h"

#include "engine/math/Math.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Camera.h"

namespace QUADRON::BillboardQuads
{
ZEPH::Vector3 viewDirection(const ZEPH::Camera& camera)
{
    ZEPH::Vector3 direction = camera.getDirection();
    direction.normalise();
    return direction;
}

ZEPH::Matrix4 facingMatrix(const ZEPH::Vector3& position, const ZEPH::Vector3& direction, bool frontView)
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
    matrix.setTranslation(position);
    matrix.rotateY(yaw * ZEPH::Math::DEG_TO_RAD + ZEPH::Math::PI);
    matrix.rotateX(-pitch * ZEPH::Math::DEG_TO_RAD);
    return matrix;
}

void scaleAxes(ZEPH::Matrix4& matrix, float k)
{
    for (int i = 0; i < 12; ++i)
        matrix.m[i] *= k;
}
}
