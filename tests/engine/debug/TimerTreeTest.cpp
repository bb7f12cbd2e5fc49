/*
 * Feeds hand-made section records into a timer tree and checks the nodes it builds and the three
 * reports printed from them. A frame follows a fixed order: advance opens a new slot, startWalk
 * returns to the root, then enterSection and leaveSection calls carry the time stamps. Nodes keep
 * a slot per frame, with index 0 the newest, and stay when a later frame lacks their section. The
 * walk does not time the root, so the helper that builds whole frames fills it in itself.
 */
#include "engine/debug/TimerNodePrinter.h"
#include "engine/debug/TimerTree.h"

#include "tests/engine/debug/DebugTestUtil.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
using DebugTest::Ms;
using DebugTest::child;
using DebugTest::lines;
using ZEPH::TimerNode;
using ZEPH::TimerNodePrinter;
using ZEPH::TimerTree;

// One frame: Update (2 ms) holding Physics (1 ms), then, when withDraw, Draw twice (1 ms, 3 ms).
void walkFrame(TimerTree& tree, bool withDraw)
{
    tree.advance();
    tree.startWalk();
    tree.enterSection("Update", 0);
    tree.enterSection("Physics", 0);
    tree.leaveSection(1 * Ms);
    tree.leaveSection(2 * Ms);
    if (withDraw)
    {
        // The two runs of Draw add up in one node: 1 ms + 3 ms = 4 ms with a count of 2.
        tree.enterSection("Draw", 2 * Ms);
        tree.leaveSection(3 * Ms);
        tree.enterSection("Draw", 3 * Ms);
        tree.leaveSection(6 * Ms);
    }
    // The root gets the length of the whole frame and a count of 1: 6 ms with Draw, 2 ms without.
    tree.getRoot().current() = {static_cast<std::uint64_t>(withDraw ? 6 * Ms : 2 * Ms), 1};
}

// Collects a report as a string. The printer argument selects which of the three reports is
// produced.
std::string print(const TimerTree& tree, int frames, TimerTree::NodePrinter printer)
{
    std::ostringstream stream;
    tree.print(stream, frames, printer);
    return stream.str();
}

TEST(TimerTree, WalkBuildsNodesUnderTheirParents)
{
    TimerTree tree;
    tree.advance();
    tree.startWalk();
    tree.enterSection("A", 0);
    tree.enterSection("Same", 1);
    tree.leaveSection(2);
    tree.leaveSection(3);
    tree.enterSection("B", 3);
    tree.enterSection("Same", 4);
    tree.leaveSection(6);
    tree.leaveSection(7);

    const TimerNode& root = tree.getRoot();
    ASSERT_EQ(root.getChildren().size(), 2u);
    // Same occurs under A from 1 to 2 and under B from 4 to 6. The two share a name key but keep
    // separate times, 1 and 2.
    const TimerNode* underA = child(*child(root, "A"), "Same");
    const TimerNode* underB = child(*child(root, "B"), "Same");
    ASSERT_NE(underA, nullptr);
    ASSERT_NE(underB, nullptr);
    EXPECT_NE(underA, underB);
    EXPECT_EQ(underA->getKey(), underB->getKey()); // one interned name
    EXPECT_EQ(underA->current().time, 1u);
    EXPECT_EQ(underB->current().time, 2u);
    EXPECT_EQ(child(root, "A")->current().count, 1);
}

TEST(TimerTree, EqualTextsFromDifferentStringsShareOneNode)
{
    static const char first[] = "Render";
    static const char second[] = "Render";
    // If both arrays had one address, the test would pass even for a tree that compares pointers,
    // so this is checked first.
    ASSERT_NE(static_cast<const void*>(first), static_cast<const void*>(second));
    TimerTree tree;
    tree.advance();
    tree.startWalk();
    tree.enterSection(first, 0);
    tree.leaveSection(5);
    tree.enterSection(second, 5);
    tree.leaveSection(7);
    ASSERT_EQ(tree.getRoot().getChildren().size(), 1u);
    // The second run joins the first: (5 - 0) + (7 - 5) = 7.
    EXPECT_EQ(tree.getRoot().getChildren()[0]->current().time, 7u);
    EXPECT_EQ(tree.getRoot().getChildren()[0]->current().count, 2);
}

