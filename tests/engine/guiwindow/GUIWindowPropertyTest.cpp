/*
 * Sets window properties from text and checks the text read back, the type code and whether the
 * export writes them. A table covers the base properties, well-formed values and malformed ones
 * alike. The tests after it cover the order of the property list, names the window does not know,
 * and values that do more than store themselves, such as a level that reorders siblings. The last
 * one runs the text setters one after another and compares the running byte count with a full
 * recount.
 */
#include "GUIWindowFixture.h"

#include "engine/guirender/GUIMaterialType.h"

#include "rapidjson/document.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace ZEPH;

namespace
{
class GUIWindowProperty : public GUIWindowFixture
{
protected:
    // The names of the properties the window's record holds.
    static std::vector<std::string> exportedNames(const GUIWindow& window)
    {
        rapidjson::Document document(rapidjson::kObjectType);
        // A record apart from the document. The names are copied into strings because both are
        // gone when the function returns.
        rapidjson::Value record(rapidjson::kObjectType);
        window.ExportJSONData(document, record);
        std::vector<std::string> names;
        for (const rapidjson::Value& each : record["Property"].GetArray())
            names.emplace_back(each["Name"].GetString());
        return names;
    }
    static bool holds(const std::vector<std::string>& names, const std::string& name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

// Marks properties without a type code. It is also the value the test puts in before asking, so a
// code left untouched compares equal to it.
constexpr int NoType = -1;

// One value written and what must come of it. Text that cannot be read is no error but falls back:
// "ten" gives level 0, a colour of three numbers gives "0 0 0 1", and an area that breaks off
// keeps its first edge and gets zeros for the rest.
struct Case
{
    const char* name;
    const char* written;
    // The window's own spelling, not the one written: commas in a colour become spaces, "yes"
    // becomes "true" and 0.0000001 becomes "1e-07".
    const char* readBack;
    int typeCode;
    // False where the value read back equals the default, as with "Middle", which ends as "Left".
    // Also false for WindowName, which the record holds as its Name, and for X, Y, Width and
    // Hight, which have no type code.
    bool exported;
};

// Every base property: set from a text, read back in the window's own form.
const Case kCases[] = {
    {"WindowName", "renamed", "renamed", 3, false},
    {"Material", "CullNoneGray", "CullNoneGray", 13, true},
    {"Material", "MaskCullNone", "MaskCullNone", 13, true},
    {"MaskTexture", "mask.png", "mask.png", 3, true},
    {"DrawColor", "0.5,0.25 1 1", "0.5 0.25 1 1", 4, true},
    {"DrawColor", "1 1 1", "0 0 0 1", 4, true},
    {"Enabled", "FALSE", "false", 0, true},
    {"Area", " { { 0.5 , 10 } , {0,20},{1,-5},{0,40}}", "{{0.5,10},{0,20},{1,-5},{0,40}}", 5, true},
    {"Area", "{{0.5,10}", "{{0.5,10},{0,0},{0,0},{0,0}}", 5, true},
    {"X", "{0.25, 3}", "{0.25,3}", NoType, false},
    {"Y", "{ 0, 7 }", "{0,7}", NoType, false},
    {"Width", "{0,30}", "{0,30}", NoType, false},
    {"Hight", "{0.5,12}", "{0.5,12}", NoType, false},
    {"Hight", "twelve", "{0,0}", NoType, false},
    {"VerticalAlignment", "Centre", "Centre", 6, true},
    {"VerticalAlignment", "Bottom", "Bottom", 6, true},
    {"HorizontalAlignment", "Right", "Right", 7, true},
    {"HorizontalAlignment", "Middle", "Left", 7, false},
    {"Text", "h\xC3\xA9llo \"you\"", "h\xC3\xA9llo \"you\"", 3, true},
    {"Font", "HT20", "HT20", 9, true},
    {"MinFont", "HT12", "HT12", 9, true},
    {"AutoShrinkFont", "true", "true", 0, true},
    {"Touchable", "no", "false", 0, true},
    {"Visible", "0", "false", 0, true},
    {"AutoSize", "1", "true", 0, true},
    {"Level", "10", "10", 2, true},
    {"Level", "ten", "0", 2, true},
    {"AlwaysOnTop", "yes", "true", 0, true},
    {"BackgroundColor", "0 0 1 0.5", "0 0 1 0.5", 4, true},
    {"Alpha", "0.5", "0.5", 1, true},
    {"ClipChild", "true", "true", 0, true},
    {"Rotate", "3.14159265", "3.14159", 1, true},
    {"RotateY", "0.0000001", "1e-07", 1, true},
    {"RotateX", "abc", "0", 1, false},
    {"MultiClick", "true", "true", 0, true},
    {"StretchType", "NineGrid", "NineGrid", 11, true},
    {"StretchType", "LeftRight", "LeftRight", 11, true},
    {"StretchOffset", "1,2,3,4", "1 2 3 4", 12, true},
    {"StretchOffset", "1 2", "0 0 0 0", 12, false},
    {"WndOpenSound", "7", "7", 3, true},
    {"WndCloseSound", "x", "0", 3, false},
    {"EnableTextColorRect", "true", "true", 0, true},
    {"TextColorLeftTop", "1 0 0 1", "1 0 0 1", 4, true},
    {"TextColorRightTop", "0 1 0 1", "0 1 0 1", 4, true},
    {"TextColorLeftBottom", "0 0 1 1", "0 0 1 1", 4, true},
    {"TextColorRightBottom", "0,0,0,0", "0 0 0 0", 4, true},
    {"EffectFileName", "glow.effect", "glow.effect", 3, true},
    {"EffectRotate", "90", "90", 1, true},
    {"EffectScale", "2, 3", "2 3", 10, true},
    {"EffectScale", "2", "0 0", 10, true},
    {"EffectOffset", "1 2 3", "1 2 3", 16, true},
    {"OutputLuaVariable", "true", "true", 0, true},
    {"OutputLuaEvent", "onClick", "onClick", 15, true},
    {"MiddleLayoutChild", "true", "true", 0, true},
    {"EnableLongTouch", "true", "true", 0, true},
    {"MaxWidth", "300", "300", 2, true},
    {"MinWidth", "20", "20", 2, true},
    {"MaxHeight", "200", "200", 2, true},
    {"MinHeight", "-4", "-4", 2, true},
    {"SoundName", "3", "3", 3, true},
    {"enableSilpOutOfBounds", "true", "true", 0, true},
};
}

TEST_F(GUIWindowProperty, EachBasePropertyReadsBackInItsTextFormWithItsTypeCode)
{
    GUIWindow* parent = make("parent");
    parent->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 200), UDim(0, 100));
    for (const Case& each : kCases)
    {
        SCOPED_TRACE(std::string(each.name) + " = " + each.written);
        // A new window for each case; otherwise values set by earlier cases would show up in the
        // export.
        GUIWindow* window = makeChild(parent, "window", 0, 0, 0, 0);
        // True means that the name is known, not that the text could be read: a level of "ten"
        // succeeds too.
        EXPECT_TRUE(window->SetProperty(each.name, each.written));
        GUIString value;
        ASSERT_TRUE(window->GetProperty(each.name, value));
        EXPECT_EQ(std::string(value.c_str()), each.readBack);
        std::int32_t code = NoType;
        EXPECT_EQ(window->GetPropertyType(each.name, code), each.typeCode != NoType);
        // Also checks the cases without a code, where the variable must still hold NoType.
        EXPECT_EQ(code, each.typeCode);
        EXPECT_EQ(holds(exportedNames(*window), each.name), each.exported);
        m_pManager->DestroyGUIWindow(window);
    }
}

