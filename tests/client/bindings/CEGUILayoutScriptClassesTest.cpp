/*
 * Drives the script classes of CEGUI's layout containers and window renderers from Lua and
 * compares the outcome with the C++ objects behind them. The fixture builds one window tree and
 * opens the script state, then publishes each child as a Lua global of the same name. Tests act
 * through run, read values back as strings through eval, and take the text of an expected Lua
 * error from failure. Grid tests also look at the cells directly, since a refused call must leave
 * the container itself unchanged.
 */
#include "BindingNames.h"
#include "CEGUIWidgetScriptFixture.h"
#include "tests/engine/system/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// root > a grid, a grid view, a static text and an edit box of the test's looks, and a custom
// slider.
class CEGUILayoutScript : public CEGUIWidgetScriptFixture
{
protected:
    // The base constructor has already registered the looks and classes, so the mapped "Test/"
    // types can be created here. Globals are set after open(), once the tree is complete.
    CEGUILayoutScript()
    {
        // make returns a plain window pointer; the downcast holds because the type asked for is
        // the grid container itself.
        grid = static_cast<CEGUI::GridLayoutContainer*>(make("GridLayoutContainer", "grid", root));
        make("GridView", "view", root);
        text = make("Test/StaticText", "text", root);
        // Scale 0 with offsets 200 and 100 fixes the size in pixels, whatever the size of root.
        text->setSize(CEGUI::USize(CEGUI::UDim(0, 200), CEGUI::UDim(0, 100)));
        make("Test/Editbox", "box", root);
        make("Test/CustomSlider", "custom", root);
        open();
        for (const char* name : {"grid", "view", "text", "box", "custom"})
            global(name, root->getChild(name));
    }

    // The names of the grid's cells in index order, a placeholder as "-".
    std::string cells()
    {
        // Placeholders are recognised by the "__auto" prefix of their names, so a test window must
        // not be named that way. Each entry ends in a space: an empty 3 by 2 grid reads "- - - - -
        // - ".
        std::string names;
        for (std::size_t i = 0; i < grid->getChildCount(); ++i)
        {
            const CEGUI::String& name = grid->getChildAtIdx(i)->getName();
            names += (name.find("__auto") == 0 ? std::string("-") : std::string(name.c_str())) + " ";
        }
        return names;
    }

    // These pointers own nothing; the window manager holds the windows and the base destructor has
    // it destroy them.
    CEGUI::GridLayoutContainer* grid = nullptr;
    CEGUI::Window* text = nullptr;
};

TEST_F(CEGUILayoutScript, TheClassTablesHoldExactlyTheirNames)
{
    EXPECT_THAT(ScriptTest::BindingNames::checkFile(CEGUI_LAYOUTS_NAMES_FILE), IsEmpty());
}

TEST_F(CEGUILayoutScript, GridSizesAreWholeCountsAndCellsOutsideGiveNil)
{
    // The width 2.7 becomes 3 and the height -1 becomes 0. The size structure gives its members
    // back as floats, while getGridWidth gives a Lua integer.
    run("grid:setGrid({width = 2.7, height = -1})");
    EXPECT_EQ(eval("grid:getGrid().width .. ' ' .. grid:getGrid().height .. ' ' .. math.type(grid:getGridWidth())"),
              "3.0 0.0 integer");
    // Positions count from 0, so (1, 1) is the last cell of a 2 by 2 grid. It holds a placeholder,
    // which scripts see as a default window.
    run("grid:setGridDimensions(2, 2)");
    EXPECT_EQ(eval("getmetatable(grid:getChildAtPosition(1, 1)) == CEGUIDefaultWindow"), "true");
    // Column 2 and row 2 are the first ones past the edge, and -1 must not wrap round to some
    // valid cell.
    for (const char* outside : {"grid:getChildAtPosition(2, 0)", "grid:getChildAtPosition(0, 2)",
                                "grid:getChildAtPosition(-1, 0)"})
        EXPECT_EQ(eval(outside), "nil") << outside;
    // Removing from a cell outside the grid does nothing, so the four placeholders stay.
    run("grid:removeChildFromPosition(5, 5)");
    EXPECT_EQ(grid->getChildCount(), 4u);
}

