#include "engine/gizmo/GizmoTransformBase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace ZEPH;

class StillGizmo : public GizmoTransformBase
{
public:
    bool touchBegin(const Vector2& /*screen*/) override { return false; }
    void render(float /*partialTick*/) override {}
};

// The rotation written out as the half angles' products, degrees times 0.01745329: about y,
// then x, then z.
Quaternion written(const Vector3& degrees)
{
    const float hx = degrees.x * 0.01745329f * 0.5f, hy = degrees.y * 0.01745329f * 0.5f,
                hz = degrees.z * 0.01745329f * 0.5f;
    const float cx = std::cos(hx), sx = std::sin(hx), cy = std::cos(hy), sy = std::sin(hy), cz = std::cos(hz),
                sz = std::sin(hz);
    return {cx * cy * cz + sx * sy * sz, sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz,
            cx * cy * sz - sx * sy * cz};
}

TEST(GizmoTransformBase, RotationXYZTurnsAboutYThenXThenZAndConvertsBack)
{
    struct Case
    {
        Vector3 degrees;
        Vector3 back;
    };
    const Case cases[] = {
        {{0, 90, 0}, {0, 90, 0}},
        {{30, 60, 90}, {30, 60, 90}},
        // The pole: pitch straight up, roll folded away.
        {{90, 0, 0}, {90, 0, 0}},
    };
    StillGizmo gizmo;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.degrees.x << " " << c.degrees.y << " " << c.degrees.z);
        gizmo.setRotationXYZ(c.degrees);
        const Quaternion& q = gizmo.getRotation();
        const Quaternion expected = written(c.degrees);
        EXPECT_NEAR(q.w, expected.w, 1e-5f);
        EXPECT_NEAR(q.x, expected.x, 1e-5f);
        EXPECT_NEAR(q.y, expected.y, 1e-5f);
        EXPECT_NEAR(q.z, expected.z, 1e-5f);
        // The same turn as y, then x, then z one after the other.
        const Quaternion composed = Quaternion::fromAxisAngle({0, 1, 0}, c.degrees.y * 0.01745329f) *
                                    Quaternion::fromAxisAngle({1, 0, 0}, c.degrees.x * 0.01745329f) *
                                    Quaternion::fromAxisAngle({0, 0, 1}, c.degrees.z * 0.01745329f);
        EXPECT_NEAR(std::fabs(q.dot(composed)), 1.0f, 1e-5f);

        float pitch = 0, yaw = 0, roll = 0;
        q.toEulerAngles(pitch, yaw, roll);
        EXPECT_NEAR(pitch, c.back.x, 2e-2f);
        EXPECT_NEAR(yaw, c.back.y, 2e-2f);
        EXPECT_NEAR(roll, c.back.z, 2e-2f);
    }
    gizmo.setRotationXYZ({0, 90, 0});
    EXPECT_NEAR(gizmo.getRotation().w, std::cos(3.14159265f / 4), 1e-6f);
    EXPECT_NEAR(gizmo.getRotation().y, std::sin(3.14159265f / 4), 1e-6f);
}
}
