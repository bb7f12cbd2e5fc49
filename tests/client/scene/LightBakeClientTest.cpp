#include "client/scene/LightBakeClient.h"

#include "tests/logic/csg/CSGShapeTestSupport.h"

#include <map>

namespace QUADRON
{
namespace
{
class LightBakeClientTest : public CSGShapeTest::ShapeFixture
{
};
}

TEST_F(LightBakeClientTest, TheWorldsPartsAreReportedUnderTheirInstanceIds)
{
    CSGShapeTest::TestShape* low = addShape(ZEPH::Vector3(0, 5, 0));
    CSGShapeTest::TestShape* high = addShape(ZEPH::Vector3(0, 9, 0));
    std::map<std::uint64_t, ZEPH::Box> seen;
    LightBakeClient::visitWorldParts([&](std::uint64_t id, const ZEPH::Box& box) { seen[id] = box; });
    ASSERT_EQ(seen.size(), 2u);
    for (CSGShapeTest::TestShape* shape : {low, high})
    {
        const auto found = seen.find(static_cast<std::uint64_t>(shape->getInstanceID()));
        ASSERT_NE(found, seen.end());
        const ZEPH::Box box = shape->getWorldAABB(false);
        EXPECT_EQ(found->second.vMin, box.vMin);
        EXPECT_EQ(found->second.vMax, box.vMax);
    }
}
}
