/*
 * Checks that a light gizmo copies its light's values on refresh, finds the light by instance id,
 * and keeps the last values once the light is gone.
 */
#include "client/gizmo/GizmoLightWorld.h"

#include "logic/nodes/Light.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace QUADRON;

TEST(GizmoLightWorld, AGizmoReadsItsLightWhileItLivesAndStaysWithoutAWorld)
{
    std::unique_ptr<ZEPH::GizmoLight> gizmo(GizmoLightWorld::createGizmo());
    ASSERT_NE(gizmo, nullptr);
    ASSERT_EQ(gizmo->getRenderables().size(), 1u);
    // A raw pointer, because the test itself has to end the light's life halfway through.
    auto* light = new Light;
    light->setLightType(SpotLight);
    light->setLightRange(4.0f);
    light->setLightAngle(30.0f);
    light->setLightWidth(1.5f);
    light->setLightLength(0.5f);
    // Selecting stores the light's id; the values are checked only after refreshFromLight, which
    // reports whether the light was found.
    GizmoLightWorld::select(*gizmo, light);
    EXPECT_EQ(gizmo->getLightInstanceId(), light->getInstanceID());
    ASSERT_TRUE(gizmo->refreshFromLight());
    EXPECT_EQ(gizmo->getLightType(), SpotLight);
    EXPECT_EQ(gizmo->getRange(), 4.0f);
    EXPECT_EQ(gizmo->getAngle(), 30.0f);
    EXPECT_EQ(gizmo->getWidth(), 1.5f);
    EXPECT_EQ(gizmo->getLength(), 0.5f);

    // A removed light is no longer found: the gizmo keeps what it read last.
    light->markRemoved();
    delete light;
    EXPECT_FALSE(gizmo->refreshFromLight());
    EXPECT_EQ(gizmo->getRange(), 4.0f);
    GizmoLightWorld::select(*gizmo, nullptr);
    EXPECT_EQ(gizmo->getLightInstanceId(), ZEPH::GizmoLight::NoLight);

    // No world, so no scene manager: destroy leaves the gizmo alone.
    ZEPH::GizmoLight* kept = gizmo.get();
    // The unique_ptr still owns the gizmo, so destroy must not delete it here.
    kept->destroy();
    EXPECT_TRUE(ZEPH::GizmoTransformBase::isLive(kept));
}
}