TEST_F(GUIWindowProperty, TheListHoldsTheBasePropertiesInOrderAfterTheGivenNames)
{
    GUIWindow* window = make("fresh");
    const std::map<String, String> all = window->GetAllProperties();
    // 48 is the 47 different names in kCases that have a type code plus WindowType; counting X, Y,
    // Width and Hight as well would give 52.
    EXPECT_EQ(all.size(), 48u);
    EXPECT_EQ(all.at("WindowType"), "DefaultWindow");
    EXPECT_EQ(all.at("WindowName"), "fresh");
    // The other values are the window manager's defaults (GUIWindowLayout's export test).
    EXPECT_EQ(all.at("enableSilpOutOfBounds"), "false");
    // Can be read by its name although it has no type code.
    EXPECT_EQ(window->GetPropertyString("X"), "{0,0}");

    // One name the window knows and one it does not, to show that the list is added to and not
    // replaced.
    std::vector<GUIString> names{"Visible", "Custom"};
    window->GetPropertyList(names);
    // The 2 given names and the 48 base ones, less Visible, which is already there and is not
    // added again.
    ASSERT_EQ(names.size(), 49u);
    EXPECT_EQ(names[0], "Visible");
    EXPECT_EQ(names[1], "Custom");
    EXPECT_EQ(names[2], "WindowType");
    EXPECT_EQ(names[3], "WindowName");
    EXPECT_EQ(names[4], "Enabled");
    EXPECT_EQ(names.back(), "enableSilpOutOfBounds");
}

