#include "tests/client/world/QuadronTestSupport.h"

#include "client/blockrender/SectionDrawCounters.h"
#include "engine/render/RenderStatistics.h"

namespace QuadronTest
{
namespace
{
using QuadronSectionCounters = QuadronFixture;

// A drawn section reports its quads to the block-quad count the tick keeps. Its triangles are
// counted once, by the renderer's draws: a second count here doubled the terrain's.
TEST_F(QuadronSectionCounters, ADrawnSectionsQuadsReachTheBlockQuadCountAndNotTheTriangleCount)
{
    ZEPH::RenderStatistics& statistics = ZEPH::RenderStatistics::get();
    statistics = ZEPH::RenderStatistics();
    ASSERT_NE(QUADRON::SectionDrawCounters::addBlockQuads, nullptr);
    QUADRON::SectionDrawCounters::addBlockQuads(6);
    quadron->tick(0.016f);
    EXPECT_EQ(QUADRON::Quadron::getPrevFrameBlockQuads(), 6);
    EXPECT_EQ(statistics.triangleNum, 0u);
}
}
}