// Every cell of the library's grid is a window, added at a cost that grows with the cells before
// it: a script's huge grid held the game for hours. Refused, logged, the grid kept.
TEST_F(CEGUILayoutScript, AGridOfTooManyCellsIsRefusedAndTheGridKept)
{
    LogCapture::install();
    // The grid each refusal must preserve: 3 by 2, six placeholders.
    run("grid:setGridDimensions(3, 2)");
    // Each entry defeats a simpler check. A grid of 0 by 1000000000 has no cells by its product,
    // 2^32 times 2^32 wraps to 0 in 64 bits, 1e30 and infinity fit no integer, and 65 by 64 is
    // 4160 cells, one column more than the size accepted below.
    const char* const refused[] = {"grid:setGridDimensions(1000, 1000)",
                                   "grid:setGridDimensions(0, 1000000000)",
                                   "grid:setGridDimensions(1 << 32, 1 << 32)",
                                   "grid:setGrid({width = 65, height = 64})",
                                   "grid:setGrid({width = 0, height = 1e30})",
                                   "grid:setGrid({width = math.huge, height = 1})"};
    for (const char* call : refused)
    {
        SCOPED_TRACE(call);
        // The count is taken afresh before each call, so every refusal has to log exactly one line
        // of its own.
        const std::size_t logged = LogCapture::countContaining("cells a grid may have");
        run(call);
        EXPECT_EQ(LogCapture::countContaining("cells a grid may have"), logged + 1);
        EXPECT_EQ(grid->getGridWidth(), 3u);
        EXPECT_EQ(grid->getGridHeight(), 2u);
        EXPECT_EQ(grid->getChildCount(), 6u);
    }
    // 64 by 64 makes 4096 cells and is still accepted, which pins the limit from below.
    run("grid:setGrid({width = 64, height = 64})");
    EXPECT_EQ(grid->getChildCount(), 4096u);
}

// A child goes into the cell it names, or the next cell the grid counts to; a cell outside the
// grid is refused, and neither the grid nor the window changes.
TEST_F(CEGUILayoutScript, AChildForACellOutsideTheGridIsRefusedAndKept)
{
    run("grid:setGridDimensions(3, 2)");
    // Created without a parent, so a refused placement must leave getParent() null and the window
    // alive.
    CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "w");
    global("w", window);
    // A 3 by 2 grid has the indices 0 to 5, so skipping 6 cells from the start already leads
    // outside. Position (3, 0) would give index 0 * 3 + 3 = 3, a real cell of the next row, so the
    // column has to be checked by itself and not through the index.
    const char* const refused[] = {
        "grid:setNextAutoPositioningIdx(100) grid:addChild(w)",
        "grid:autoPositioningSkipCells(6) grid:addChild(w)",
        "grid:setNextAutoPositioningIdx(50) w:setParent(grid)",
        "grid:setAutoPositioning(2) grid:autoPositioningSkipCells(7) grid:addChild(w)",
        "grid:addChildToPosition(w, 3, 0)",
        "grid:addChildToPosition(w, 0, 2)",
        "grid:addChildToPosition(w, 5, 5)",
    };
    for (const char* call : refused)
    {
        SCOPED_TRACE(call);
        // Starts the count over and switches auto positioning back on, which the
        // addChildToPosition cases need switched off or on independently of the case before.
        run("grid:setAutoPositioning(1)");
        EXPECT_THAT(failure(call), HasSubstr("no free cell"));
        EXPECT_EQ(cells(), "- - - - - - ");
        EXPECT_TRUE(CEGUI::WindowManager::getSingleton().isAlive(window));
        EXPECT_EQ(window->getParent(), nullptr);
    }
    // Skipping 5 cells leads to index 5, the last free cell, so the same calls work right up to
    // the edge.
    run("grid:setAutoPositioning(1) grid:autoPositioningSkipCells(5) grid:addChild(w)");
    EXPECT_EQ(cells(), "- - - - - w ");
}

