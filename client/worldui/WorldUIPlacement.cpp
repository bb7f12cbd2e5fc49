#include "client/worldui/WorldUIPlacement.h"

namespace QUADRON
{
ZEPH::Matrix4 WorldUIPlacement::matrix() const
{
    // The angles as a pure quaternion times the camera's, deliberately not normalised: a node
    // without local rotation gets r = 0 and so the identity, whatever the camera does.
    const ZEPH::Quaternion& c = cameraOrientation;
    const ZEPH::Vector3& a = localRotation;
    const float rw = -(a.x * c.x + a.y * c.y + a.z * c.z);
    const float rx = a.x * c.w + a.y * c.z - a.z * c.y;
    const float ry = a.y * c.w + a.z * c.x - a.x * c.z;
    const float rz = a.z * c.w + a.x * c.y - a.y * c.x;
    const ZEPH::Vector3 axisX(1.0f - 2.0f * (ry * ry + rz * rz), 2.0f * (rx * ry + rw * rz), 2.0f * (rx * rz - rw * ry));
    const ZEPH::Vector3 axisY(2.0f * (rx * ry - rw * rz), 1.0f - 2.0f * (rx * rx + rz * rz), 2.0f * (ry * rz + rw * rx));

    const ZEPH::Vector3 across = axisX * (width * 0.5f * scale.x);
    const ZEPH::Vector3 up = axisY * (height * 0.5f * scale.y);
    const ZEPH::Vector3 c0 = position - across - up;
    const ZEPH::Vector3 c1 = position + across - up;
    const ZEPH::Vector3 c2 = position + across + up;
    const ZEPH::Matrix4 world{c0.x, c0.y, c0.z, 1.0f, c1.x, c1.y, c1.z, 1.0f,
                              c2.x, c2.y, c2.z, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

    const auto pw = static_cast<float>(textureWidth);
    const auto ph = static_cast<float>(textureHeight);
    // Its determinant is pw·ph, never 0 for a texture of at least 2 × 2.
    ZEPH::Matrix4 pixels{0.0f, ph, 0.0f, 1.0f, pw, ph, 0.0f, 1.0f, pw, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    pixels.inverse();
    return pixels * world;
}
}
