#include "client/worldui/WorldUIPlacement.h"

#include "client/worldwindow/WorldWindowPlacement.h"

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
    const ZEPH::Vector3 bottomLeft = position - across - up;
    const ZEPH::Vector3 bottomRight = position + across - up;
    const ZEPH::Vector3 topRight = position + across + up;
    return WorldWindowPlacement::pixelToWorld(textureWidth, textureHeight, bottomLeft, bottomRight, topRight);
}
}
