/*
 * Compares the matrices, frustum and rays of Camera with GLM as an independent reference, then
 * pins its rules for change detection, the active camera, offsets, stamps and render groups.
 * Setters mark the view or the projection as dirty, and update() rebuilds what is marked, so the
 * tests set values, update and then read. The depth range depends on whether a renderer exists,
 * which is why some tests use a fixture and others don't. The active camera and the shared view
 * copies are static state that outlives a single camera.
 */
#include "engine/scene/Camera.h"

#include "engine/gles2/GLES2Renderer.h"
#include "engine/render/Viewport.h"
#include "tests/engine/scene/SceneTestUtil.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

using ZEPH::Camera;
using ZEPH::Matrix4;
using ZEPH::Plane;
using ZEPH::Ray;
using ZEPH::Vector2;
using ZEPH::Vector3;
using SceneTest::nearMatrix;
using SceneTest::nearVector;

namespace
{
// 45 degrees in radians, which is also the field of view a new camera starts with.
constexpr float QuarterPi = 0.7853982f;

glm::vec3 toGlm(const Vector3& v) { return {v.x, v.y, v.z}; }

// The pinned pose: at (0, 100, 100) looking at the origin, 1280 x 720, clip 0.1 .. 256.
void pinCamera(Camera& camera)
{
    camera.setWidth(1280);
    camera.setHeight(720);
    camera.setNearClip(0.1f);
    camera.setFarClip(256.0f);
    camera.setFov(QuarterPi);
    // The position is set before the target, because the direction runs from one to the other.
    camera.setPosition(Vector3(0.0f, 100.0f, 100.0f));
    camera.setTarget(Vector3(0.0f, 0.0f, 0.0f));
    camera.update();
}

// While the renderer exists, projections map depth to -1 .. 1; without one they use 0 .. 1. A test
// that compares a projection therefore has to choose between TEST_F with this fixture and plain
// TEST. The renderer lives for one test.
class CameraWithRenderer : public ::testing::Test
{
protected:
    // Constructed only: the depth range and projection adjustments need no device.
    ZEPH::GLES2Renderer renderer;
};

TEST(Camera, ViewMatrixEqualsGlmLookAt)
{
    struct Case
    {
        Vector3 eye;
        Vector3 target;
    };
    // None of these views runs parallel to the +y axis given to lookAtRH, where the cross product
    // for the right vector would vanish.
    const Case cases[] = {
        {{0.0f, 100.0f, 100.0f}, {0.0f, 0.0f, 0.0f}},
        {{5.0f, 2.0f, -3.0f}, {-1.0f, 4.0f, 7.0f}},
        {{-20.0f, 1.0f, 0.5f}, {30.0f, -2.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.eye.x);
        Camera camera(Camera::Perspective, false);
        camera.setPosition(c.eye);
        camera.setTarget(c.target);
        camera.update();
        const glm::mat4 expected = glm::lookAtRH(toGlm(c.eye), toGlm(c.target), glm::vec3(0.0f, 1.0f, 0.0f));
        EXPECT_TRUE(nearMatrix(camera.getViewMatrix(), glm::value_ptr(expected)));
        // The orientation is the rotation whose columns are the view axes.
        const Vector3 z = -camera.getDirection().normalisedCopy();
        const Vector3 x = camera.getRight();
        // Built from the other two rather than read from getUp(), so that the three axes are
        // right-handed and perpendicular, as quat_cast needs.
        const Vector3 y = z.cross(x);
        const glm::quat q = glm::quat_cast(glm::mat3(toGlm(x), toGlm(y), toGlm(z)));
        const ZEPH::Quaternion o = camera.getOrientation();
        // q and -q are the same rotation, so the absolute value of the dot product is compared
        // with 1.
        EXPECT_NEAR(std::fabs(o.w * q.w + o.x * q.x + o.y * q.y + o.z * q.z), 1.0f, 1e-5f);
    }
}

TEST_F(CameraWithRenderer, ProjectionsEqualGlmNegativeOneToOne)
{
    Camera perspective(Camera::Perspective, false);
    pinCamera(perspective);
    const glm::mat4 expected = glm::perspectiveRH_NO(QuarterPi, 1280.0f / 720.0f, 0.1f, 256.0f);
    EXPECT_TRUE(nearMatrix(perspective.getProjectionMatrix(), glm::value_ptr(expected)));
    // pinCamera sets no second field of view, and the two projections are then identical.
    EXPECT_EQ(perspective.getSecondProjectionMatrix(), perspective.getProjectionMatrix());

    Camera ortho(Camera::Orthographic, false);
    pinCamera(ortho);
    ortho.setOrthographicSize(50.0f);
    // pinCamera has already updated the camera, so the new size needs an update of its own.
    ortho.update();
    // The orthographic size is half the visible height. The aspect ratio of 1280 / 720 widens it
    // from 50 to about 88.9.
    const float halfWidth = 50.0f * 1280.0f / 720.0f;
    const glm::mat4 expectedOrtho = glm::orthoRH_NO(-halfWidth, halfWidth, -50.0f, 50.0f, 0.1f, 256.0f);
    EXPECT_TRUE(nearMatrix(ortho.getProjectionMatrix(), glm::value_ptr(expectedOrtho)));
}

TEST(Camera, WithoutRendererKeepsZeroToOneDepthAndZeroSize)
{
    Camera camera(Camera::Perspective, false);
    EXPECT_EQ(camera.getWidth(), 0u);
    // Width and height are both 0 here, so the ratio can't come from dividing them and stays at 1.
    EXPECT_EQ(camera.getAspectRatio(), 1.0f);
    pinCamera(camera);
    const glm::mat4 expected = glm::perspectiveRH_ZO(QuarterPi, 1280.0f / 720.0f, 0.1f, 256.0f);
    EXPECT_TRUE(nearMatrix(camera.getProjectionMatrix(), glm::value_ptr(expected)));
    // The ray runs from the near plane (depth 0) into the screen through the camera's own size.
    Ray ray;
    // Without a viewport the camera's size of 1280 x 720 is used, so (640, 360) is the centre and
    // the ray must follow the view direction. Its origin lies on the near plane, 0.1 from the
    // camera.
    camera.getCameraRay(ray, Vector2(640.0f, 360.0f));
    EXPECT_TRUE(nearVector(ray.direction, camera.getDirection().normalisedCopy()));
    EXPECT_NEAR(ray.origin.distance(camera.getPosition()), 0.1f, 1e-3f);
}

TEST_F(CameraWithRenderer, FrustumCornersPlanesAndRays)
{
    Camera camera(Camera::Perspective, false);
    pinCamera(camera);
    const auto& corners = camera.getFrustumCorners();
    const auto& planes = camera.getFrustumPlanes();
    // Corners 0..3 near, 4..7 far; 0 and 4 top left, 1 and 5 bottom right, 2 and 6 bottom
    // left, 3 and 7 top right.
    const int planesOfCorner[8][3] = {
        {Camera::NearPlane, Camera::LeftPlane, Camera::TopPlane},
        {Camera::NearPlane, Camera::RightPlane, Camera::BottomPlane},
        {Camera::NearPlane, Camera::LeftPlane, Camera::BottomPlane},
        {Camera::NearPlane, Camera::RightPlane, Camera::TopPlane},
        {Camera::FarPlane, Camera::LeftPlane, Camera::TopPlane},
        {Camera::FarPlane, Camera::RightPlane, Camera::BottomPlane},
        {Camera::FarPlane, Camera::LeftPlane, Camera::BottomPlane},
        {Camera::FarPlane, Camera::RightPlane, Camera::TopPlane},
    };
    // A corner is where three planes meet, so its distance to each of them must be zero. A swapped
    // corner or plane index shows up here as a large distance.
    for (int corner = 0; corner < 8; ++corner)
        for (int plane : planesOfCorner[corner])
        {
            SCOPED_TRACE(testing::Message() << "corner " << corner << " plane " << plane);
            EXPECT_NEAR(planes[plane].getDistance(corners[corner]), 0.0f, 2e-2f);
        }
    // Every plane has the origin, which the camera looks at, inside.
    for (const Plane& plane : planes)
        EXPECT_TRUE(plane.isFrontSide(Vector3(0.0f, 0.0f, 0.0f)));
    // The normals point into the frustum: the near plane's along the view, the far plane's against
    // it. The four side planes are tilted by the opening angle, so for them the sign alone is
    // checked.
    EXPECT_GT(planes[Camera::NearPlane].normal.dot(camera.getDirection()), 0.99f);
    EXPECT_LT(planes[Camera::FarPlane].normal.dot(camera.getDirection()), -0.99f);
    EXPECT_GT(planes[Camera::LeftPlane].normal.dot(camera.getRight()), 0.0f);
    EXPECT_LT(planes[Camera::RightPlane].normal.dot(camera.getRight()), 0.0f);
    EXPECT_LT(planes[Camera::TopPlane].normal.dot(camera.getUp()), 0.0f);
    EXPECT_GT(planes[Camera::BottomPlane].normal.dot(camera.getUp()), 0.0f);

    ZEPH::Viewport viewport(0, 0, 1280, 720);
    Ray centre;
    camera.getCameraRay(centre, Vector2(640.0f, 360.0f), &viewport);
    EXPECT_TRUE(nearVector(centre.direction, camera.getDirection().normalisedCopy()));

    const Vector3 points[] = {{10.0f, 5.0f, -20.0f}, {-30.0f, 0.0f, 10.0f}, {0.0f, 40.0f, 0.0f}};
    for (const Vector3& point : points)
    {
        Vector3 screen;
        // A round trip: the point is projected to the screen, and the ray through that pixel must
        // pass through the point again. Both directions need the same viewport.
        renderer.projectToScreen(screen, point, camera.getViewProjectionMatrix(), &viewport);
        Ray ray;
        camera.getCameraRay(ray, Vector2(screen.x, screen.y), &viewport);
        const Vector3 toPoint = point - ray.origin;
        // The ray direction has length 1, so the dot product is the distance along the ray at
        // which it comes closest to the point.
        const Vector3 closest = ray.origin + ray.direction * toPoint.dot(ray.direction);
        EXPECT_LT(closest.distance(point), 1e-2f) << point.x;
    }
}

TEST(Camera, EdgeCases)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*run)();
    };
    const Case cases[] = {
        {"float change test", [] {
             Camera camera(Camera::Perspective, false);
             // A new camera starts out marked; this update clears the flags, so that the checks
             // below see just the setters.
             camera.update();
             // A difference of 0.00005 counts as no change and the old value is kept exactly,
             // while 0.0002 further down is taken over.
             camera.setFov(QuarterPi + 5e-5f);
             EXPECT_FALSE(camera.isProjectionDirty());
             EXPECT_EQ(camera.getFov(), QuarterPi);
             camera.setNearClip(0.1f + 0.2e-4f);
             EXPECT_FALSE(camera.isProjectionDirty());
             camera.setFov(QuarterPi + 2e-4f);
             EXPECT_TRUE(camera.isProjectionDirty());
             // Clears the mark left by the accepted value. Otherwise the NaN check would fail for
             // the wrong reason.
             camera.update();
             camera.setFov(std::nanf(""));
             EXPECT_FALSE(camera.isProjectionDirty());
             // Infinity is no number a projection can hold either.
             const float infinity = std::numeric_limits<float>::infinity();
             for (void (Camera::*set)(float) : {&Camera::setFov, &Camera::setFov2, &Camera::setNearClip,
                                                &Camera::setFarClip, &Camera::setOrthographicSize})
             {
                 (camera.*set)(infinity);
                 (camera.*set)(-infinity);
             }
             EXPECT_FALSE(camera.isProjectionDirty());
             // The last accepted value survives the NaN and both infinities.
             EXPECT_EQ(camera.getFov(), QuarterPi + 2e-4f);
         }},
        {"aspect ratio waits for another rebuild", [] {
             Camera camera(Camera::Perspective, false);
             camera.setWidth(800);
             camera.setHeight(400);
             camera.update();
             const Matrix4 before = camera.getProjectionMatrix();
             // Setting the ratio marks nothing, so the update below leaves the matrix as it was,
             // with the ratio of 2 from 800 / 400.
             camera.setAspectRatio(1.0f);
             EXPECT_FALSE(camera.isProjectionDirty());
             camera.update();
             EXPECT_EQ(camera.getProjectionMatrix(), before);
             // The width does mark the projection, and the rebuild then picks up the waiting
             // ratio. With the automatic ratio off, 1600 / 400 = 4 is not used.
             camera.setWidth(1600);
             camera.update();
             EXPECT_FALSE(camera.isAutoAspect());
             EXPECT_EQ(camera.getAspectRatio(), 1.0f);
             // The two scales differ by the aspect ratio alone, so a ratio of 1 makes them equal.
             EXPECT_FLOAT_EQ(camera.getProjectionMatrix().m[0], camera.getProjectionMatrix().m[5]);
         }},
        {"detached setTarget", [] {
             Camera camera(Camera::Perspective, false);
             camera.update();
             const Vector3 direction = camera.getDirection();
             camera.detach();
             // A detached camera ignores the target, which would otherwise turn it upwards.
             // setDirection still works and keeps the length of 2.
             camera.setTarget(Vector3(0.0f, 1000.0f, 0.0f));
             EXPECT_EQ(camera.getDirection(), direction);
             EXPECT_FALSE(camera.isViewDirty());
             camera.setDirection(Vector3(0.0f, 0.0f, -2.0f));
             EXPECT_EQ(camera.getDirection(), Vector3(0.0f, 0.0f, -2.0f));
         }},
        {"setActive on the current camera", [] {
             Camera camera(Camera::Perspective, false);
             camera.setActive();
             camera.move(Vector3(1.0f, 0.0f, 0.0f));
             // Activating the camera that is already active does nothing: an update in there would
             // have cleared the mark left by move().
             camera.setActive();
             EXPECT_TRUE(camera.isViewDirty());
         }},
        {"deleting the current camera", [] {
             auto camera = std::make_unique<Camera>(Camera::Perspective, false);
             camera->setPosition(Vector3(7.0f, 8.0f, 9.0f));
             camera->setActive();
             EXPECT_EQ(Camera::getActiveCamera(), camera.get());
             // Destroying the active camera makes the default camera active and rewrites the
             // shared copies from it, so that neither the pointer nor the copies refer to the dead
             // one.
             camera.reset();
             const Camera& fallback = Camera::getDefaultCamera();
             EXPECT_EQ(Camera::getActiveCamera(), &fallback);
             // What the draws read is the default camera's, not the deleted one's.
             EXPECT_EQ(Camera::getSharedViewPosition(), fallback.getPosition());
             EXPECT_EQ(Camera::getSharedViewProjection(), fallback.getViewProjectionMatrix());
             EXPECT_EQ(Camera::getSharedViewMatrix(), fallback.getViewMatrix());
         }},
        {"fixed yaw keeps up", [] {
             Camera camera(Camera::Perspective, true);
             // With fixed yaw the up vector stays as set, neither normalised nor recalculated.
             camera.setUp(Vector3(0.0f, 2.0f, 0.5f));
             camera.setYawAxis(Vector3(0.0f, 0.0f, 1.0f));
             camera.setDirection(Vector3(1.0f, 0.0f, 0.0f));
             camera.update();
             EXPECT_EQ(camera.getUp(), Vector3(0.0f, 2.0f, 0.5f));
             // The right vector is the direction crossed with the yaw axis: (1, 0, 0) x (0, 0, 1)
             // = (0, -1, 0). Taking the up vector instead would have given a part along z.
             EXPECT_TRUE(nearVector(camera.getRight(), Vector3(0.0f, -1.0f, 0.0f)));
         }},
        {"non-current update refreshes from the current camera", [] {
             Camera current(Camera::Perspective, false);
             current.setPosition(Vector3(1.0f, 2.0f, 3.0f));
             current.setActive();
             Camera other(Camera::Perspective, false);
             other.setPosition(Vector3(9.0f, 9.0f, 9.0f));
             // The update of a camera that isn't active must not put its own position of (9, 9, 9)
             // into the shared copies.
             other.update();
             EXPECT_EQ(Camera::getSharedViewPosition(), Vector3(1.0f, 2.0f, 3.0f));
             EXPECT_EQ(Camera::getSharedViewProjection(), current.getViewProjectionMatrix());
             EXPECT_EQ(Camera::getSharedViewMatrix(), current.getViewMatrix());
             // The copies follow the current camera's own update.
             current.setPosition(Vector3(4.0f, 5.0f, 6.0f));
             current.update();
             EXPECT_EQ(Camera::getSharedViewMatrix(), current.getViewMatrix());
             EXPECT_EQ(Camera::getSharedViewPosition(), Vector3(4.0f, 5.0f, 6.0f));
         }},
        {"orthographic size 0 uses the height", [] {
             Camera camera(Camera::Orthographic, false);
             camera.setWidth(800);
             camera.setHeight(600);
             camera.setPosition(Vector3(0.0f, 0.0f, 0.0f));
             camera.setDirection(Vector3(0.0f, 0.0f, -1.0f));
             camera.update();
             // With size 0 the height of 600 is the full visible height, so the vertical scale is
             // 2 / 600 and the corners lie at 300 and -300. The ratio of 800 / 600 puts the right
             // edge at 400.
             EXPECT_FLOAT_EQ(camera.getProjectionMatrix().m[5], 2.0f / 600.0f);
             const auto& corners = camera.getFrustumCorners();
             EXPECT_NEAR(corners[0].y, 300.0f, 1e-3f);
             EXPECT_NEAR(corners[2].y, -300.0f, 1e-3f);
             EXPECT_NEAR(corners[3].x, 400.0f, 1e-3f);
         }},
        {"yaw turns about the yaw axis", [] {
             Camera camera(Camera::Perspective, false);
             camera.setDirection(Vector3(1.0f, 0.0f, 0.0f));
             // A quarter turn, right-handed about the default yaw axis +y, takes +x to -z.
             camera.yaw(1.5707964f);
             EXPECT_TRUE(nearVector(camera.getDirection(), Vector3(0.0f, 0.0f, -1.0f)));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.run();
        // The active camera is static state, so it is handed back to the default camera before the
        // next case starts.
        Camera::getDefaultCamera().setActive();
    }
}

TEST(Camera, OffsetsAreAppliedOnceAtTheNextViewRebuild)
{
    Camera camera(Camera::Perspective, false);
    camera.setPosition(Vector3(0.0f, 0.0f, 0.0f));
    camera.setDirection(Vector3(0.0f, 0.0f, -1.0f));
    camera.update();
    // Translations are in camera axes: x goes along the view and z along right. Looking down -z,
    // the 2 becomes z = -2 and the 1 of the other record becomes x = 1.
    camera.getOffset(0).addTranslation(Vector3(2.0f, 0.0f, 0.0f));
    camera.getOffset(1).addTranslation(Vector3(0.0f, 0.0f, 1.0f));
    // A move by zero displaces nothing but marks the view, and a pending translation is applied
    // when the view is rebuilt.
    camera.move(Vector3(0.0f, 0.0f, 0.0f));
    camera.update();
    EXPECT_TRUE(nearVector(camera.getPosition(), Vector3(1.0f, 0.0f, -2.0f)));
    // A second rebuild must not add the translations again, which would lead to (2, 0, -4). The
    // record still remembers its total, as the last check shows.
    camera.move(Vector3(0.0f, 0.0f, 0.0f));
    camera.update();
    EXPECT_TRUE(nearVector(camera.getPosition(), Vector3(1.0f, 0.0f, -2.0f)));
    EXPECT_EQ(camera.getOffset(0).totalTranslation, Vector3(2.0f, 0.0f, 0.0f));
}

// The stamp changes with every write of the view-projection, and only then; no two cameras share
// one, also before their first update.
TEST(Camera, TheViewProjectionStampChangesExactlyWhenTheMatrixIsWritten)
{
    Camera camera(Camera::Perspective, false);
    Camera other(Camera::Perspective, false);
    EXPECT_NE(camera.getViewProjectionStamp(), other.getViewProjectionStamp());
    std::uint64_t stamp = camera.getViewProjectionStamp();
    struct Case
    {
        const char* what;
        void (*change)(Camera&);
        bool writes;
    };
    // The cases run in order on one camera and build on each other: the second needs the flags
    // cleared by the first, and the repeated field of view is no change just because the case
    // before it set 1.0.
    const Case cases[] = {
        {"first update", [](Camera&) {}, true},
        {"nothing marked", [](Camera&) {}, false},
        {"moved", [](Camera& c) { c.setPosition(Vector3(1.0f, 2.0f, 3.0f)); }, true},
        {"field of view", [](Camera& c) { c.setFov(1.0f); }, true},
        {"the same field of view", [](Camera& c) { c.setFov(1.0f); }, false},
        {"turned", [](Camera& c) { c.yaw(0.5f); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.change(camera);
        camera.update();
        EXPECT_EQ(camera.getViewProjectionStamp() != stamp, c.writes);
        // Carried over, so that each case is compared with the stamp its predecessor left and not
        // with the first one.
        stamp = camera.getViewProjectionStamp();
    }
    // An update of the second camera must not produce a stamp the first one already holds.
    other.update();
    EXPECT_NE(other.getViewProjectionStamp(), camera.getViewProjectionStamp());
}

TEST(Camera, RenderGroupsByExactName)
{
    Camera camera(Camera::Perspective, false);
    // The test keeps its own pointer to the group, so it can look inside after the camera has
    // changed it.
    auto group = std::make_shared<ZEPH::CameraRenderGroup>();
    group->name = "Default";
    camera.renderGroups().push_back(group);
    auto* renderable = reinterpret_cast<ZEPH::Renderable*>(&camera);
    // The name differs in case, so no group matches and the call has no effect.
    camera.addToRenderGroup(renderable, "default");
    EXPECT_TRUE(group->renderables.empty());
    camera.addToRenderGroup(renderable, "Default");
    EXPECT_EQ(group->renderables.size(), 1u);
    // Still one group: the unknown name above didn't create a new one.
    EXPECT_EQ(camera.getRenderGroups().size(), 1u);
    // Clearing empties the list of renderables inside the group.
    camera.clearRenderGroups();
    EXPECT_TRUE(group->renderables.empty());
}
}
