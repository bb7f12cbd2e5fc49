/*
 * Measures how far behind the viewer the camera ends up when something stands in its way. Each
 * test puts a block, a part or an entity behind the eye, runs a camera set-up through
 * cameraDistance and compares the offset's length with the full distance of 4. Most switches are
 * flipped in place, so that the same obstacle is seen both to stop the camera and to let it pass.
 */
#include "client/render/world/CameraRayTestCallback.h"

#include "client/world/PersonViews.h"
#include "tests/client/render/world/CameraFixture.h"

namespace QuadronTest
{
namespace
{
using ZEPH::Vector3;

// The viewer looks along +z from (0.5, 10.5, 0.5) with the camera 4 behind it: the collision
// rays run from around the eye toward -z.
class CameraCollision : public CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        defineBlock(GlassBlock, "{blockCameraOnCollision = false}");
        gameSettings().setViewMode(QUADRON::PersonViews::Behind);
        // Both ends of the viewer's interpolation are set, so the distance is 4 at whatever
        // fraction of the tick.
        quadron->viewerFrom.distance = quadron->viewerTo.distance = 4.0f;
    }

    float cameraDistance()
    {
        worldCamera().setupCameraTransform(0.02f, 1.0f);
        return worldCamera().getCameraOffset().length();
    }
};

TEST_F(CameraCollision, BlocksStopTheCameraByTheirSwitchAndNeverPushItFarther)
{
    struct Case
    {
        const char* name;
        QUADRON::BlockPos cell;
        std::uint32_t block;
        // The third-person shoulder offset raises the ray: it is then longer than the distance.
        float verticalOffset;
        float distance;
    };
    // The stone's near face is at z = -2, 2.5 from the eye, and the camera stops 0.1 before it. In
    // the last case the ray climbs 3 over 4 and is 5 long; it meets the wall at z = -3 after 3.5 /
    // 4 * 5 = 4.375, which must not lengthen the distance of 4.
    const Case cases[] = {
        {"nothing behind", {0, 10, -3}, 0, 0.0f, 4.0f},
        {"a stone wall", {0, 10, -3}, SolidBlock, 0.0f, 2.4f},
        {"glass", {0, 10, -3}, GlassBlock, 0.0f, 4.0f},
        {"a wall farther than the camera on the longer ray", {0, 13, -4}, SolidBlock, 3.0f, 4.0f},
    };
    ZEPH::GlobalProperty* properties = ZEPH::GlobalProperty::Instance();
    properties->setFloatProperty("ThirdPersonCameraHorizontalOffset", 0.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        properties->setBoolProperty("DisableThirdPersonCameraOffset", c.verticalOffset == 0.0f);
        properties->setFloatProperty("ThirdPersonCameraVerticalOffset", c.verticalOffset);
        setBlock(c.cell, c.block);
        EXPECT_NEAR(cameraDistance(), c.distance, 1e-4f);
        setBlock(c.cell, 0);
    }
}

TEST_F(CameraCollision, APartStopsTheCameraOnlyWithCameraCollideEnable)
{
    PickPart* part = addPart(Vector3(0.5f, RowY, -2.5f));
    part->setCameraCollideEnable(false);
    EXPECT_NEAR(cameraDistance(), 4.0f, 1e-4f);
    part->setCameraCollideEnable(true);
    EXPECT_NEAR(cameraDistance(), 2.4f, 1e-4f);
}

TEST_F(CameraCollision, AnEntityStopsTheCameraOnlyWithItsSwitch)
{
    QUADRON::EntityClient* entity = addEntity(Vector3(0.5f, RowY, -2.5f));
    EXPECT_NEAR(cameraDistance(), 4.0f, 1e-4f) << "an entity, the viewer's own among them, lets it pass";
    entity->prop.blockCameraOnCollision = 1;
    EXPECT_NEAR(cameraDistance(), 2.5f, 1e-4f);
}

TEST_F(CameraCollision, TheViewsSwitchAndTheEditorTurnCollisionOff)
{
    setBlock({0, 10, -3}, SolidBlock);
    gameSettings().viewModeConfig.current().enableCollisionDetect = false;
    EXPECT_NEAR(cameraDistance(), 4.0f, 1e-4f);
    gameSettings().viewModeConfig.current().enableCollisionDetect = true;
    quadron->world->setEditor(true);
    EXPECT_NEAR(cameraDistance(), 4.0f, 1e-4f);
    quadron->world->setEditor(false);
    // The wall was there all along: with both switches back it stops the camera again.
    EXPECT_NEAR(cameraDistance(), 2.4f, 1e-4f);
}
}
}
