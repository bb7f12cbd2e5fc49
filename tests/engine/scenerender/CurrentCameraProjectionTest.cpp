/*
 * Projects two points twice, once with the active camera's view-projection matrix and the default
 * viewport passed in, once with neither, and expects exactly equal screen positions.
 */
#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "engine/render/Viewport.h"
#include "engine/scene/Camera.h"

namespace ZEPH
{
using CurrentCameraProjection = ScenePassTest;

TEST_F(CurrentCameraProjection, TheShortFormProjectsWithTheCurrentCameraIntoTheDefaultViewport)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Camera camera(Camera::Perspective, false);
    camera.setPosition(Vector3(0.0f, 10.0f, 30.0f));
    camera.setTarget(Vector3(0.0f, 0.0f, 0.0f));
    camera.setActive();
    camera.update();
    for (const Vector3& point : {Vector3(1.0f, 2.0f, 3.0f), Vector3(-4.0f, 0.0f, -8.0f)})
    {
        Vector3 full;
        Vector3 brief;
        m_pRenderer->projectToScreen(full, point, camera.getViewProjectionMatrix(), m_pRenderer->getDefaultViewport());
        static_cast<Renderer*>(m_pRenderer)->projectToScreen(brief, point);
        EXPECT_EQ(brief, full);
    }
    // The active camera is a local of this test, so another one takes over before it is destroyed.
    Camera::getDefaultCamera().setActive();
}
}
