/*
 * Packs images into a texture atlas and checks the resulting tree of rectangles and the pixels
 * copied. Adding an image returns the index of the node it took, or -1 on failure. A node that is
 * larger than its image is split, and the space to the right and below becomes free child nodes,
 * linked by index with -1 for none. The tests compare those nodes directly, because later
 * placements depend on them.
 */
#include "engine/model/TextureSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace ZEPH
{
namespace
{
// A comparable copy of a node's place, so that one check covers all four numbers.
struct Rect
{
    std::int32_t x, y, width, height;
    bool operator==(const Rect&) const = default;
};

Rect rectOf(const TextureSet::Node& node) { return {node.x, node.y, node.width, node.height}; }

std::vector<std::uint8_t> solid(std::int32_t width, std::int32_t height, std::uint32_t bytes, std::uint8_t value)
{
    // The cast comes first so that the whole product is computed as size_t.
    return std::vector<std::uint8_t>(std::size_t(width) * height * bytes, value);
}
}

// The image fills the full height, so 128 columns remain on the right and no rows below. Only the
// right child is created, at index 1, and the second link stays -1.
TEST(TextureSet, TheFirstImageTakesTheCornerAndLeavesTheRestFree)
{
    TextureSet set(256, 128);
    const auto pixels = solid(128, 128, 4, 7);
    ASSERT_EQ(set.addImage(pixels.data(), 128, 128, PF_RGBA8_UNORM), 0);
    const auto& nodes = set.getNodes();
    ASSERT_EQ(nodes.size(), 2u) << "no bottom node of zero height";
    EXPECT_EQ(rectOf(nodes[0]), (Rect{0, 0, 128, 128}));
    EXPECT_EQ(nodes[0].image, 0);
    EXPECT_EQ(nodes[0].first, 1);
    EXPECT_EQ(nodes[0].second, -1);
    EXPECT_EQ(rectOf(nodes[1]), (Rect{128, 0, 128, 128}));
    EXPECT_EQ(nodes[1].image, -1);

    // An exact fit takes the free leaf without splitting it.
    ASSERT_EQ(set.addImage(pixels.data(), 128, 128, PF_RGBA8_UNORM), 1);
    EXPECT_EQ(set.getNodes().size(), 2u);
    EXPECT_EQ(set.getNodes()[1].image, 1);
}

TEST(TextureSet, AFailedInsertChangesNoNode)
{
    TextureSet set(128, 128);
    const auto pixels = solid(64, 32, 4, 1);
    ASSERT_EQ(set.addImage(pixels.data(), 64, 32, PF_RGBA8_UNORM), 0);
    // A copy, not a reference, because it must keep the state from before the failing calls.
    const auto before = set.getNodes();
    // The first image leaves 64 columns beside it and 96 rows below it, so no free rectangle can
    // hold 100 x 100.
    const auto wide = solid(100, 100, 4, 1);
    EXPECT_EQ(set.addImage(wide.data(), 100, 100, PF_RGBA8_UNORM), -1);
    EXPECT_EQ(set.addImage(nullptr, 8, 8, PF_RGBA8_UNORM), -1);
    const auto big = solid(4, 4, 8, 1);
    // The size would fit, but a pixel of four 16-bit channels takes 8 bytes where the atlas has 4.
    EXPECT_EQ(set.addImage(big.data(), 4, 4, PF_RGBA16_UNORM), -1) << "wider than the atlas pixel";
    ASSERT_EQ(set.getNodes().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ(rectOf(set.getNodes()[i]), rectOf(before[i]));
        EXPECT_EQ(set.getNodes()[i].image, before[i].image);
        EXPECT_EQ(set.getNodes()[i].first, before[i].first);
        EXPECT_EQ(set.getNodes()[i].second, before[i].second);
    }
}

TEST(TextureSet, RgbPixelsGetFullAlphaAndLandInTheirRectangle)
{
    TextureSet set(8, 4);
    // Fills the left half, which forces the next image to x = 4 and brings its offset into the
    // copy.
    const auto corner = solid(4, 4, 4, 0);
    ASSERT_EQ(set.addImage(corner.data(), 4, 4, PF_RGBA8_UNORM), 0);
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < 2 * 2; ++i)
        rgb.insert(rgb.end(), {10, 20, 30});
    const std::int32_t node = set.addImage(rgb.data(), 2, 2, PF_RGB8_UNORM);
    ASSERT_NE(node, -1);
    const TextureSet::Node& placed = set.getNodes()[std::size_t(node)];
    EXPECT_EQ(placed.x, 4);
    EXPECT_EQ(placed.y, 0);
    // Row 1, column 5 of an atlas 8 pixels wide is pixel 13, so the read starts at byte 52.
    const std::uint8_t* pixel = set.getPixels() + (std::size_t(placed.y + 1) * 8 + placed.x + 1) * 4;
    EXPECT_EQ(std::vector<std::uint8_t>(pixel, pixel + 4), (std::vector<std::uint8_t>{10, 20, 30, 255}));
    // This is the row just below the 2-pixel-high image, where a copy running too far would leave
    // an alpha of 255.
    const std::uint8_t* beside = set.getPixels() + (std::size_t(placed.y + 2) * 8 + placed.x) * 4;
    EXPECT_EQ(beside[3], 0) << "outside the image nothing is written";
}

TEST(TextureSet, TheSmallerChildIsTriedFirst)
{
    TextureSet set(64, 64);
    const auto pixels = solid(16, 48, 4, 1);
    // Width left 48 > height left 16: the right piece keeps the full height.
    ASSERT_EQ(set.addImage(pixels.data(), 16, 48, PF_RGBA8_UNORM), 0);
    EXPECT_EQ(rectOf(set.getNodes()[1]), (Rect{16, 0, 48, 64}));
    EXPECT_EQ(rectOf(set.getNodes()[2]), (Rect{0, 48, 16, 16}));
    // The free pieces are 48 x 64 and 16 x 16. An 8 x 8 image fits both and goes to the smaller
    // one, although that is the second child, which keeps the large piece whole for bigger images.
    const auto small = solid(8, 8, 4, 1);
    const std::int32_t node = set.addImage(small.data(), 8, 8, PF_RGBA8_UNORM);
    EXPECT_EQ(rectOf(set.getNodes()[std::size_t(node)]), (Rect{0, 48, 8, 8}));
}

TEST(TextureSet, IdsCountFromOne)
{
    TextureSet first(4, 4);
    TextureSet second(4, 4);
    EXPECT_EQ(second.getId(), first.getId() + 1);
    // The counter runs across the whole process, so the exact first id depends on the sets made
    // earlier and only the lower bound is checked.
    EXPECT_GE(first.getId(), 1);
}
}