TEST(TimerTree, UnbalancedRecordsNeverClimbAboveTheRoot)
{
    TimerTree tree;
    tree.advance();
    tree.startWalk();
    // A leave with nothing open is ignored. If it moved above the root, the sections that follow
    // would have no valid parent.
    tree.leaveSection(1); // no open section
    tree.enterSection("Open", 2);
    tree.enterSection("Inner", 3);
    tree.leaveSection(4);
    // "Open" is left open: it exists but gets no time this frame.
    const TimerNode* open = child(tree.getRoot(), "Open");
    ASSERT_NE(open, nullptr);
    // Time and count are added when a section closes, so one left open shows 0 although its closed
    // child has its time.
    EXPECT_EQ(open->current().count, 0);
    EXPECT_EQ(child(*open, "Inner")->current().time, 1u);
    EXPECT_EQ(tree.getRoot().current().count, 0);
}

// Sections opened without end, or under a new name each, as a script may open them: past the
// nesting and node bounds they add no node, their time stays in the section they are opened in,
// and the sections they are inside close as they would have.
TEST(TimerTree, SectionsPastTheNestingAndNodeBoundsStayInTheSectionAboveThem)
{
    TimerTree tree;
    tree.advance();
    tree.startWalk();
    tree.enterSection("Frame", 0);
    // Frame already takes one level, so MaxNesting - 1 of these get a node. The others must still
    // be counted as open, or the same number of leaves below would close Frame too early, at 2.
    for (std::size_t i = 0; i < 2 * TimerTree::MaxNesting; ++i)
        tree.enterSection("Deeper", 1);
    for (std::size_t i = 0; i < 2 * TimerTree::MaxNesting; ++i)
        tree.leaveSection(2);
    // With nesting back at Frame, the limit that now stops new nodes is their number. Entering
    // twice MaxNodes names passes it whatever the chain has used.
    for (std::size_t i = 0; i < 2 * TimerTree::MaxNodes; ++i)
    {
        tree.enterSection(("named" + std::to_string(i)).c_str(), 3);
        tree.leaveSection(4);
    }
    tree.leaveSection(10);
    EXPECT_EQ(tree.getNodeCount(), TimerTree::MaxNodes);
    std::size_t depth = 0;
    // Counts the levels from Frame down through the Deeper chain. It ends when child finds no
    // further node.
    for (const TimerNode* node = child(tree.getRoot(), "Frame"); node != nullptr; node = child(*node, "Deeper"))
        ++depth;
    EXPECT_EQ(depth, TimerTree::MaxNesting);
    const TimerNode* frame = child(tree.getRoot(), "Frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->current().time, 10u) << "the frame closed at its own end";
    EXPECT_EQ(frame->current().count, 1);
    // The chain from Frame down uses MaxNesting nodes, and the rest are named sections directly
    // under Frame; its one Deeper child adds the 1. With limits of 4 and 10 that would be 10 - 4 +
    // 1 = 7.
    EXPECT_EQ(frame->getChildren().size(), TimerTree::MaxNodes - TimerTree::MaxNesting + 1);

    // Forgotten, the tree has room again.
    tree.discard();
    // The root still exists after discard, so it is not part of the node count.
    EXPECT_EQ(tree.getNodeCount(), 0u);
    tree.advance();
    tree.startWalk();
    tree.enterSection("named0", 0);
    tree.leaveSection(1);
    EXPECT_NE(child(tree.getRoot(), "named0"), nullptr);
}

TEST(TimerTree, ANodeMissingFromAFrameKeepsAnEmptySlot)
{
    TimerTree tree;
    walkFrame(tree, true);
    walkFrame(tree, false);
    const TimerNode* draw = child(tree.getRoot(), "Draw");
    ASSERT_NE(draw, nullptr);
    // Draw was not entered in the second frame but still got an empty slot for it. Without that
    // slot its older data would be taken for the newest frame.
    EXPECT_EQ(draw->getFilled(), 2u);
    EXPECT_EQ(draw->frame(0).time, 0u);
    EXPECT_EQ(draw->frame(0).count, 0);
    EXPECT_EQ(draw->frame(1).time, static_cast<std::uint64_t>(4 * Ms));
    EXPECT_EQ(draw->frame(1).count, 2);
}

TEST(TimerTree, DiscardForgetsEverything)
{
    TimerTree tree;
    walkFrame(tree, true);
    tree.discard();
    EXPECT_TRUE(tree.getRoot().getChildren().empty());
    EXPECT_EQ(tree.getRoot().getFilled(), 0u);
    EXPECT_EQ(print(tree, 10, &TimerNodePrinter::printSummary), "");
}

TEST(TimerTree, SummaryReport)
{
    TimerTree tree;
    walkFrame(tree, false); // Draw appears one frame later than the others
    walkFrame(tree, true);
    walkFrame(tree, true);

    // Columns are mean, largest and smallest count, then time per call, time per frame and longest
    // frame, in ms. Draw has counts 0, 2, 2 and times 0, 4, 4: 4 / 3 = 1.33333 calls, 8 / 4 = 2
    // per call, 8 / 3 = 2.66667 per frame. The frame before Draw existed counts in the division.
    const std::vector<std::string> expected = {
        "",
        ": 1, 1, 1, 4.66667, 4.66667, 6",
        "  Update: 1, 1, 1, 2, 2, 2",
        "    Physics: 1, 1, 1, 1, 1, 1",
        "  Draw: 1.33333, 2, 0, 2, 2.66667, 4",
    };
    EXPECT_EQ(lines(print(tree, 3, &TimerNodePrinter::printSummary)), expected);
    // More frames than recorded: the root's three frames bound the report.
    EXPECT_EQ(lines(print(tree, 50, &TimerNodePrinter::printSummary)), expected);
    // A negative number of frames means all that were recorded.
    EXPECT_EQ(lines(print(tree, -1, &TimerNodePrinter::printSummary)), expected);
}

TEST(TimerTree, SeriesReportShowsMissingAndInvalidFrames)
{
    TimerTree tree;
    walkFrame(tree, false);
    walkFrame(tree, false);
    walkFrame(tree, true);
    walkFrame(tree, true);
    walkFrame(tree, true);
    // Marks the newest frame of the root and all nodes below it, which is why each row starts with
    // invalid.
    tree.getRoot().invalidateCurrentTree();

    // Values run from the newest frame to the oldest. Draw did not exist in the two oldest frames,
    // so they read as no data and not as 0.
    const std::vector<std::string> expected = {
        "",
        ": invalid, 6, 6, 2, 2, ",
        "  Update: invalid, 2, 2, 2, 2, ",
        "    Physics: invalid, 1, 1, 1, 1, ",
        "  Draw: invalid, 4, 4, no data, no data, ",
    };
    EXPECT_EQ(lines(print(tree, 5, &TimerNodePrinter::printSeries)), expected);
}

TEST(TimerTree, ComparisonReportSetsEvenFramesAgainstOddOnes)
{
    TimerTree tree;
    walkFrame(tree, true);
    walkFrame(tree, false);
    walkFrame(tree, true);
    walkFrame(tree, false); // newest: the even frames are those without Draw

    // Each figure divides the even frames by the odd ones, with the newest as frame 0. The root
    // has 2 ms against 6 ms, which is 0.333333; Update is the same in both, giving 1; Draw is
    // missing from the even frames, giving 0.
    const std::vector<std::string> expected = {
        "",
        ": 0.333333, 0.333333",
        "  Update: 1, 1",
        "    Physics: 1, 1",
        "  Draw: 0, 0",
    };
    EXPECT_EQ(lines(print(tree, 4, &TimerNodePrinter::printComparison)), expected);

    // A node with data in one frame only cannot be compared.
    walkFrame(tree, false);
    tree.advance();
    tree.startWalk();
    tree.enterSection("Late", 0);
    tree.leaveSection(Ms);
    const std::string report = print(tree, 4, &TimerNodePrinter::printComparison);
    EXPECT_NE(report.find("\n  Late: invalid (may occurred disjoint event in all frames)"), std::string::npos);
}
}
