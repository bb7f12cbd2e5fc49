/*
 * Checks which section renderers a dirty mark reaches in the window around the viewer, and what a
 * reset leaves behind. The fixture brings a whole window to StateDrawable, so after a mark the
 * sections in another state are the ones it touched. Each case compares that set exactly, which
 * catches a mark too many as well as one too few.
 */
#include "tests/client/render/sectiongrid/SectionGridFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using QUADRON::SectionRenderer;
using namespace SectionGridTest;

namespace
{
class PrepareRenderBlocksDirty : public SectionGridFixture
{
public:
    // Every section of the window drawable, the centre at section (0, 1, 0) of a 7-wide grid.
    void SetUp() override
    {
        SectionGridFixture::SetUp();
        drawableGrid();
    }
    // Makes a new pipeline each time, so a test can call it again between cases to drop the marks
    // of the last one. The loops cover the 7 sections a side around the centre: y runs from 1 - 3
    // to 1 + 3, which includes two layers below the map.
    void drawableGrid()
    {
        makePipeline(7);
        viewFrom(0, 1, 0);
        blocks->updateCameraInfo(1.0f);
        for (int x = -3; x <= 3; ++x)
            for (int y = -2; y <= 4; ++y)
                for (int z = -3; z <= 3; ++z)
                    blocks->getSectionRenderer(x, y, z)->setBuildState(SectionRenderer::StateDrawable);
    }

    // Slots without a renderer are skipped. Any state but StateDrawable counts as dirty, so a
    // renderer newly made by a mark shows up too.
    std::set<Position> dirtySections()
    {
        std::set<Position> dirty;
        for (auto& slot : blocks->getManager().getSlots())
            if (slot.renderer && slot.renderer->getBuildState() != SectionRenderer::StateDrawable)
                dirty.insert({slot.renderer->getSectionX(), slot.renderer->getSectionY(), slot.renderer->getSectionZ()});
        return dirty;
    }
};
}

// A section is 16 blocks a side, and a block on its border also marks the section across that
// face. Division rounds down: x -16 is cell 0 of section -1, so its neighbour is -2. A corner
// block marks three face neighbours and no diagonal ones, and no mark goes below section 0 or
// above 15.
TEST_F(PrepareRenderBlocksDirty, BlockMarksReachTheNeighboursItsBorderFacesTouch)
{
    struct Case
    {
        const char* name;
        std::array<int, 3> block;
        std::set<Position> dirty;
    };
    const Case cases[] = {
        {"inside", {5, 21, 7}, {{0, 1, 0}}},
        {"x 0", {0, 21, 7}, {{0, 1, 0}, {-1, 1, 0}}},
        {"x 15", {15, 21, 7}, {{0, 1, 0}, {1, 1, 0}}},
        {"negative x 0", {-16, 21, 7}, {{-1, 1, 0}, {-2, 1, 0}}},
        {"y 0", {5, 16, 7}, {{0, 1, 0}, {0, 0, 0}}},
        {"y 15", {5, 31, 7}, {{0, 1, 0}, {0, 2, 0}}},
        {"y 0 of the bottom section", {5, 0, 7}, {{0, 0, 0}}},
        {"y 15 of the top section", {5, 255, 7}, {{0, 15, 0}}},
        {"z 0", {5, 21, 0}, {{0, 1, 0}, {0, 1, -1}}},
        {"z 15", {5, 21, 15}, {{0, 1, 0}, {0, 1, 1}}},
        {"corner", {0, 16, 15}, {{0, 1, 0}, {-1, 1, 0}, {0, 0, 0}, {0, 1, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        drawableGrid();
        if (c.block[1] >= 64)
        {
            // The top of the map lies outside the window around y 1: move it up.
            viewFrom(0, 14, 0);
            blocks->updateCameraInfo(1.0f);
            blocks->getSectionRenderer(0, 15, 0)->setBuildState(SectionRenderer::StateDrawable);
            blocks->getSectionRenderer(0, 14, 0)->setBuildState(SectionRenderer::StateDrawable);
        }
        blocks->markBlockDirty(c.block[0], c.block[1], c.block[2]);
        EXPECT_EQ(dirtySections(), c.dirty);
    }
}

// Six sections in all: the marked one, its four horizontal neighbours and a single vertical one.
// That is the section below for y 1 and 3, and the one above for y 0, which has none of the map
// under it.
TEST_F(PrepareRenderBlocksDirty, SectionAndNeighbourMarksTakeOneVerticalNeighbour)
{
    struct Case
    {
        int y;
        int vertical;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{3, 2}})
    {
        SCOPED_TRACE(c.y);
        drawableGrid();
        blocks->markSectionAndNeighboursDirty(0, c.y, 0);
        const std::set<Position> expected{{0, c.y, 0}, {-1, c.y, 0}, {1, c.y, 0},
                                          {0, c.y, -1}, {0, c.y, 1}, {0, c.vertical, 0}};
        EXPECT_EQ(dirtySections(), expected);
    }
}

TEST_F(PrepareRenderBlocksDirty, MarksOutsideTheWindowAreSkippedAndEmptySlotsGetARenderer)
{
    // The window spans x -3 to 3, so 9 has no slot.
    blocks->markSectionDirty(9, 1, 0);
    EXPECT_EQ(blocks->getSectionRenderer(9, 1, 0), nullptr);
    EXPECT_TRUE(dirtySections().empty());
    blocks->reset(sections->mapHandle);
    blocks->markSectionDirty(1, 1, 1);
    // findRenderer only looks, whereas getSectionRenderer could make the renderer itself and hide
    // a mark that did nothing.
    ASSERT_NE(blocks->getManager().findRenderer(1, 1, 1), nullptr);
    EXPECT_EQ(blocks->getManager().findRenderer(1, 1, 1)->getBuildState(), SectionRenderer::StateReleased);
}

TEST_F(PrepareRenderBlocksDirty, ResetDeletesEveryRendererAndEmptiesTheLists)
{
    viewFrom(0, 1, 0);
    // The walk on the tessellation thread finds the sections and prepareFrame turns them into the
    // work list; without both, the lists would be empty before the reset.
    SectionRendererTest::onTessThread([&] {
        blocks->visitSections(1.0f);
        return true;
    });
    blocks->prepareFrame(1.0f);
    ASSERT_FALSE(blocks->getWorkList().empty());
    blocks->reset(nullptr);
    EXPECT_TRUE(blocks->getWorkList().empty());
    EXPECT_TRUE(blocks->getVisibleList().empty());
    for (auto& slot : blocks->getManager().getSlots())
        EXPECT_FALSE(slot.renderer);
    // Renderers made now have no map and build nothing.
    SectionRenderer* r = blocks->getSectionRenderer(0, 1, 0);
    EXPECT_EQ(r->getMap(), nullptr);
}