TEST_F(GUIWindowProperty, LevelResortsTheParentsDrawList)
{
    GUIWindow* parent = make("parent");
    GUIWindow* a = makeChild(parent, "a", 0, 0, 10, 10);
    GUIWindow* b = makeChild(parent, "b", 0, 0, 10, 10);
    GUIWindow* c = makeChild(parent, "c", 0, 0, 10, 10);
    // At equal levels the windows stand in the order they were added.
    ASSERT_EQ(parent->GetDrawList(), (GUIWindow::WindowList{a, b, c}));
    EXPECT_TRUE(a->SetProperty("Level", "10"));
    // Level 10 sorts a behind its siblings, which keep their order between themselves.
    EXPECT_EQ(parent->GetDrawList(), (GUIWindow::WindowList{b, c, a}));
    EXPECT_EQ(a->GetPropertyString("Level"), "10");
}

TEST_F(GUIWindowProperty, AnUnknownNameBecomesAnUntypedUserPropertyThatIsNotExported)
{
    GUIWindow* window = make("window");
    // The text form answers "nil" for a name never set, while GetProperty below returns false and
    // leaves the caller's value alone.
    EXPECT_EQ(window->GetPropertyString("Sparkle"), "nil");
    GUIString untouched("kept");
    EXPECT_FALSE(window->GetProperty("Sparkle", untouched));
    EXPECT_EQ(untouched, "kept");

    // False says that this is no base property; the value is stored all the same, and a second set
    // replaces it.
    EXPECT_FALSE(window->SetProperty("Sparkle", "lots"));
    EXPECT_EQ(window->GetPropertyString("Sparkle"), "lots");
    EXPECT_FALSE(window->SetProperty("Sparkle", "more"));
    EXPECT_EQ(window->GetPropertyString("Sparkle"), "more");
    // An arbitrary start value that shows the code is not written to when there is no type.
    std::int32_t code = 77;
    EXPECT_FALSE(window->GetPropertyType("Sparkle", code));
    EXPECT_EQ(code, 77);
    EXPECT_FALSE(holds(exportedNames(*window), "Sparkle"));
    EXPECT_EQ(window->GetAllProperties().count("Sparkle"), 0u);

    // A widget's property on a plain window is kept the same way.
    EXPECT_FALSE(window->SetProperty("TextColor", "1 0 0 1"));
    EXPECT_EQ(window->GetPropertyString("TextColor"), "1 0 0 1");
    // Setting by id finds no such property on a plain window either.
    EXPECT_FALSE(window->SetPropertyById(GUIWindowPropertyEnum::TextColor, "1 0 0 1"));
}

TEST_F(GUIWindowProperty, WindowTypeRenamesTheWindowAndKeepsItsType)
{
    GUIWindow* window = make("window");
    EXPECT_TRUE(window->SetProperty("WindowType", "Button"));
    // The value goes to the name; the type was fixed when the window was made, and reading
    // WindowType still gives that.
    EXPECT_EQ(window->GetName(), "Button");
    EXPECT_EQ(window->GetPropertyString("WindowType"), "DefaultWindow");
    EXPECT_STREQ(window->GetType().name, "DefaultWindow");
}

TEST_F(GUIWindowProperty, EffectFileNamesOfSevenCharactersOrFewerAreIgnored)
{
    GUIWindow* window = make("window");
    // Eight characters, the shortest length accepted; "glow.fx" has seven.
    EXPECT_TRUE(window->SetProperty("EffectFileName", "spark.fx"));
    EXPECT_EQ(window->GetEffectName(), "spark.fx");
    EXPECT_TRUE(window->SetProperty("EffectFileName", "glow.fx"));
    // Ignored like the other short names, though the call returns true, so an effect name cannot
    // be cleared this way.
    EXPECT_TRUE(window->SetProperty("EffectFileName", ""));
    EXPECT_EQ(window->GetPropertyString("EffectFileName"), "spark.fx");
}

