/*
 * Checks when a drawable is culled, either for being too small on screen or for lying beyond its
 * view distance. Both tests take a viewer position and combine limits held by the drawable with
 * limits from the render settings of the Root singleton, the lower one winning. The fixture
 * creates that root before each test and destroys it afterwards. Most cases use a box of diagonal
 * 1 at the origin, so the x coordinate of the viewer is the distance in diagonals.
 */
#include "client/scene/CullBase.h"
#include "client/scene/RenderableBase.h"
#include "client/scene/RenderableOctree.h"

#include "engine/root/Root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace QUADRON
{
namespace
{
// A drawable of the test's own with a box of diagonal 1 centred on the origin.
class UnitDrawable : public RenderableBase
{
public:
    UnitDrawable()
    {
        // A cube of half side h has the diagonal 2 * h * sqrt(3), so h = 0.5 / sqrt(3) gives
        // exactly one unit up to rounding.
        const float half = 0.5f / std::sqrt(3.0f);
        updateBounds(ZEPH::Box(ZEPH::Vector3(-half), ZEPH::Vector3(half)));
    }
};

class CullBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = ZEPH::Root::create();
        // A finite limit is needed for the view distance tests, as a fresh root starts with the
        // largest float, which no test distance exceeds.
        root->getRenderSettings().world().partModelViewDistance = 512.0f;
    }
    void TearDown() override { ZEPH::Singleton<ZEPH::Root>::destroy(); }

    ZEPH::Root* root = nullptr;
};

const ZEPH::Vector3 along(float x)
{
    return ZEPH::Vector3(x, 0.0f, 0.0f);
}

TEST_F(CullBaseTest, FieldsStartAsDefaultsAndNamesAreStatic)
{
    const UnitDrawable drawable;
    EXPECT_FALSE(drawable.isCullEnabled());
    EXPECT_FLOAT_EQ(drawable.getScreenSpaceCullStartDis(), 30.0f);
    EXPECT_FLOAT_EQ(drawable.getScreenSpaceCullRatioSQ(), 300.0f);
    EXPECT_FLOAT_EQ(drawable.getViewDistance(), 512.0f);
    EXPECT_FALSE(drawable.m_lastBox.isValid);
    EXPECT_EQ(drawable.m_lastCullBox, ZEPH::Box());
    EXPECT_EQ(drawable.getClassName(), ZEPH::StringName("RenderableBase"));
    EXPECT_EQ(CullBase().getClassName(), ZEPH::StringName("CullBase"));
    // The same address from two objects shows that the name is one shared object, not a copy per
    // drawable.
    EXPECT_EQ(&drawable.getClassName(), &UnitDrawable().getClassName());
    EXPECT_STREQ(RenderableOctree::profileName(RenderableOctree::SiteCullAABB),
                 "ZEPH::Octree<class QUADRON::RenderableBase>::CullAABB");

    // The root's values at its construction.
    ZEPH::Singleton<ZEPH::Root>::destroy();
    const ZEPH::Root& fresh = *ZEPH::Root::create();
    // The fixture's root pointer is stale from here on, so the checks read through the new root,
    // which TearDown then destroys.
    EXPECT_FALSE(fresh.getRenderSettings().getEnableScreenSpaceCull());
    EXPECT_FLOAT_EQ(fresh.getRenderSettings().getScreenSpaceCullStartDis(), 12.0f);
    EXPECT_FLOAT_EQ(fresh.getRenderSettings().getScreenSpaceCullRatioSQ(), 300.0f);
    EXPECT_EQ(fresh.getRenderSettings().getPartModelViewDistance(), std::numeric_limits<float>::max());
}

TEST_F(CullBaseTest, ANewDrawableIsNeverCulled)
{
    const UnitDrawable drawable;
    // Culling starts switched off, so 1000 stays visible although it lies beyond the limit of 512.
    // The square of 1e30 does not fit a float, and even that must not cull.
    for (const float distance : {0.0f, 20.0f, 1000.0f, 1e30f})
    {
        SCOPED_TRACE(distance);
        EXPECT_FALSE(drawable.isScreenSpaceCulled(along(distance)));
        EXPECT_FALSE(drawable.isOutOfViewDistance(along(distance)));
    }
}

