/*
 * Checks the script classes of CEGUI's panes, sliders, edit boxes, scroll bars and buttons by
 * calling them from Lua. The fixture prepares widgets in pairs, one with the part or property a
 * call relies on and one without, so that both the normal result and the fallback can be seen.
 * Values come back through eval as strings, which also shows whether Lua received an integer or a
 * float. Library exceptions are expected as Lua errors carrying the library's own message.
 */
#include "BindingNames.h"
#include "CEGUIWidgetScriptFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
using ::testing::IsEmpty;
using ::testing::StartsWith;

// root > a pane without bars, a pane with a horizontal bar, a slider, two edit boxes (with and
// without the selected-text colour), a plain scroll bar and a push button.
class CEGUIWidgetScript : public CEGUIWidgetScriptFixture
{
protected:
    CEGUIWidgetScript()
    {
        bare = make("CEGUI/ScrollablePane", "bare", root);
        CEGUI::Window* pane = make("CEGUI/ScrollablePane", "pane", root);
        // The pane finds its bar by this fixed name, so the bar is created by hand under it,
        // marked as an automatic window and then added.
        auto* bar = static_cast<CEGUI::Scrollbar*>(
            CEGUI::WindowManager::getSingleton().createWindow("Test/Scrollbar", CEGUI::ScrollablePane::HorzScrollbarName));
        bar->setAutoWindow(true);
        pane->addChild(bar);
        // The sizes come before the position because the position is limited to document minus
        // page, here 200 - 100 = 100. Position 50 is therefore half way, the 0.5 the test reads.
        bar->setDocumentSize(200);
        bar->setPageSize(100);
        bar->setScrollPosition(50);
        slider = static_cast<CEGUI::Slider*>(make("Test/Slider", "slider", root));
        // This box has the test's look, which defines SelectedTextColour; "plain" below is the
        // bare library type without it.
        coloured = make("Test/Editbox", "coloured", root);
        make("CEGUI/Editbox", "plain", root);
        make("Test/Scrollbar", "bar", root);
        make("CEGUI/PushButton", "button", root);
        open();
        for (const char* name : {"bare", "pane", "slider", "coloured", "plain", "bar", "button"})
            global(name, root->getChild(name));
    }

    CEGUI::Window* bare = nullptr;
    CEGUI::Slider* slider = nullptr;
    CEGUI::Window* coloured = nullptr;
};

TEST_F(CEGUIWidgetScript, TheClassTablesHoldExactlyTheirNames)
{
    EXPECT_THAT(ScriptTest::BindingNames::checkFile(CEGUI_WIDGETS_NAMES_FILE), IsEmpty());
}

TEST_F(CEGUIWidgetScript, PanePositionsAreFractionsOfTheBarAndZeroWithoutOne)
{
    // Without bars the getters answer 0 and do not raise, unlike the calls that ask for the bar
    // itself.
    EXPECT_EQ(eval("bare:getHorizontalScrollPosition() .. ' ' .. bare:getVerticalScrollPosition()"), "0.0 0.0");
    EXPECT_EQ(eval("pane:getHorizontalScrollPosition()"), "0.5");
    EXPECT_EQ(eval("getmetatable(pane:getHorzScrollbar()) == CEGUIScrollbar"), "true");
    // The fraction 1 is the end of the range, which the bar reports in its own units as 100.
    run("pane:setHorizontalScrollPosition(1)");
    EXPECT_EQ(eval("pane:getHorzScrollbar():getScrollPosition() .. ' ' .. pane:getHorzScrollbar():getMaxScrollPosition()"),
              "100.0 100.0");
    // A component the pane lacks raises the library's message.
    EXPECT_EQ(failure("bare:getVertScrollbar()"),
              raisedBy("bare:getVertScrollbar()",
                       "The Element object referenced by '__auto_vscrollbar__' is not attached to Element at 'root/bare'."));
}

