/*
 * Exercises an atlas packer that places images on horizontal shelves and remembers each region by
 * image name. The first tests follow exact positions for a handful of images, including a repeated
 * name and images past the size limit. The last packs many random sizes and checks the geometry
 * that has to hold whatever the placement.
 */
#include "logic/world/ImagePacket.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using QUADRON::ImagePacket;
using QUADRON::RegionPacket;

void expectRect(const RegionPacket::Rect& rect, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
    EXPECT_EQ(rect.x, x);
    EXPECT_EQ(rect.y, y);
    EXPECT_EQ(rect.width, w);
    EXPECT_EQ(rect.height, h);
}

TEST(ImagePacket, ShelvesTakeImagesOfTheirHeightAndKeepTheSpaceUnderThem)
{
    ImagePacket packer;
    std::int32_t index = -1;
    ASSERT_TRUE(packer.addImage("a", index, 100, 50));
    expectRect(packer.regions.back(), 0, 0, 100, 50);
    EXPECT_EQ(packer.width, 100);
    EXPECT_EQ(packer.height, 50);

    ASSERT_TRUE(packer.addImage("b", index, 60, 20));
    // At 20 high, this image is not put beside the 50 high one but opens a second shelf at y 50,
    // which brings the height to 50 + 20 = 70.
    expectRect(packer.regions.back(), 0, 50, 60, 20);
    EXPECT_EQ(packer.height, 70);

    ASSERT_TRUE(packer.addImage("c", index, 30, 30));
    expectRect(packer.regions.back(), 100, 0, 30, 30);
    ASSERT_EQ(packer.shelves[0].freeRects.size(), 1u);
    // The 30 high image stands on the 50 high shelf, so the 20 rows under it, from y 30, are kept
    // as free space.
    expectRect(packer.shelves[0].freeRects[0], 100, 30, 30, 20);
    EXPECT_EQ(packer.width, 130);

    ASSERT_TRUE(packer.addImage("d", index, 25, 15));
    EXPECT_EQ(index, 3);
    expectRect(packer.regions.back(), 60, 50, 25, 15);
    ASSERT_EQ(packer.shelves[1].freeRects.size(), 1u);
    // Same rule on the second shelf: 20 - 15 leaves a strip 5 high, starting at y 50 + 15 = 65.
    expectRect(packer.shelves[1].freeRects[0], 60, 65, 25, 5);

    float region[4];
    ASSERT_TRUE(packer.getRegion(2, region));
    EXPECT_FLOAT_EQ(region[0], 100.0f);
    EXPECT_FLOAT_EQ(region[3], 30.0f);
    // Four images make 0 to 3 the valid indices. A failed lookup also overwrites the output, so
    // the 100 from the previous call must be gone.
    EXPECT_FALSE(packer.getRegion(4, region));
    EXPECT_FLOAT_EQ(region[0], 0.0f);
}

TEST(ImagePacket, ANamePackedTwiceKeepsItsFirstRegion)
{
    ImagePacket packer;
    std::int32_t first = -1;
    std::int32_t again = -1;
    ASSERT_TRUE(packer.addImage("a", first, 10, 10));
    ASSERT_TRUE(packer.addImage("b", again, 10, 10));
    // The name alone decides: the different size of 99 by 99 is ignored and the index of the first
    // "a" is returned.
    ASSERT_TRUE(packer.addImage("a", again, 99, 99));
    EXPECT_EQ(again, first);
    EXPECT_EQ(packer.regions.size(), 2u);
    EXPECT_EQ(packer.imageNames.size(), 2u);
}

TEST(ImagePacket, AnImagePastTheLimitFailsAndSetsOnlyAnOpenShelfsBottom)
{
    ImagePacket packer;
    std::int32_t index = 7;
    EXPECT_FALSE(packer.addImage("wide", index, 2049, 10));
    // A failure in the sized overload leaves the caller's index alone, and no region, name or
    // width is recorded. The shelf opened for the attempt does remain.
    EXPECT_EQ(index, 7);
    EXPECT_TRUE(packer.regions.empty());
    EXPECT_TRUE(packer.imageNames.empty());
    EXPECT_EQ(packer.width, 0);
    ASSERT_EQ(packer.shelves.size(), 1u);
    EXPECT_EQ(packer.shelves[0].bottom, 10);
    EXPECT_FALSE(packer.addImage("tall", index, 10, 2049));
    EXPECT_FALSE(packer.addImage("missing.png", index));
    // The overload that takes only a name behaves differently on failure: it sets the index to -1.
    EXPECT_EQ(index, -1);
}

TEST(ImagePacket, RandomImagesNeverOverlapAndStayInsideTheAtlas)
{
    // A fixed seed keeps the sequence of the generator the same from run to run.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> side(1, 96);
    ImagePacket packer;
    std::size_t packed = 0;
    for (int i = 0; i < 1000; ++i)
    {
        std::int32_t index = -1;
        // Each name is unique, because a repeated one would succeed without adding a region and
        // the count below would no longer match.
        packed += packer.addImage(ZEPH::String(("image" + std::to_string(i)).c_str()), index, side(random), side(random)) ? 1 : 0;
    }
    // Guards against an empty pass: if almost nothing were packed, the overlap checks would prove
    // little.
    EXPECT_GT(packed, 100u);
    const std::vector<RegionPacket::Rect>& regions = packer.regions;
    ASSERT_EQ(regions.size(), packed);
    for (std::size_t i = 0; i < regions.size(); ++i)
    {
        const RegionPacket::Rect& a = regions[i];
        ASSERT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= packer.width && a.y + a.height <= packer.height) << i;
        ASSERT_LE(packer.width, RegionPacket::MaxSize);
        ASSERT_LE(packer.height, RegionPacket::MaxSize);
        for (std::size_t k = 0; k < i; ++k)
        {
            const RegionPacket::Rect& b = regions[k];
            // Two rectangles are apart when one ends at or before the start of the other on either
            // axis, so shared edges are allowed. Comparing with earlier regions only covers each
            // pair once.
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                               b.y + b.height <= a.y;
            ASSERT_TRUE(apart) << i << " overlaps " << k;
        }
    }
}
}