TEST_F(CullBaseTest, ScreenSpaceTestComparesDistanceInDiagonalsWithTheRatio)
{
    UnitDrawable drawable;
    drawable.setCullEnabled(true);
    struct Case
    {
        float distance;
        bool culled;
    };
    // Beyond the start distance 12 (the root's, below the object's 30): 400 > 300, 289 <= 300.
    const Case cases[] = {{20.0f, true}, {17.0f, false}, {11.9f, false}, {0.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(drawable.isScreenSpaceCulled(along(c.distance)), c.culled);
    }

    // However small, a drawable closer than the smaller start distance stays.
    drawable.updateBounds(ZEPH::Box(ZEPH::Vector3(0.0f), ZEPH::Vector3(0.001f)));
    drawable.setScreenSpaceCullStartDis(5.0f);
    // At 4.9 the ratio alone would cull: 24.01 divided by a squared diagonal of 0.000003 is about
    // 8 million, far above 300. The start distance, now 5 as the lower of 5 and 12, is what keeps
    // it.
    EXPECT_FALSE(drawable.isScreenSpaceCulled(along(4.9f)));
    EXPECT_TRUE(drawable.isScreenSpaceCulled(along(5.1f)));
}

TEST_F(CullBaseTest, AZeroSizeBoxIsCulledFromTheStartDistanceOn)
{
    UnitDrawable drawable;
    drawable.setCullEnabled(true);
    drawable.updateBounds(ZEPH::Box(along(3.0f), along(3.0f)));
    // The squared diagonal is 0 and its inverse infinite, so past the start distance any ratio
    // limit is exceeded. At distance 0 the product would be 0 times infinity, which is not a
    // number, and the drawable must still stay.
    EXPECT_EQ(drawable.getInvDiagonalSQ(), std::numeric_limits<float>::infinity());
    EXPECT_FALSE(drawable.isScreenSpaceCulled(along(3.0f)));
    EXPECT_FALSE(drawable.isScreenSpaceCulled(along(3.0f + 11.5f)));
    // Exactly 12 is already culled: the start distance protects what is nearer, not what lies on
    // it.
    EXPECT_TRUE(drawable.isScreenSpaceCulled(along(3.0f + 12.0f)));
    EXPECT_TRUE(drawable.isScreenSpaceCulled(along(3.0f + 400.0f)));
}

TEST_F(CullBaseTest, TheLowerOfObjectAndRootLimitsWins)
{
    UnitDrawable drawable;
    drawable.setCullEnabled(true);
    struct Case
    {
        float objectDistance;
        float distance;
        bool out;
    };
    // The root's part-model view distance is 512; the comparison is strict.
    const Case cases[] = {
        {100.0f, 100.0f, false}, {100.0f, 100.5f, true}, {100.0f, 400.0f, true},
        {1000.0f, 512.0f, false}, {1000.0f, 513.0f, true}, {1000.0f, 800.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.objectDistance << " at " << c.distance);
        drawable.setViewDistance(c.objectDistance);
        EXPECT_EQ(drawable.isOutOfViewDistance(along(c.distance)), c.out);
    }

    // The same for the screen-space ratio: the root's 300 against an object's 100 and 1000.
    drawable.setScreenSpaceCullRatioSQ(100.0f);
    // 15 squared is 225, above the object's 100. With the object at 1000 the root's 300 applies,
    // so 225 stays and 18 squared, 324, is culled.
    EXPECT_TRUE(drawable.isScreenSpaceCulled(along(15.0f)));
    drawable.setScreenSpaceCullRatioSQ(1000.0f);
    EXPECT_FALSE(drawable.isScreenSpaceCulled(along(15.0f)));
    EXPECT_TRUE(drawable.isScreenSpaceCulled(along(18.0f)));
}
}
}
