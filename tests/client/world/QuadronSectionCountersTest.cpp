#include "tests/client/world/QuadronTestSupport.h"

#include "client/blockrender/SectionDrawCounters.h"
#include "engine/render/RenderStatistics.h"

namespace QuadronTest
{
namespace
{
using QuadronSectionCounters = QuadronFixture;

// A drawn section reports through the counters the client world object installs: 2 triangles a
// quad to the frame statistics, the quads to the block-quad count the tick keeps.
TEST_F(QuadronSectionCounters, ADrawnSectionsQuadsReachTheFrameStatisticsAndTheBlockQuadCount)
{
    ZEPH::RenderStatistics& statistics = ZEPH::RenderStatistics::get();
    statistics = ZEPH::RenderStatistics();
    ASSERT_NE(QUADRON::SectionDrawCounters::addTriangles, nullptr);
    ASSERT_NE(QUADRON::SectionDrawCounters::addBlockQuads, nullptr);
    QUADRON::SectionDrawCounters::addTriangles(12);
    QUADRON::SectionDrawCounters::addBlockQuads(6);
    quadron->tick(0.016f);
    EXPECT_EQ(statistics.triangleNum, 12u);
    EXPECT_EQ(QUADRON::Quadron::getPrevFrameBlockQuads(), 6);

    statistics.enabled = false;
    QUADRON::SectionDrawCounters::addTriangles(12);
    EXPECT_EQ(statistics.triangleNum, 12u) << "nothing counts while the statistics are off";
    statistics = ZEPH::RenderStatistics();
}
}
}