TEST_F(GUIWindowProperty, UnknownStretchTypesAndMaterialsAreAcceptedWithoutEffectOrWithNoMaterial)
{
    GUIWindow* window = make("window");
    EXPECT_TRUE(window->SetProperty("StretchType", "TopBottom"));
    EXPECT_TRUE(window->SetProperty("StretchType", "Diagonal"));
    // An unknown stretch type leaves the last good one standing, unlike an unknown material below,
    // which takes the material away.
    EXPECT_EQ(window->GetPropertyString("StretchType"), "TopBottom");

    EXPECT_EQ(window->GetMaterialId(), GUIMaterial_CullBack);
    EXPECT_TRUE(window->SetProperty("Material", "Mask"));
    EXPECT_EQ(window->GetMaterialId(), GUIMaterial_Mask);
    EXPECT_EQ(window->GetRenderMaterial(), GUIRenderManager::Instance()->GetMaterial(GUIMaterial_Mask));
    EXPECT_TRUE(window->SetProperty("Material", "Velvet"));
    // The id -1 goes with a null render material and an empty property text, so code that draws
    // the window must expect no material.
    EXPECT_EQ(window->GetMaterialId(), -1);
    EXPECT_EQ(window->GetRenderMaterial().get(), nullptr);
    EXPECT_EQ(window->GetPropertyString("Material"), "");
}

// The running count a script's text charge reads stays what the window's texts add up to, through
// every setter of them, the program's own as well as those scripts reach.
TEST_F(GUIWindowProperty, TheHeldTextCountFollowsEverySetterOfTheWindowsTexts)
{
    GUIWindow* window = make("window");
    GUIWindow* source = make("source");
    // Gives Clone, the last setter in the table, a text to bring in over the window's own.
    source->SetText("a source's text");
    source->SetProperty("Sparkle", "from the source");
    // Each entry changes the one shared window, so texts left by earlier setters stay in the count
    // while later ones run. The ".effect" ending makes most effect names long enough to be taken;
    // with an empty text it is just seven characters, which EffectFileName ignores, so a refused
    // set must leave the count right too.
    const std::pair<const char*, std::function<void(const GUIString&)>> setters[] = {
        {"SetName", [&](const GUIString& text) { window->SetName(text); }},
        {"SetText", [&](const GUIString& text) { window->SetText(text); }},
        {"ReplaceTextQuietly", [&](const GUIString& text) { window->ReplaceTextQuietly(text); }},
        {"SetTextWithJump", [&](const GUIString& text) { window->SetTextWithJump(text + "12", false, 4, 10); }},
        {"setStringUserData", [&](const GUIString& text) { window->setStringUserData(text); }},
        {"setMaskTextureName", [&](const GUIString& text) { window->setMaskTextureName(text); }},
        {"PlayEffect1", [&](const GUIString& text) { window->PlayEffect1(text + ".effect"); }},
        {"WindowName", [&](const GUIString& text) { window->SetProperty("WindowName", text); }},
        {"Text", [&](const GUIString& text) { window->SetProperty("Text", text); }},
        {"Font", [&](const GUIString& text) { window->SetProperty("Font", text); }},
        {"MinFont", [&](const GUIString& text) { window->SetProperty("MinFont", text); }},
        {"OutputLuaEvent", [&](const GUIString& text) { window->SetProperty("OutputLuaEvent", text); }},
        {"MaskTexture", [&](const GUIString& text) { window->SetProperty("MaskTexture", text); }},
        {"EffectFileName", [&](const GUIString& text) { window->SetProperty("EffectFileName", text + ".effect"); }},
        {"a user property's value", [&](const GUIString& text) { window->SetProperty("Sparkle", text); }},
        {"a user property's name", [&](const GUIString& text) { window->SetProperty(text, "lots"); }},
        {"insertShaderParam1f", [&](const GUIString& text) { window->insertShaderParam1f(text.c_str(), 0.5f); }},
        {"insertShaderParam4f",
         [&](const GUIString& text) { window->insertShaderParam4f(text.c_str(), Vector4(1, 2, 3, 4)); }},
        {"Clone", [&](const GUIString&) { window->Clone("copy_", *source); }},
    };
    // The texts go from long to short to empty and back, so the count has to fall as well as rise,
    // and each set replaces what the one before left.
    for (const auto& [name, set] : setters)
        for (const GUIString text : {"a longer text than the one before", "short", "", "short"})
        {
            set(text);
            // The first is the count kept up by the setters, the second adds the texts up afresh.
            // A setter that changes a text without adjusting the count makes the two differ from
            // there on, and the message names the first entry where that shows.
            EXPECT_EQ(window->HeldTextBytes(), window->CountHeldTextBytes()) << name << " \"" << text.c_str() << '"';
        }
}