TEST_F(CEGUILayoutScript, SwapsGoByIndexOrCellAndPlacingTurnsAutoPositioningOff)
{
    run("grid:setGridDimensions(3, 2)");
    CEGUI::WindowManager& manager = CEGUI::WindowManager::getSingleton();
    for (const char* name : {"w1", "w3"})
        global(name, manager.createWindow("DefaultWindow", name));
    run("grid:setAutoPositioning(1)");
    // The index is row * width + column: (1, 0) is cell 1, and (0, 1) below is cell 3.
    run("grid:addChildToPosition(w1, 1, 0)");
    // Placing by position has switched auto positioning to 0, read as a float because it is an
    // enumeration; the next index is a plain integer.
    EXPECT_EQ(eval("grid:getAutoPositioning() .. ' ' .. grid:getNextAutoPositioningIdx()"), "0.0 0");
    run("grid:addChildToPosition(w3, 0, 1)");
    EXPECT_EQ(cells(), "- w1 - w3 - - ");
    run("grid:swapChildPositionsByPos(1, 0, 0, 1)");
    EXPECT_EQ(cells(), "- w3 - w1 - - ");
    // Index 99 lies outside the six cells, so the swap changes nothing and raises no error.
    run("grid:swapChildPositionsByIndex(0, 99)");
    EXPECT_EQ(cells(), "- w3 - w1 - - ");
    // This form takes a window first and a name second.
    run("grid:swapChildrenByName1(w1, 'w3')");
    EXPECT_EQ(cells(), "- w1 - w3 - - ");
    EXPECT_EQ(eval("grid:getChildAtPosition(1, 0):getName()"), "w1");
}

TEST_F(CEGUILayoutScript, AContainerAlwaysPassesAnAreaChangeToItsChildren)
{
    CEGUI::Window* child = make("DefaultWindow", "child", root->getChild("view"));
    // The inner rectangle is one the notice clears and nothing reads again.
    child->getUnclippedInnerRect().get();
    // The cache has to be valid beforehand, or finding it invalid after the notice would prove
    // nothing.
    ASSERT_TRUE(child->getUnclippedInnerRect().isCacheValid());
    // The argument false asks for no recursion. The grid view still clears its child's cache,
    // whereas the same call on root further down leaves that cache valid.
    run("view:notifyScreenAreaChanged(false)");
    EXPECT_FALSE(child->getUnclippedInnerRect().isCacheValid());
    child->getUnclippedInnerRect().get();
    run("root:notifyScreenAreaChanged(false)");
    EXPECT_TRUE(child->getUnclippedInnerRect().isCacheValid());
    EXPECT_EQ(eval("getmetatable(view:getClientChildContentArea()) == CEGUIElementCachedRectf"), "true");
}

TEST_F(CEGUILayoutScript, TheGridViewsSpaceSetsBothIntervals)
{
    // x is the horizontal interval and y the vertical one; getSpace puts the two together again.
    run("view:setSpace({x = 4, y = 6})");
    EXPECT_EQ(eval("view:getHInterval() .. ' ' .. view:getVInterval() .. ' ' .. view:getSpace().y"), "4.0 6.0 6.0");
    run("view:setRowSize(3)");
    EXPECT_EQ(eval("math.type(view:getRowSize()) .. view:getRowSize()"), "integer3");
}

