/*
 * Sets widget properties by name from strings, reads them back as strings and compares the lists
 * of names that each widget offers. Tables of cases run through expectCases, which applies its
 * rows in order to one widget, so a row can depend on the value left by the row before. ownNames
 * strips the base window's names from a widget's list, and expectUnknownNameKept checks what
 * happens to a name that no widget knows. The fixture registers the widget types before a test
 * makes its first window.
 */
#include "engine/guiwidget/GUIButton.h"
#include "engine/guiwidget/GUIProgressBar.h"
#include "engine/guiwidget/GUIRadioButton.h"
#include "engine/guiwidget/GUISlider.h"
#include "engine/guiwidget/GUIStaticText.h"
#include "tests/engine/guiwidget/GUIWidgetFixture.h"

#include <algorithm>

namespace
{
using namespace ZEPH;

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class GUIWidgetProperty : public GUIWidgetFixture
{
};

// A value set by name and read back as the widget prints it.
struct Case
{
    const char* name;
    const char* value;
    // Differs from value where the parser normalises or falls back: "yes" prints as "true", and an
    // unknown alignment prints as the default one.
    const char* printed;
};

// The widget is not reset between rows. A failed read ends this helper at that row, but not the
// test that called it.
void expectCases(GUIWindow& widget, std::initializer_list<Case> cases)
{
    for (const Case& each : cases)
    {
        SCOPED_TRACE(std::string(each.name) + " = " + each.value);
        // Known names return true even when the value does not parse, as with "Sideways" for an
        // alignment; only the printed text shows the fallback.
        EXPECT_TRUE(widget.SetProperty(each.name, each.value));
        GUIString printed;
        ASSERT_TRUE(widget.GetProperty(each.name, printed));
        EXPECT_EQ(std::string(printed.c_str()), each.printed);
    }
}

// The names after the base's, in order.
std::vector<std::string> ownNames(const GUIWindow& widget, const GUIWindow& plain)
{
    std::vector<GUIString> all;
    widget.GetPropertyList(all);
    std::vector<GUIString> base;
    plain.GetPropertyList(base);
    // This form of std::equal takes its length from base, so the widget's list must be at least as
    // long as the plain window's.
    EXPECT_TRUE(std::equal(base.begin(), base.end(), all.begin()));
    std::vector<std::string> own;
    // Starting at base.size() relies on the check above: the base names come first and in the same
    // order.
    for (std::size_t i = base.size(); i < all.size(); ++i)
        own.emplace_back(all[i].c_str());
    return own;
}

// SetProperty returns false for an unknown name and still stores the text, so a caller can't take
// false to mean that the value was dropped. A stored name has no type code, and a name that was
// never set can't be read.
void expectUnknownNameKept(GUIWindow& widget)
{
    EXPECT_FALSE(widget.SetProperty("NoSuchName", "kept"));
    GUIString value;
    EXPECT_TRUE(widget.GetProperty("NoSuchName", value));
    EXPECT_EQ(std::string(value.c_str()), "kept");
    EXPECT_FALSE(widget.GetProperty("NeverSet", value));
    std::int32_t code = -1;
    EXPECT_FALSE(widget.GetPropertyType("NoSuchName", code));
}

TEST_F(GUIWidgetProperty, TheButtonParsesAndPrintsItsOwnNames)
{
    auto* button = makeWidget<GUIButton>("button", "Button");
    // A colour or offset with too few numbers gives the default and not the earlier value: "1 1 1"
    // prints "0 0 0 1" although the first row had set another colour. An unknown wrapping type is
    // the exception and keeps what was there, so "Diagonal" prints "Vertical" only because its row
    // follows the "Vertical" one.
    expectCases(*button, {
        {"BtnTextColor", "0.5 0.25 1 1", "0.5 0.25 1 1"},
        {"BtnTextColor", "1 1 1", "0 0 0 1"},
        {"TextShadow", "yes", "true"},
        {"TextShadowColor", "1,0,0,1", "1 0 0 1"},
        {"TextBorder", "0", "false"},
        {"TextRenderOffset", "3 4", "3 4"},
        {"TextRenderOffset", "3", "0 0"},
        {"HexgonTopColor", "0 1 0 0.5", "0 1 0 0.5"},
        {"TextHorzAlignment", "Left", "Left"},
        {"TextHorzAlignment", "Sideways", "Centre"},
        {"TextVertAlignment", "Bottom", "Bottom"},
        {"TextVertAlignment", "Up", "Centre"},
        {"PushBrightnessEnable", "true", "true"},
        {"PushBrightness", "0.1 0.2 0.3 0", "0.1 0.2 0.3 0"},
        {"MirroredWrappingType", "Vertical", "Vertical"},
        {"MirroredWrappingType", "Diagonal", "Vertical"},
        {"MirroredWrappingType", "None", "None"},
    });
    // No expected code is -1, so a call that returned true without writing the code would still
    // fail.
    std::int32_t code = -1;
    EXPECT_TRUE(button->GetPropertyType("MirroredWrappingType", code));
    EXPECT_EQ(code, 14);
    EXPECT_TRUE(button->GetPropertyType("TextRenderOffset", code));
    EXPECT_EQ(code, 10);
    expectUnknownNameKept(*button);
}

// GetProperty answers for this name, but the name is missing from the property list and has no
// type code, so code that walks the list will not meet it.
TEST_F(GUIWidgetProperty, TheButtonsTextScaleIsReadableButNotSettableByName)
{
    auto* button = makeWidget<GUIButton>("button", "Button");
    button->SetTextScale(1.5f);
    GUIString value;
    ASSERT_TRUE(button->GetProperty("TextScale", value));
    EXPECT_EQ(std::string(value.c_str()), "1.5");
    std::int32_t code = -1;
    EXPECT_FALSE(button->GetPropertyType("TextScale", code));
    const std::vector<std::string> own = ownNames(*button, *make("plain"));
    EXPECT_EQ(std::count(own.begin(), own.end(), "TextScale"), 0);

    // By name it lands in the user properties, which the base answers first.
    EXPECT_FALSE(button->SetProperty("TextScale", "3"));
    // The text "3" never reaches the button's own scale, which keeps the 1.5 given through the
    // setter.
    EXPECT_FLOAT_EQ(button->GetTextScale(), 1.5f);
}

// The order is part of the check, since the vectors are compared element by element. A name added
// in the middle of a widget's list fails here just as a missing one does.
TEST_F(GUIWidgetProperty, TheWidgetsListTheirOwnNamesInOrderAfterTheBase)
{
    GUIWindow* plain = make("plain");
    const std::vector<std::string> button = ownNames(*make("button", "Button"), *plain);
    EXPECT_EQ(button, (std::vector<std::string>{
                          "BtnTextColor", "NormalImage", "PushedImage", "TextShadow", "TextShadowColor", "TextBorder",
                          "TextBorderColor", "TextRenderOffset", "HexgonTopImage", "HexgonTopColor", "HexgonSideImage",
                          "HexgonSideColor", "HexgonOverlayerImage", "HexgonOverlayerColor", "TextHorzAlignment",
                          "TextVertAlignment", "PushBrightnessEnable", "PushBrightness", "MirroredWrappingType"}));
    // Extends a copy of the button's list: the radio button lists all the button's names first and
    // its own after them. The check box adds none.
    std::vector<std::string> radio = button;
    radio.push_back("RadioGroup");
    EXPECT_EQ(ownNames(*make("radio", "RadioButton"), *plain), radio);
    EXPECT_EQ(ownNames(*make("check", "CheckBox"), *plain), button);
    EXPECT_EQ(ownNames(*make("text", "StaticText"), *plain),
              (std::vector<std::string>{"TextColor", "TextHorzAlignment", "TextVertAlignment", "TextWordWrap",
                                        "TextBreakWord", "TextSelfAdaptHigh", "TextShadow", "TextShadowColor",
                                        "TextBorder", "TextBorderColor", "AllShowOneLine", "TextScale",
                                        "TextCharaterRotation", "TextLineExtraSpace"}));
    const std::vector<std::string> bar{"Progress", "ProgressBackImage", "ProgressImage", "ProgressHeaderImage",
                                       "ProgressVetical", "ProgressDirectionReverse"};
    EXPECT_EQ(ownNames(*make("bar", "ProgressBar"), *plain), bar);
    // Likewise, the slider's list is the bar's with one name at the end.
    std::vector<std::string> slider = bar;
    slider.push_back("QuickSlide");
    EXPECT_EQ(ownNames(*make("slider", "Slider"), *plain), slider);
}

// The fallbacks differ from the button's: an unknown alignment becomes "Left" or "Top" here, where
// the button falls back to "Centre" for both.
TEST_F(GUIWidgetProperty, TheStaticTextParsesAndPrintsItsOwnNames)
{
    auto* text = makeWidget<GUIStaticText>("text", "StaticText");
    expectCases(*text, {
        {"TextColor", "0 0.5 1 0.25", "0 0.5 1 0.25"},
        {"TextColor", "0 0.5", "0 0 0 1"},
        {"TextHorzAlignment", "Right", "Right"},
        {"TextHorzAlignment", "Sideways", "Left"},
        {"TextVertAlignment", "Centre", "Centre"},
        {"TextVertAlignment", "Up", "Top"},
        {"TextShadow", "true", "true"},
        {"TextBorderColor", "1 0 1 1", "1 0 1 1"},
        {"TextScale", "0.75", "0.75"},
        {"TextCharaterRotation", "1", "true"},
        {"TextLineExtraSpace", "2.5", "2.5"},
        {"TextBreakWord", "true", "true"},
    });
    // The last colour row had only two numbers, so the member itself, and not just its printed
    // form, must now be the default opaque black.
    EXPECT_EQ(text->GetWindowTextColor(), Color(0, 0, 0, 1));
    std::int32_t code = -1;
    // Being listed and settable does not imply a type code: this name has none, while TextScale,
    // which has none on the button, has one here.
    EXPECT_FALSE(text->GetPropertyType("TextLineExtraSpace", code));
    EXPECT_TRUE(text->GetPropertyType("TextScale", code));
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(text->GetPropertyType("TextVertAlignment", code));
    EXPECT_EQ(code, 6);
    expectUnknownNameKept(*text);
}

// The two answers come from different state: the property reads false while the one-line fit is
// already on.
TEST_F(GUIWidgetProperty, AFreshStaticTextFitsOneLineWithoutShowingOneLine)
{
    auto* text = makeWidget<GUIStaticText>("text", "StaticText");
    EXPECT_EQ(std::string(text->GetPropertyString("AllShowOneLine").c_str()), "false");
    EXPECT_TRUE(text->IsOneLineFit());
}

TEST_F(GUIWidgetProperty, TheBarTheSliderAndTheRadioButtonParseAndPrintTheirOwnNames)
{
    auto* bar = makeWidget<GUIProgressBar>("bar", "ProgressBar");
    // Too high a progress is clamped, 1.7 to 1, but a negative one is not clamped to 0: after
    // "-0.2" the bar still reads the 1 left by the row before.
    expectCases(*bar, {
        {"Progress", "0.5", "0.5"},
        {"Progress", "1.7", "1"},
        {"Progress", "-0.2", "1"},
        {"ProgressVetical", "true", "true"},
        {"ProgressDirectionReverse", "yes", "true"},
    });
    expectUnknownNameKept(*bar);

    auto* slider = makeWidget<GUISlider>("slider", "Slider");
    expectCases(*slider, {{"QuickSlide", "true", "true"}, {"Progress", "0.25", "0.25"}});
    std::int32_t code = -1;
    EXPECT_TRUE(slider->GetPropertyType("QuickSlide", code));
    EXPECT_EQ(code, 0);
    // The slider also gives type codes for names that come from the bar.
    EXPECT_TRUE(slider->GetPropertyType("ProgressImage", code));
    EXPECT_EQ(code, 8);

    // The group is set by SetGroupID: the property is accepted and changes nothing.
    auto* radio = makeWidget<GUIRadioButton>("radio", "RadioButton");
    radio->SetGroupID(3);
    expectCases(*radio, {{"RadioGroup", "7", "3"}, {"TextHorzAlignment", "Right", "Right"}});
    EXPECT_TRUE(radio->GetPropertyType("RadioGroup", code));
    EXPECT_EQ(code, 2);
}
}
