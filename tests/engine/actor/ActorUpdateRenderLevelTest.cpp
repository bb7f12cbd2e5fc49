#include "tests/engine/actor/ActorObjectTestSupport.h"
#include "tests/engine/actor/ActorUpdateTestSupport.h"
#include "tests/engine/gles2/GLES2TestSupport.h"

#include <gtest/gtest.h>

namespace ZEPH
{
namespace
{
class ActorUpdateRenderLevel : public GLES2RendererTest
{
};

// The figure stands in the default box, 0.6 wide and 1.5 high, at the origin; the camera looks
// at it along +z from (0, 1, z) with a 45 degree view. The box's larger share of the target picks
// the level from the thresholds 1.0, 0.25 and 0.1.
TEST_F(ActorUpdateRenderLevel, TheLevelIsTheShareOfTheTargetThatTheProjectedBoxCovers)
{
    ActorWorld world;
    LookingCamera camera;
    RenderSettings& settings = Root::Instance()->getRenderSettings();
    settings.setEnableLod(true);
    settings.setLodThresholds({1.0f, 0.25f, 0.1f});
    ActorObject* actor = ActorWorld::makeActor(true);
    actor->prepare(world.templateOf("figure.actor"), false, false, false, false, true);
    actor->SetPosition(Vector3(0.0f, 0.0f, 0.0f));

    struct Case
    {
        float cameraZ;
        bool lod;
        // Share of the target height: about 0.67, 0.19 and 0.06.
        std::int32_t level;
    };
    const Case cases[] = {{-3.0f, true, 1}, {-10.0f, true, 2}, {-30.0f, true, 3}, {-10.0f, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cameraZ);
        settings.setEnableLod(c.lod);
        camera.camera().setPosition(Vector3(0.0f, 1.0f, c.cameraZ));
        camera.camera().update();
        actor->BeginFrame();
        actor->Update(16);
        EXPECT_EQ(actor->m_nRenderLevel, c.level);
    }
    ActorWorld::destroyActor(actor, true);
}
}
}
