// The widget renderers' base: what clear gives back to the tess manager. The manager here is
// never set up, so it frees nothing itself: a renderable clear failed to destroy leaks.
#include "client/widgetrender/WidgetRender.h"

#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"

#include <gtest/gtest.h>

namespace QUADRON
{
namespace
{
class WidgetRenderTest : public ::testing::Test
{
protected:
    void SetUp() override { ZEPH::Singleton<ZEPH::TessManager>::create(); }
    void TearDown() override { ZEPH::Singleton<ZEPH::TessManager>::destroy(); }
};
}

TEST_F(WidgetRenderTest, TheBasePreparesNothingAndClearsAnEmptyList)
{
    WidgetRender render;
    EXPECT_TRUE(render.prepare());
    EXPECT_TRUE(render.clear());
    EXPECT_TRUE(render.getRenderables().empty());
}

TEST_F(WidgetRenderTest, ClearDestroysTheListedRenderablesThroughTheTessManager)
{
    WidgetRender render;
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    render.getRenderables().push_back(tess->createWidgetRenderable());
    render.getRenderables().push_back(tess->createWidgetRenderable());
    EXPECT_TRUE(render.clear());
    EXPECT_TRUE(render.getRenderables().empty());
    // Cleared again, nothing is destroyed twice.
    EXPECT_TRUE(render.clear());
}

TEST_F(WidgetRenderTest, DestroyingTheRendererLeavesItsRenderablesToTheirOwner)
{
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    ZEPH::WidgetRenderable* kept = tess->createWidgetRenderable();
    {
        WidgetRender render;
        render.getRenderables().push_back(kept);
    }
    EXPECT_EQ(kept->quadCount, 0);
    tess->destroyWidgetRenderable(kept);
}
}
