/*
 * Checks the older gizmo base without a camera or a host: Euler angles to quaternion and back,
 * axis directions, the rotation taken from a node matrix, the colour table and the register of
 * live gizmos. The rotation tests set degrees and compare the result with a formula written out by
 * hand and with three single-axis turns multiplied together. The colour table is static and shared
 * by all gizmos, so the test that changes it saves the old entries first and puts them back at the
 * end.
 */
#include "engine/gizmo/GizmoTransformBase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace ZEPH;

// The smallest concrete gizmo: overriding touchBegin and render is enough to create one, so
// whatever the tests see is the base class's own behaviour.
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
    // A quaternion holds half the turn, so 90 degrees about y gives hy near 0.785 and, with x and
    // z at 0, w and y both near 0.7071.
    const float hx = degrees.x * 0.01745329f * 0.5f, hy = degrees.y * 0.01745329f * 0.5f,
                hz = degrees.z * 0.01745329f * 0.5f;
    const float cx = std::cos(hx), sx = std::sin(hx), cy = std::cos(hy), sy = std::sin(hy), cz = std::cos(hz),
                sz = std::sin(hz);
    // Component order is w, x, y, z.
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
        // Compared component by component, sign included, which is stricter than asking for the
        // same turn.
        EXPECT_NEAR(q.w, expected.w, 1e-5f);
        EXPECT_NEAR(q.x, expected.x, 1e-5f);
        EXPECT_NEAR(q.y, expected.y, 1e-5f);
        EXPECT_NEAR(q.z, expected.z, 1e-5f);
        // The same turn as y, then x, then z one after the other.
        const Quaternion composed = Quaternion::fromAxisAngle({0, 1, 0}, c.degrees.y * 0.01745329f) *
                                    Quaternion::fromAxisAngle({1, 0, 0}, c.degrees.x * 0.01745329f) *
                                    Quaternion::fromAxisAngle({0, 0, 1}, c.degrees.z * 0.01745329f);
        // q and -q are the same turn, so the sign of the dot product is dropped; 1 means equal
        // turns.
        EXPECT_NEAR(std::fabs(q.dot(composed)), 1.0f, 1e-5f);

        float pitch = 0, yaw = 0, roll = 0;
        q.toEulerAngles(pitch, yaw, roll);
        EXPECT_NEAR(pitch, c.back.x, 2e-2f);
        EXPECT_NEAR(yaw, c.back.y, 2e-2f);
        EXPECT_NEAR(roll, c.back.z, 2e-2f);
    }
    // The plain quarter turn again with a tighter tolerance: half of 90 degrees is pi / 4, so w is
    // its cosine and y its sine.
    gizmo.setRotationXYZ({0, 90, 0});
    EXPECT_NEAR(gizmo.getRotation().w, std::cos(3.14159265f / 4), 1e-6f);
    EXPECT_NEAR(gizmo.getRotation().y, std::sin(3.14159265f / 4), 1e-6f);
}

TEST(GizmoTransformBase, RotationXYZComesBackUntilThePoleAndFoldsRollIntoYawThere)
{
    struct Case
    {
        Vector3 degrees;
        Vector3 back;
    };
    // At the poles yaw and roll turn about the same line, so only one combination of them survives
    // and is returned as yaw with roll 0. At pitch 90 it is the difference, 40 - 25 = 15; at pitch
    // -90 it is the sum, 40 + 25 = 65. The rows at 89.1 degrees show that the three angles are
    // still told apart just short of the pole.
    const Case cases[] = {
        {{-45, 120, -30}, {-45, 120, -30}},
        {{89.1f, -20, 15}, {89.1f, -20, 15}},
        {{-89.1f, 170, -100}, {-89.1f, 170, -100}},
        {{90, 40, 25}, {90, 15, 0}},
        {{-90, 40, 25}, {-90, 65, 0}},
    };
    StillGizmo gizmo;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.degrees.x << " " << c.degrees.y << " " << c.degrees.z);
        gizmo.setRotationXYZ(c.degrees);
        const Vector3 back = gizmo.getRotationXYZ();
        // Near the pole asin loses digits: 89.1 degrees comes back within a few hundredths.
        EXPECT_NEAR(back.x, c.back.x, 5e-2f);
        EXPECT_NEAR(back.y, c.back.y, 5e-2f);
        EXPECT_NEAR(back.z, c.back.z, 5e-2f);
    }
}

