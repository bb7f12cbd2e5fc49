#include "client/render/cloud/CloudSerializer.h"

#include "tests/client/render/cloud/CloudImageFolder.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
using QUADRON::CloudGridPoint;
using QUADRON::CloudSerializer;
using QUADRON::CloudSideFace;
using Faces = std::vector<CloudSideFace>;
using Cells = std::vector<CloudGridPoint>;

// A clear image of that size with cloud at the given pixels.
std::vector<std::uint8_t> alphasWithCloud(std::uint32_t width, std::uint32_t height, const Cells& cloud,
                                          std::uint8_t alpha = 255)
{
    std::vector<std::uint8_t> alphas(std::size_t(width) * height, 0);
    for (const CloudGridPoint& pixel : cloud)
        alphas[std::size_t(pixel.z) * width + std::size_t(pixel.x)] = alpha;
    return alphas;
}

class CloudSerializerTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { LogCapture::install(); }

    // A serializer of "clouds.png" over a grid of that size at that origin.
    std::unique_ptr<CloudSerializer> serializerOf(std::uint32_t width, std::uint32_t height,
                                                  const std::vector<std::uint8_t>& alphas, CloudGridPoint size,
                                                  CloudGridPoint origin = {})
    {
        folder.writeImage("clouds.png", width, height, alphas);
        auto serializer = std::make_unique<CloudSerializer>("clouds.png");
        serializer->setSize(size);
        serializer->setOrigin(origin);
        return serializer;
    }

    CloudImageFolder folder;
};

TEST_F(CloudSerializerTest, OneCloudPixelGivesItsCellAndTheFourFacesAroundIt)
{
    const auto serializer = serializerOf(4, 4, alphasWithCloud(4, 4, {{1, 1}}), {4, 4});
    ASSERT_TRUE(serializer->hasImage());
    ASSERT_TRUE(serializer->rebuildCells());
    EXPECT_EQ(serializer->getBuiltSize(), (CloudGridPoint{4, 4}));
    EXPECT_EQ(serializer->getCells(), (Cells{{1, 1}}));
    // Each face runs so that the clear side is on its right: above, left, right, below.
    EXPECT_EQ(serializer->getSideFaces(), (Faces{{2, 1, 1, 1}, {1, 2, 1, 1}, {2, 1, 2, 2}, {1, 2, 2, 2}}));
}

TEST_F(CloudSerializerTest, ACellIsCloudFromAnAlphaOfNineTenths)
{
    struct Case
    {
        std::uint8_t alpha;
        bool cloud;
    };
    for (const Case& c : {Case{229, false}, Case{230, true}, Case{255, true}, Case{0, false}})
    {
        SCOPED_TRACE(int(c.alpha));
        const auto serializer = serializerOf(2, 1, alphasWithCloud(2, 1, {{0, 0}}, c.alpha), {2, 1});
        ASSERT_TRUE(serializer->rebuildCells());
        EXPECT_EQ(serializer->getCells(), (c.cloud ? Cells{{0, 0}} : Cells()));
    }
}

TEST_F(CloudSerializerTest, TheLastColumnAndRowMeetTheFirst)
{
    // One cloud cell in the last column of the first row: its right face is against column 0,
    // and the last row's lower neighbour is row 0.
    const auto serializer = serializerOf(3, 3, alphasWithCloud(3, 3, {{2, 0}}), {3, 3});
    ASSERT_TRUE(serializer->rebuildCells());
    EXPECT_EQ(serializer->getSideFaces(), (Faces{{2, 1, 2, 0}, {3, 0, 3, 1}, {2, 1, 3, 1}, {3, 3, 2, 3}}));
}

TEST_F(CloudSerializerTest, TheWindowWrapsAroundTheImageFromAnyOrigin)
{
    struct Case
    {
        CloudGridPoint origin;
        Cells cells;
    };
    // The pixel (1, 1) of a 4 x 4 image seen from several origins of a 4 x 2 window; a negative
    // origin wraps as an unsigned sum.
    for (const Case& c : {Case{{0, 0}, {{1, 1}}}, Case{{-1, 5}, {{2, 0}}}, Case{{5, 1}, {{0, 0}}},
                          Case{{1, 2}, {}}, Case{{-4, -4}, {{1, 1}}}})
    {
        SCOPED_TRACE(testing::Message() << c.origin.x << ", " << c.origin.z);
        const auto serializer = serializerOf(4, 4, alphasWithCloud(4, 4, {{1, 1}}), {4, 2}, c.origin);
        ASSERT_TRUE(serializer->rebuildCells());
        EXPECT_EQ(serializer->getCells(), c.cells);
    }
}

TEST_F(CloudSerializerTest, WithoutAnImageThereIsNothingToBuild)
{
    // Missing, and no download service to ask.
    const std::size_t refused = LogCapture::countContaining("can not download 'clouds.png'");
    CloudSerializer missing("clouds.png");
    EXPECT_EQ(LogCapture::countContaining("can not download 'clouds.png'"), refused + 1);
    EXPECT_FALSE(missing.hasImage());
    EXPECT_FALSE(missing.rebuildCells());
    // A failed download changes nothing.
    missing.onDownloaded(false);
    EXPECT_FALSE(missing.rebuildCells());

    // Present but not an image.
    const std::size_t undecodable = LogCapture::countContaining("Cannot decode the cloud image clouds.png");
    std::ofstream(folder.gamePath("clouds.png"), std::ios::binary) << "not a picture at all";
    CloudSerializer broken("clouds.png");
    EXPECT_EQ(LogCapture::countContaining("Cannot decode the cloud image clouds.png"), undecodable + 1);
    EXPECT_FALSE(broken.hasImage());
    EXPECT_FALSE(broken.rebuildCells());
}

TEST_F(CloudSerializerTest, AnImageThatArrivesIsUnbuiltUntilTheNextRebuild)
{
    CloudSerializer serializer("clouds.png");
    serializer.setSize({4, 4});
    EXPECT_FALSE(serializer.hasUnbuiltImage());
    folder.writeImage("clouds.png", 4, 4, alphasWithCloud(4, 4, {{1, 1}}));
    serializer.onDownloaded(true);
    EXPECT_TRUE(serializer.hasUnbuiltImage());
    ASSERT_TRUE(serializer.rebuildCells());
    EXPECT_FALSE(serializer.hasUnbuiltImage());
    EXPECT_EQ(serializer.getCells(), (Cells{{1, 1}}));
}
}