// A window destroys its renderer with itself and when it is given another: a renderer a script
// kept past either is refused as a stale handle, never reached, while the window's new renderer is.
TEST_F(CEGUILayoutScript, ARendererKeptPastItsWindowOrItsReplacementIsRefused)
{
    // The renderers stay in Lua globals, so these proxies outlive the C++ objects they refer to.
    run("r = text:getWindowRenderer() e = box:getWindowRenderer()");
    EXPECT_EQ(eval("r:getName() .. ' ' .. e:getName()"), "Core/StaticText Core/Editbox");
    // The two ways a renderer ends: text gets another one and lives on, while box is destroyed. A
    // destroyed window waits in the dead pool, and cleanDeadPool is what deletes it.
    text->setWindowRenderer("Core/Default");
    CEGUI::WindowManager::getSingleton().destroyWindow(root->getChild("box"));
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    for (const char* stale : {"return r:getName()", "return r:getVerticalFormatting()", "return e:getName()"})
        EXPECT_THAT(failure(stale), HasSubstr("access object by invalid handle")) << stale;
    EXPECT_EQ(eval("text:getWindowRenderer():getName()"), "Core/Default");
}

TEST_F(CEGUILayoutScript, StaticTextFormattingFallsBackToCentredAndMeasuresItsText)
{
    run("r = text:getWindowRenderer()");
    // The and yields the name only if the metatable matches, so one string checks both.
    EXPECT_EQ(eval("getmetatable(r) == CEGUIFalagardStaticText and r:getName()"), "Core/StaticText");
    // Emptied so that the last entry can only come from the call under test.
    system.logged().clear();
    // 7 is outside the enumeration: the value becomes 1 and the library logs the number it was
    // given.
    run("r:setVerticalFormatting(7)");
    EXPECT_EQ(eval("r:getVerticalFormatting()"), "1.0");
    ASSERT_FALSE(system.logged().empty());
    EXPECT_EQ(system.logged().back().first,
              "CEGUI::StaticText setup vertFormatting error, the vertFormatting is out of the formatting enum. "
              "vertFormatting :7");
    EXPECT_EQ(system.logged().back().second, CEGUI::Standard);
    run("text:setText('two\\nlines')");
    EXPECT_EQ(eval("r:getDocumentHeight() == r:getVerticalTextExtent() and r:getDocumentWidth() == r:getHorizontalTextExtent()"),
              "true");
    // The test's look defines no BackgroundColours property. The setter must not create it, and
    // the getter then reads 0.
    run("r:setBackgroundColor({g = 1})");
    EXPECT_FALSE(text->isPropertyPresent("BackgroundColours"));
    EXPECT_EQ(eval("r:getBackgroundColor().g"), "0.0");
}

TEST_F(CEGUILayoutScript, EditBoxFormatsAboveCentredAreRefusedAndTheFillersReturnNothing)
{
    run("r = box:getWindowRenderer()");
    EXPECT_EQ(eval("getmetatable(r) == CEGUIFalagardEditbox"), "true");
    // 2 is the highest formatting the edit box accepts and 3 the first it refuses.
    run("r:setTextFormatting(2)");
    EXPECT_EQ(eval("r:getTextFormatting()"), "2.0");
    EXPECT_EQ(failure("r:setTextFormatting(3)"),
              raisedBy("r:setTextFormatting(3)", "currently only HTF_LEFT_ALIGNED, HTF_RIGHT_ALIGNED and "
                                                 "HTF_CENTRE_ALIGNED are accepted for Editbox formatting"));
    // select('#', ...) counts the results, so "0" means no value at all, not even nil. The
    // property keeps the black its look starts with, although white was passed.
    EXPECT_EQ(eval("select('#', r:setColourRectToSelectedTextColour({r = 1, g = 1, b = 1}))"), "0");
    EXPECT_EQ(root->getChild("box")->getProperty("SelectedTextColour"), "tl:FF000000 tr:FF000000 bl:FF000000 br:FF000000");

    run("c = custom:getWindowRenderer() c:setVertical(true)");
    EXPECT_EQ(eval("getmetatable(c) == CEGUIFalagardCustomSlider and c:isVertical() and c:isReversedDirection()"), "false");
}
}