TEST(GizmoTransformBase, AxisOrientationsTurnLocalZOntoEachHandle)
{
    class SixAxes : public GizmoTransformBase
    {
    public:
        // The axis count is fixed through the base constructor, and the six directions below rely
        // on it being 6.
        SixAxes() : GizmoTransformBase(6) {}
        bool touchBegin(const Vector2&) override { return false; }
        void render(float) override {}
    } gizmo;
    const Vector3 handles[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    ASSERT_EQ(gizmo.getAxisCount(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
    {
        const Vector3 turned = gizmo.getAxisOrientation(i).rotate(Vector3::UNIT_Z);
        EXPECT_NEAR((turned - handles[i]).length(), 0.0f, 1e-6f) << "axis " << i;
    }
}

TEST(GizmoTransformBase, SetNodeTakesTheRotationOfAScaledOrMirroredWorldMatrix)
{
    StillGizmo gizmo;
    gizmo.setPosition({1, 2, 3});
    const Quaternion turned = Quaternion::fromAxisAngle(Vector3(1, 2, -1).normalisedCopy(), 0.7f);
    Matrix4 rotation, scale, translation;
    rotation.fromQuaternion(turned);
    translation.makeTranslation({5, 6, 7});
    // Scaling by -3 on all axes mirrors the matrix, and no quaternion can express a mirrored one.
    // The sign and the size both have to be taken out before the rotation is read, and both rows
    // must give the same turn.
    for (const Vector3& scaling : {Vector3(2, 2, 2), Vector3(-3, -3, -3)})
    {
        SCOPED_TRACE(::testing::Message() << "scale " << scaling.x);
        scale.makeScale(scaling);
        gizmo.setNode(scale * rotation * translation);
        EXPECT_NEAR(std::fabs(gizmo.getRotation().dot(turned)), 1.0f, 1e-5f);
        // The matrix carries a translation of (5, 6, 7), but setNode takes only the rotation from
        // it and the gizmo keeps its own position.
        EXPECT_EQ(gizmo.getPosition(), Vector3(1, 2, 3));
    }
}

TEST(GizmoTransformBase, ColoursAreSharedAndAnIndexOutsideTheTableIsRefused)
{
    StillGizmo one, other;
    // Kept so that the shared table can be restored below; otherwise the changed colours would
    // stay for tests that run later in the same process.
    const Vector3 highlight = GizmoTransformBase::getColour(GizmoTransformBase::HighlightColour);
    const Vector3 y = GizmoTransformBase::getColour(1);
    one.setHighLightColor({0.1f, 0.2f, 0.3f});
    EXPECT_TRUE(one.setAxisColor(1, {0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(other.getColour(GizmoTransformBase::HighlightColour), Vector3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(other.getColour(1), Vector3(0.4f, 0.5f, 0.6f));
    // Taken after the accepted changes, so the loop shows that a refused index left each entry
    // alone. It holds four entries, so a larger ColourCount needs more of them here.
    const Vector3 before[] = {other.getColour(0), other.getColour(1), other.getColour(2), other.getColour(3)};
    EXPECT_FALSE(one.setAxisColor(7, {9, 9, 9}));
    EXPECT_FALSE(one.setAxisColor(-1, {9, 9, 9}));
    for (std::size_t i = 0; i < GizmoTransformBase::ColourCount; ++i)
        EXPECT_EQ(other.getColour(i), before[i]) << "entry " << i;
    GizmoTransformBase::setHighLightColor(highlight);
    GizmoTransformBase::setAxisColor(1, y);
}

TEST(GizmoTransformBase, LiveGizmosAreKnownUntilDeleted)
{
    // Created with a bare new because the test itself decides when the gizmo dies and asks about
    // its address afterwards.
    auto* gizmo = new StillGizmo;
    EXPECT_TRUE(GizmoTransformBase::isLive(gizmo));
    // Without a host holding it as its current gizmo, destroy leaves it alone.
    gizmo->destroy();
    EXPECT_TRUE(GizmoTransformBase::isLive(gizmo));
    delete gizmo;
    EXPECT_FALSE(GizmoTransformBase::isLive(gizmo));
    EXPECT_FALSE(GizmoTransformBase::isLive(nullptr));
}
}