TEST_F(CEGUIWidgetScript, CaretAndSelectionAreKeptInsideTheText)
{
    run("coloured:setText('abc')");
    // The cases run in order on one box and build on each other: the fourth uses the ten
    // characters set by the third. There the start -1 ends up at the end of the text, 10, and the
    // pair is put in order as 4 and 10, while a caret index of -5 becomes 0. As a boolean the text
    // 'true' counts as false and the number 2 as true.
    struct Case
    {
        const char* call;
        const char* result;
    } cases[] = {
        {"coloured:setCaretIndex(-5) return coloured:getCaretIndex()", "0"},
        {"coloured:setCaretIndex(1000) return coloured:getCaretIndex()", "3"},
        {"coloured:setText('0123456789') coloured:setSelection(5, 2) "
         "return coloured:getSelectionStartIndex() .. ' ' .. coloured:getSelectionEndIndex()",
         "2 5"},
        {"coloured:setSelection(-1, 4) return coloured:getSelectionStartIndex() .. ' ' .. coloured:getSelectionEndIndex()",
         "4 10"},
        {"coloured:setReadOnly('true') return coloured:isReadOnly()", "false"},
        {"coloured:setReadOnly(2) return coloured:isReadOnly()", "true"},
        {"return math.type(coloured:getTextMatchState())", "float"},
        {"return math.type(coloured:getCaretIndex())", "integer"},
    };
    // eval takes an expression, so the statements are wrapped in a function that is called on the
    // spot.
    for (const Case& c : cases)
        EXPECT_EQ(eval(std::string("(function() ") + c.call + " end)()"), c.result) << c.call;
}

TEST_F(CEGUIWidgetScript, SelectedTextColoursNeedTheProperty)
{
    run("coloured:setSelectedTextColor({r = 1})");
    EXPECT_EQ(eval("coloured:getSelectedTextColor().r .. coloured:getSelectedTextColor().g .. coloured:getSelectedTextColor().b"),
              "1.00.00.0");
    // Without the property the setter adds none and the getter gives zeros. The button's image
    // getter below raises the library's error in the same situation.
    run("plain:setSelectedTextColor({r = 1})");
    EXPECT_FALSE(root->getChild("plain")->isPropertyPresent("SelectedTextColour"));
    EXPECT_EQ(eval("plain:getSelectedTextColor().r + plain:getSelectedTextColor().g + plain:getSelectedTextColor().b"),
              "0.0");
    EXPECT_EQ(failure("button:getNormalImage()"),
              raisedBy("button:getNormalImage()", "There is no Property named 'NormalImage' available in the set."));
}

TEST_F(CEGUIWidgetScript, SliderValuesAreClampedAndWholeWhereAsked)
{
    slider->setWholeNumbers(true);
    slider->setMaxValue(10);
    // With whole numbers on and a maximum of 10, 2.5 rounds up to 3, and 12 and -3 are brought to
    // the ends of the range.
    const std::pair<const char*, const char*> whole[] = {
        {"slider:setCurrentValue(2.5) return slider:getCurrentValue()", "3.0"},
        {"slider:setCurrentValue(12) return slider:getCurrentValue()", "10.0"},
        {"slider:setCurrentValue(-3) return slider:getCurrentValue()", "0.0"},
    };
    for (const auto& [call, result] : whole)
        EXPECT_EQ(eval(std::string("(function() ") + call + " end)()"), result) << call;
    // Whole numbers are switched off before fractional maxima are tried. 0.2 is taken as given,
    // while 0.001 is raised to the lowest maximum, 0.01.
    slider->setWholeNumbers(false);
    run("slider:setMaxValue(0.2)");
    EXPECT_FLOAT_EQ(slider->getMaxValue(), 0.2f);
    run("slider:setMaxValue(0.001)");
    EXPECT_FLOAT_EQ(slider->getMaxValue(), 0.01f);
    // The thumb wears its own class, and finds the button's and window's names by its chain.
    EXPECT_EQ(eval("getmetatable(slider:getThumb()) == CEGUIThumb"), "true");
    EXPECT_EQ(eval("tostring(slider:getThumb():isPushed()) .. ' ' .. slider:getThumb():getName()"), "false __auto_thumb__");
}

TEST_F(CEGUIWidgetScript, TheBarsConfigurationTakesNoNumbers)
{
    // Numbers and windows are both refused at the first argument, so a script cannot configure the
    // bar through this call with either.
    EXPECT_THAT(failure("bar:setConfig(1, 2, 3, 4, 5)"), StartsWith("\n no class at first argument."));
    EXPECT_THAT(failure("bar:setConfig(bar, bar, bar, bar, bar)"), StartsWith("\n no class at first argument."));
    EXPECT_EQ(eval("getmetatable(bar:getThumb()) == CEGUIThumb and getmetatable(bar:getIncreaseButton()) == CEGUIPushButton"),
              "true");
    // The page is larger than the document, so 50 - 80 gives a maximum of 0, not -30. The unit
    // position is then 0 as well, not the result of dividing by an empty range.
    run("bar:setDocumentSize(50) bar:setPageSize(80)");
    EXPECT_EQ(eval("bar:getMaxScrollPosition() .. ' ' .. bar:getUnitIntervalScrollPosition()"), "0.0 0.0");
}
}
