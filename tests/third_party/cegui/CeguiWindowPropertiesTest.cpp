/*
 * Exercises window, element and font manager properties of CEGUI against a live System that draws
 * through the Null renderer, so no display is needed. The fixture builds a temporary font folder,
 * starts the System over it and tears both down again around each test. The tests mostly set a
 * value by its property text, then read it back by getter, by text or by the order of the
 * children. Failures that CEGUI only reports in its log are checked through a logger that keeps
 * the lines. Windows and fonts belong to CEGUI's managers, so the tests hold plain pointers that
 * are good only until the matching destroy call or TearDown.
 */
#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/Font.h>
#include <CEGUI/FontManager.h>
#include <CEGUI/ImageCodec.h>
#include <CEGUI/Logger.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <CEGUI/System.h>
#include <CEGUI/TplWindowFactory.h>
#include <CEGUI/WindowFactoryManager.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/XMLParserModules/Expat/XMLParser.h>

#include "tests/support/StaleTempFolders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Keeps log messages in memory. A CEGUI Logger is a singleton that registers itself when
// constructed, so creating this one before the System makes it the logger in use.
class LineLogger : public CEGUI::Logger
{
public:
    // The level is ignored, so a message is kept whatever its importance.
    void logEvent(const CEGUI::String& message, CEGUI::LoggingLevel) override { lines.push_back(message.c_str()); }
    void setLogFilename(const CEGUI::String&, bool) override {}
    // Counts whole-line matches only. A message with one extra word or character does not count,
    // so the tests must quote the logged text exactly.
    int count(const std::string& line) const
    {
        int n = 0;
        for (const std::string& each : lines)
            n += each == line ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;
};

// An image codec that decodes nothing. Handing it to System::create keeps CEGUI from loading a
// codec module of its own; the null result means no image file can become a texture here.
class NoPictures : public CEGUI::ImageCodec
{
public:
    NoPictures() : CEGUI::ImageCodec("no pictures") {}
    CEGUI::Texture* load(const CEGUI::RawDataContainer&, CEGUI::Texture*) override { return nullptr; }
};

// A window that counts the calls of its touch-through operations.
class CountingWindow : public CEGUI::Window
{
public:
    // TplWindowFactory reads this static member to learn the type name it registers, so it must
    // keep this name and match the string given to createWindow.
    static const CEGUI::String WidgetTypeName;
    CountingWindow(const CEGUI::String& type, const CEGUI::String& name) : Window(type, name) {}
    int modeChanges = 0;
    int alphaChanges = 0;

protected:
    // These overrides replace the base handlers and only count, so a test can tell which property
    // names reach them.
    void onWindowTouchThroughModeChanged() override { ++modeChanges; }
    void onWindowTouchThroughAlphaChanged() override { ++alphaChanges; }
};
const CEGUI::String CountingWindow::WidgetTypeName("CountingWindow");

// Copies the property's text into a std::string while the temporary from getProperty is still
// alive, so the tests compare characters and not pointers.
std::string text(const CEGUI::Window* window, const char* property)
{
    return window->getProperty(property).c_str();
}

// A system on the Null renderer whose fonts' group is a fixture folder holding DejaVu Sans and
// two ".font" files over it.
class WindowPropertiesTest : public ::testing::Test
{
protected:
    // Order matters: the font files and the logger come before System::create, and the factory is
    // added after it because the WindowFactoryManager singleton exists only once the System does.
    void SetUp() override
    {
        // Some tests provoke failures on purpose, such as a missing or broken font; this keeps
        // CEGUI's exceptions from printing to stderr.
        CEGUI::Exception::setStdErrEnabled(false);
        m_folder = TestSupport::makeTempFolder("ceguiwin-").string();
        std::ifstream ttf(PELORIN_TEST_FONT, std::ios::binary);
        // The unnamed stream closes at the end of the statement, so the copy is complete on disk
        // before a font is loaded from it.
        std::ofstream(m_folder + "/DejaVuSans.ttf", std::ios::binary) << ttf.rdbuf();
        writeFont("DroidSans-8", 8);
        writeFont("DroidSans-12", 12);
        // Must precede System::create, which makes a default logger when none exists.
        m_logger = new LineLogger();
        m_renderer = &CEGUI::NullRenderer::create();
        CEGUI::System::create(*m_renderer, &m_provider, &m_parser, &m_codec);
        m_provider.setResourceGroupDirectory("fonts", (m_folder + "/").c_str());
        // Font files are named without a resource group, so lookups by name go to this one and
        // thus to the temporary folder.
        CEGUI::Font::setDefaultResourceGroup("fonts");
        CEGUI::WindowFactoryManager::addFactory<CEGUI::TplWindowFactory<CountingWindow>>();
    }

    void TearDown() override
    {
        // The System goes first because it still uses the renderer and the logger while shutting
        // down. The provider, parser and codec are members of the fixture and outlive this call.
        CEGUI::System::destroy();
        CEGUI::NullRenderer::destroy(*m_renderer);
        delete m_logger;
        std::system(("rm -rf '" + m_folder + "'").c_str());
    }

    // The file's base name and the font's declared name are the same, which lets a font be found
    // on disk by its name. The size is passed apart from the name, so a test can write a valid
    // font under a name that has no usable size. With autoScaled off, the display size does not
    // change it.
    void writeFont(const std::string& name, int size)
    {
        std::ofstream(m_folder + "/" + name + ".font")
            << "<?xml version=\"1.0\" ?><Font version=\"3\" name=\"" << name
            << "\" filename=\"DejaVuSans.ttf\" type=\"FreeType\" size=\"" << size
            << "\" nativeHorzRes=\"1280\" nativeVertRes=\"720\" autoScaled=\"false\"/>";
    }

    // Returns a window without a parent. The caller must destroy it, or attach it to a window that
    // is destroyed later. The level is set explicitly, so siblings made without one start out
    // equal.
    CEGUI::Window* create(const char* name, float level = 50.0f)
    {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", name);
        window->setLevel(level);
        return window;
    }

    // The children of parent from back to front, by their sibling order.
    static std::string drawOrder(const CEGUI::Window* parent)
    {
        // One slot per child, filled by sibling order, which counts from 1 at the back. With c at
        // 1, a at 2 and b at 3 the result is "cab". An order outside 1 to the child count makes
        // at() throw, and two children sharing an order leave a slot empty, so both show up as
        // failures.
        std::vector<std::string> names(parent->getChildCount());
        for (size_t i = 0; i < parent->getChildCount(); ++i)
        {
            const CEGUI::Window* child = parent->getChildAtIdx(i);
            names.at(child->getSiblingOrder() - 1) = child->getName().c_str();
        }
        std::string joined;
        for (const std::string& name : names)
            joined += name;
        return joined;
    }

    std::string m_folder;
    LineLogger* m_logger = nullptr;
    CEGUI::NullRenderer* m_renderer = nullptr;
    // The System is given pointers to these three objects but does not own them, so they must stay
    // alive until System::destroy has returned.
    CEGUI::DefaultResourceProvider m_provider;
    CEGUI::ExpatParser m_parser;
    NoPictures m_codec;
};

// Starts from 120 by 40. Constraint 1 copies the width to the height, 2 copies the height to the
// width, and 0 and 3 leave both alone. With a maximum height of 50, the 40 passes the limit first
// and is then replaced by 120.
TEST_F(WindowPropertiesTest, SizeConstraintSquaresTheCalculatedSize)
{
    struct Case
    {
        const char* constraint;
        float maxHeight;  // 0: none
        float width;
        float height;
    };
    // The copy comes after the limits, so it may pass the maximum.
    const Case cases[] = {{"1", 0, 120, 120}, {"2", 0, 40, 40}, {"3", 0, 120, 40},
                          {"0", 0, 120, 40}, {"1", 50, 120, 120}};
    CEGUI::Window* window = create("w");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.constraint) + " max " + std::to_string(c.maxHeight));
        // In CEGUI a zero maximum means no limit, so the width is never limited here. One window
        // serves all cases, so the maximum, the constraint and the size are set again on each
        // pass.
        window->setMaxSize(CEGUI::USize(CEGUI::UDim(0, 0), CEGUI::UDim(0, c.maxHeight)));
        window->setProperty("SizeConstraint", c.constraint);
        window->setSize(CEGUI::USize(CEGUI::UDim(0, 120), CEGUI::UDim(0, 40)));
        EXPECT_FLOAT_EQ(window->getPixelSize().d_width, c.width);
        EXPECT_FLOAT_EQ(window->getPixelSize().d_height, c.height);
    }
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
}

TEST_F(WindowPropertiesTest, PivotIsAFractionOfThePixelSize)
{
    CEGUI::Window* window = create("w");
    window->setSize(CEGUI::USize(CEGUI::UDim(0, 200), CEGUI::UDim(0, 100)));
    int rotated = 0;
    window->subscribeEvent(CEGUI::Element::EventRotated, [&rotated](const CEGUI::EventArgs&) {
        ++rotated;
        return true;
    });
    // The pivot starts at half of each side: 0.5 of 200 and 0.5 of 100.
    EXPECT_EQ(window->getPivotPixels(), CEGUI::Vector2f(100, 50));
    window->setProperty("PivotX", "0.25");
    window->setProperty("PivotY", "1.5");
    // 0.25 of 200 is 50 and 1.5 of 100 is 150: a fraction above 1 is kept, which puts the pivot
    // outside the window.
    EXPECT_EQ(window->getPivotPixels(), CEGUI::Vector2f(50, 150));
    EXPECT_EQ(rotated, 2);
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
}

// The strings from drawOrder read from back to front, so the last letter is the front-most child.
// Each step builds on the order left by the one before, so a step cannot be moved or dropped
// alone.
TEST_F(WindowPropertiesTest, LevelsOrderSiblingsLowerInFront)
{
    CEGUI::Window* parent = create("P");
    CEGUI::Window* a = create("a");
    CEGUI::Window* b = create("b");
    parent->addChild(a);
    parent->addChild(b);
    EXPECT_EQ(drawOrder(parent), "ab") << "equal levels: the later in front";
    CEGUI::Window* c = create("c", 60);
    parent->addChild(c);
    EXPECT_EQ(drawOrder(parent), "cab") << "a higher level goes behind";
    CEGUI::Window* d = create("d", 40);
    parent->addChild(d);
    EXPECT_EQ(drawOrder(parent), "cabd") << "a lower level goes in front";
    CEGUI::Window* top = create("t", 90);
    top->setAlwaysOnTop(true);
    parent->addChild(top);
    // Level 10 is the lowest so far, yet the new child lands behind t, whose level is 90: the
    // always-on-top group is settled before levels are compared.
    CEGUI::Window* e = create("e", 10);
    parent->addChild(e);
    EXPECT_EQ(drawOrder(parent), "cabdet") << "always on top stays in front";
    c->setProperty("Level", "70");
    EXPECT_EQ(drawOrder(parent), "cabdet") << "raising the back-most keeps it back-most";
    // The lower-case name sets the same level. At 5, c passes e at 10 but still stops behind t.
    c->setProperty("level", "5");
    EXPECT_EQ(drawOrder(parent), "abdect");
    // a has level 50, so it moves only in front of b, its equal, and stays behind d at 40.
    a->moveToFront();
    EXPECT_EQ(drawOrder(parent), "badect") << "brought to front by the level rule";
    e->moveToBack();
    EXPECT_EQ(drawOrder(parent), "ebadct") << "to the back ignores the level";

    CEGUI::Window* alone = create("alone");
    alone->setLevel(20);
    EXPECT_EQ(text(alone, "Level"), "20");
    CEGUI::WindowManager::getSingleton().destroyWindow(alone);
    // Destroying a parent also destroys its attached children, so they need no call of their own.
    CEGUI::WindowManager::getSingleton().destroyWindow(parent);
}

// Positions count from 1 at the back. A request below the range goes to the back and one above it
// to the front, so 0 gives the same result as 1 and 99 the same as 3.
TEST_F(WindowPropertiesTest, SiblingOrderIsTheDrawPosition)
{
    CEGUI::Window* parent = create("P");
    CEGUI::Window* a = create("a");
    CEGUI::Window* b = create("b");
    CEGUI::Window* c = create("c");
    for (CEGUI::Window* child : {a, b, c})
        parent->addChild(child);
    EXPECT_EQ(text(c, "SiblingOrder"), "3");
    c->setProperty("SiblingOrder", "0");
    EXPECT_EQ(drawOrder(parent), "cab");
    c->setProperty("SiblingOrder", "99");
    EXPECT_EQ(drawOrder(parent), "abc");
    c->setProperty("SiblingOrder", "1");
    EXPECT_EQ(drawOrder(parent), "cab");
    // The number is the place the child ends up in: from "cab", moving c to 2 gives "acb".
    c->setProperty("SiblingOrder", "2");
    EXPECT_EQ(drawOrder(parent), "acb");
    CEGUI::Window* alone = create("alone");
    // A window without a parent has no position: it reads -1, and a write is dropped, not
    // remembered for later.
    EXPECT_EQ(text(alone, "SiblingOrder"), "-1");
    alone->setProperty("SiblingOrder", "2");
    EXPECT_EQ(text(alone, "SiblingOrder"), "-1");
    CEGUI::WindowManager::getSingleton().destroyWindow(alone);
    CEGUI::WindowManager::getSingleton().destroyWindow(parent);
}

TEST_F(WindowPropertiesTest, ValueTextsAreClampedAndComparedExactly)
{
    struct Case
    {
        const char* property;
        const char* value;
        const char* read;
        const char* alias;  // another name of the same member, or null
    };
    // The rows share one window, so their order carries meaning. "click" comes after "Click" and
    // must read "None", which shows that an unknown text resets the value and does not leave the
    // previous one. The touch-through mode and SizeConstraint rows work in the same way. The two
    // border width rows use different numbers, so each proves that a write through one name is
    // seen through the other.
    const Case cases[] = {
        {"Volume", "1.5", "1", nullptr},
        {"Volume", "-2", "0", nullptr},
        {"WindowTouchThroughAlpha", "3", "1", nullptr},
        {"SoundTriggerRange", "Click", "Click", nullptr},
        {"SoundTriggerRange", "click", "None", nullptr},
        {"WindowTouchThroughMode", "MousePassThroughOpen", "MousePassThroughOpen", nullptr},
        {"WindowTouchThroughMode", "mousepassthroughopen", "MousePassThroughClose", nullptr},
        {"SizeConstraint", "2", "2", nullptr},
        {"SizeConstraint", "x", "0", nullptr},
        {"BorderWidth", "3", "3", "TextBorderWidth"},
        {"TextBorderWidth", "4", "4", "BorderWidth"},
        {"FontWeight", "2", "2", "TextBoldWeight"},
        {"WordBreak", "true", "true", "TextWordBreak"},
        {"MinAutoTextSize", "6", "6", "MinAutoTextScale"},
        {"SoundFile", "click.wav", "click.wav", nullptr},
    };
    CEGUI::Window* window = create("w");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.property) + " " + c.value);
        window->setProperty(c.property, c.value);
        EXPECT_EQ(text(window, c.property), c.read);
        if (c.alias != nullptr)
        {
            EXPECT_EQ(text(window, c.alias), c.read);
        }
    }
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
}

TEST_F(WindowPropertiesTest, TouchThroughNamesShareTheMode)
{
    // The cast holds because SetUp registered a factory that builds CountingWindow under this type
    // name.
    CountingWindow* window = static_cast<CountingWindow*>(
        CEGUI::WindowManager::getSingleton().createWindow("CountingWindow", "w"));
    // The two boolean names know only open or not open, so the alpha mode reads as false through
    // both of them. Writing "false" is still a change: it turns the alpha mode into the closed
    // one.
    window->setProperty("WindowTouchThroughMode", "MousePassThroughAlpha");
    EXPECT_EQ(text(window, "TouchThrough"), "false");
    EXPECT_EQ(text(window, "MousePassThroughEnabled"), "false");
    window->setProperty("TouchThrough", "false");
    EXPECT_EQ(text(window, "WindowTouchThroughMode"), "MousePassThroughClose");
    window->setProperty("MousePassThroughEnabled", "true");
    EXPECT_EQ(window->getWindowTouchThroughMode(), CEGUI::MousePassThroughOpen);
    window->setProperty("WindowTouchThroughAlpha", "0.5");
    // Only the mode's and the alpha's own names call the operations.
    EXPECT_EQ(window->modeChanges, 1);
    // The mode was written three times but counted once, since two of the writes went through the
    // boolean names.
    EXPECT_EQ(window->alphaChanges, 1);
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
}

// Writing an offset switches the feature on as a side effect. Writing a zero offset afterwards
// clears the numbers but not the switch.
TEST_F(WindowPropertiesTest, TextOffsetTurnsOnAndStaysOn)
{
    CEGUI::Window* window = create("w");
    window->setProperty("TextOffset", "x:3 y:0");
    EXPECT_EQ(text(window, "enable_text_offset"), "true");
    EXPECT_EQ(text(window, "TextXOffset"), "3");
    window->setProperty("TextOffset", "x:0 y:0");
    EXPECT_EQ(text(window, "enable_text_offset"), "true");
    EXPECT_EQ(text(window, "TextOffset"), "x:0 y:0");
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
}

TEST_F(WindowPropertiesTest, BorderAlphaFollowsTheWindowsAlpha)
{
    CEGUI::Window* window = create("w");
    window->setProperty("Alpha", "0.5");
    // The text is alpha, red, green, blue in hex: opaque red. The 0.5 found at the corners
    // therefore comes from the window.
    window->setProperty("BorderColor", "FFFF0000");
    const CEGUI::ColourRect& border = window->getBorderColor();
    for (const CEGUI::Colour& corner : {border.d_top_left, border.d_top_right, border.d_bottom_left, border.d_bottom_right})
    {
        EXPECT_FLOAT_EQ(corner.getAlpha(), 0.5f);
        EXPECT_FLOAT_EQ(corner.getRed(), 1.0f);
    }
    // Raising the window's alpha brings the border back to full FF, so the earlier fade did not
    // eat into the colour for good.
    window->setProperty("Alpha", "1");
    EXPECT_EQ(text(window, "BorderColor"), "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000");
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
}

TEST_F(WindowPropertiesTest, AutoTextScaleSwitchesResetTheScale)
{
    CEGUI::Window* window = create("w");
    int fontChanges = 0;
    window->subscribeEvent(CEGUI::Window::EventFontChanged, [&fontChanges](const CEGUI::EventArgs&) {
        ++fontChanges;
        return true;
    });
    // The scale is moved off 1 before each step that may reset it; otherwise reading 1 afterwards
    // would prove nothing.
    window->setProperty("TextScale", "0.5");
    window->setProperty("MinAutoTextScale", "4");
    EXPECT_EQ(text(window, "TextScale"), "0.5") << "the minimum resets only while scaling is on";
    window->setProperty("AutoTextSize", "true");
    window->setTextScale(0.5f);
    // The same kind of write as the earlier minimum of 4, but now with scaling on, so the scale
    // goes back to 1.
    window->setProperty("MinAutoTextScale", "5");
    EXPECT_EQ(text(window, "TextScale"), "1");
    window->setTextScale(0.5f);
    window->setProperty("AutoTextScale", "false");
    EXPECT_EQ(text(window, "TextScale"), "1");
    EXPECT_EQ(fontChanges, 3);
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
}

TEST_F(WindowPropertiesTest, FontManagerDefinesLoadsOrGivesNone)
{
    CEGUI::FontManager& fonts = CEGUI::FontManager::getSingleton();
    // An unfinished element, so the file is found but cannot be parsed. getOrLoad must turn that
    // failure into null.
    std::ofstream(m_folder + "/Broken-9.font") << "<Font";
    // The file has been in the folder since SetUp, but a font becomes defined only when something
    // asks for it.
    EXPECT_FALSE(fonts.isDefined("DroidSans-12"));
    CEGUI::Font* loaded = fonts.getOrLoad("DroidSans-12");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getName(), "DroidSans-12");
    EXPECT_TRUE(fonts.isDefined("DroidSans-12"));
    // The second request must give the same object, not load the file again.
    EXPECT_EQ(fonts.getOrLoad("DroidSans-12"), loaded);
    EXPECT_EQ(fonts.getOrLoad("DroidSans-13"), nullptr);
    EXPECT_EQ(fonts.getOrLoad("Broken-9"), nullptr);
    EXPECT_EQ(fonts.getOrLoad(""), nullptr);
    // A name from a layout names a file in the fonts' folder, never a path, even to a file there.
    mkdir((m_folder + "/sub").c_str(), 0700);
    std::ifstream twelve(m_folder + "/DroidSans-12.font");
    // A copy of a good font file, so the null result below comes from the refused name and not
    // from absent or bad content.
    std::ofstream(m_folder + "/sub/Nested-8.font") << twelve.rdbuf();
    EXPECT_EQ(fonts.getOrLoad("sub/Nested-8"), nullptr);
    // A backslash counts as a path separator too, whatever the platform.
    EXPECT_EQ(fonts.getOrLoad("..\\fonts-8"), nullptr);
    EXPECT_EQ(m_logger->count("FontManager::getOrLoad: a font name is no file name: sub/Nested-8"), 1);
    EXPECT_FALSE(fonts.isDefinedOrLoadable("Missing-8"));
    // DroidSans-8 has not been loaded in this test, so the answer rests on its file.
    EXPECT_TRUE(fonts.isDefinedOrLoadable("DroidSans-8"));
}

// A font name is the style, a dash and the size. Setting one part keeps the other and looks up the
// joined name; when no such font can be had, the window keeps what it has.
TEST_F(WindowPropertiesTest, FontStyleAndSizeSelectTheComposedFont)
{
    CEGUI::Window* window = create("w");
    CEGUI::FontManager& fonts = CEGUI::FontManager::getSingleton();
    // A window that was given no font still reports a style and a size, which serve as the
    // starting parts.
    EXPECT_EQ(window->getFontStyle(), "DroidSans");
    EXPECT_EQ(window->getFontSize(), 8);
    window->setProperty("FontSize", "13");
    EXPECT_EQ(text(window, "FontSize"), "8") << "no such font";
    window->setFont(CEGUI::String("DroidSans-8"));
    const CEGUI::Font& eight = fonts.get("DroidSans-8");
    EXPECT_EQ(window->getFont(), &eight);
    // The use count tells how many windows hold the font. A switch must lower the old font's count
    // and raise the new one's, or the counts below drift.
    EXPECT_EQ(eight.getUseCount(), 1);
    window->setProperty("FontSize", "12");
    EXPECT_EQ(text(window, "FontSize"), "12");
    EXPECT_EQ(text(window, "Font"), "DroidSans-12");
    // FontManager::get throws for a font that is not defined, so this line relies on the size
    // change above having loaded it.
    const CEGUI::Font& twelve = fonts.get("DroidSans-12");
    EXPECT_EQ(eight.getUseCount(), 0);
    EXPECT_EQ(twelve.getUseCount(), 1);
    // Neither Droid-Sans-12 nor Missing-12 has a file, so both writes leave the style as it was.
    window->setProperty("FontStyle", "Droid-Sans");
    window->setProperty("FontStyle", "Missing");
    EXPECT_EQ(text(window, "FontStyle"), "DroidSans");
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
    EXPECT_EQ(twelve.getUseCount(), 0) << "a destroyed window gives its use back";
}

// A window must forget a font that is destroyed while in use. Otherwise its next font change, or
// its own end, would lower the use count of a dead object.
TEST_F(WindowPropertiesTest, FontDestroyedFirstIsNotGivenBack)
{
    CEGUI::Window* window = create("w");
    window->setFont(CEGUI::String("DroidSans-8"));
    CEGUI::FontManager::getSingleton().destroy("DroidSans-8");
    // The sanitizer build sees any touch of the destroyed font here.
    window->setFont(CEGUI::String("DroidSans-12"));
    EXPECT_EQ(CEGUI::FontManager::getSingleton().get("DroidSans-12").getUseCount(), 1);
    // Destroys the font in use once more, this time with the window's destruction as the next
    // step, so both ways of letting go of a font are covered.
    CEGUI::FontManager::getSingleton().destroy("DroidSans-12");
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
}

TEST_F(WindowPropertiesTest, FontNameWithoutADecimalSizeChangesNothing)
{
    // Fonts that can be had under such names: the size part alone refuses them.
    writeFont("DroidSans-x", 10);
    // The digits are valid but the number does not fit a 32-bit int, whose largest value is
    // 2147483647.
    writeFont("DroidSans-99999999999", 10);
    CEGUI::Window* window = create("w");
    window->setFont(CEGUI::String("DroidSans-12"));
    // In turn: no digits, digits with a tail, a number too large, an empty size, no dash and an
    // empty name. The good font set before must survive each of them.
    for (const char* name : {"DroidSans-x", "DroidSans-12x", "DroidSans-99999999999", "DroidSans-", "DroidSans", ""})
    {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(window->setFont(CEGUI::String(name)));
        EXPECT_EQ(text(window, "Font"), "DroidSans-12");
        EXPECT_EQ(window->getFontSize(), 12);
    }
    CEGUI::WindowManager::getSingleton().destroyWindow(window);

    // The layout sets the font twice. The second name is not defined at that point, so loading
    // must go on without an exception and keep the first font.
    CEGUI::Window* loaded = nullptr;
    EXPECT_NO_THROW(loaded = CEGUI::WindowManager::getSingleton().loadLayoutFromString(
                        "<GUILayout version=\"4\"><Window type=\"DefaultWindow\" name=\"l\">"
                        "<Property name=\"Font\" value=\"DroidSans-12\"/>"
                        "<Property name=\"Font\" value=\"DroidSans-x\"/>"
                        "</Window></GUILayout>"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(text(loaded, "Font"), "DroidSans-12");
    // The property still takes a defined font by any name, and the empty name for the default.
    ASSERT_NE(CEGUI::FontManager::getSingleton().getOrLoad("DroidSans-x"), nullptr);
    loaded->setProperty("Font", "DroidSans-x");
    EXPECT_EQ(text(loaded, "Font"), "DroidSans-x");
    // The new font's name holds no decimal size, so the size from DroidSans-12 stays, even though
    // the font file itself says 10.
    EXPECT_EQ(loaded->getFontSize(), 12);
    loaded->setProperty("Font", "Unknown");
    EXPECT_EQ(text(loaded, "Font"), "DroidSans-x");
    loaded->setProperty("Font", "");
    EXPECT_EQ(text(loaded, "Font"), "");
    CEGUI::WindowManager::getSingleton().destroyWindow(loaded);
}

TEST_F(WindowPropertiesTest, ParentSupportRefusesItselfAndNull)
{
    CEGUI::Window* parent = create("P");
    CEGUI::Window* child = create("c");
    child->setParentSupport(child);
    EXPECT_EQ(m_logger->count("Window::setParentSupport: parent is this."), 1);
    child->setParentSupport(nullptr);
    EXPECT_EQ(m_logger->count("Window::setParentSupport: parent is Null."), 1);
    EXPECT_EQ(child->getParent(), nullptr);
    child->setParentSupport(parent);
    EXPECT_EQ(child->getParent(), parent);
    // The counter starts after the child is attached, so it sees only the repeated call with the
    // same parent.
    int added = 0;
    parent->subscribeEvent(CEGUI::Element::EventChildAdded, [&added](const CEGUI::EventArgs&) {
        ++added;
        return true;
    });
    child->setParentSupport(parent);
    EXPECT_EQ(added, 0) << "the current parent: nothing";
    CEGUI::WindowManager::getSingleton().destroyWindow(parent);
}

// isExistChild asks whether a different window already holds the candidate's name among the
// children, so the child itself does not count. isExistName asks the same of the window's own
// parent, but there the window's own name does count.
TEST_F(WindowPropertiesTest, NameChecksLookAtChildrenAndSiblings)
{
    CEGUI::Window* parent = create("P");
    CEGUI::Window* a = create("a");
    parent->addChild(a);
    // Two windows may carry the same name as long as they do not share a parent, so this one stays
    // unattached and is destroyed on its own.
    CEGUI::Window* other = create("a");
    EXPECT_TRUE(parent->isExistChild(other)) << "another window at that name";
    EXPECT_FALSE(parent->isExistChild(a)) << "the child itself";
    CEGUI::Window* stranger = create("s");
    EXPECT_FALSE(parent->isExistChild(stranger));
    CEGUI::Element plain;
    EXPECT_FALSE(parent->isExistChild(&plain)) << "not a named element";
    EXPECT_TRUE(a->isExistName("a"));
    EXPECT_FALSE(a->isExistName("b"));
    EXPECT_FALSE(parent->isExistName("P")) << "no parent";
    for (CEGUI::Window* w : {other, stranger, parent})
        CEGUI::WindowManager::getSingleton().destroyWindow(w);
}

TEST_F(WindowPropertiesTest, AreaPartsKeepTheOtherParts)
{
    CEGUI::Window* window = create("w");
    // Each UDim is a relative part and a pixel offset. The absolute getters use offsets only: 25 -
    // 5 = 20 and 36 - 6 = 30.
    window->setArea(CEGUI::URect(CEGUI::UDim(0.1f, 5), CEGUI::UDim(0.2f, 6), CEGUI::UDim(0.5f, 25), CEGUI::UDim(0.6f, 36)));
    EXPECT_EQ(window->getAbsolutelyPosition(), CEGUI::Vector2f(5, 6));
    EXPECT_EQ(window->getAbsolutelySize(), CEGUI::Vector2f(20, 30));
    window->setAbsolutelyPosition(7, 8);
    EXPECT_EQ(window->getArea().d_min.d_x, CEGUI::UDim(0.1f, 7));
    // The move shifts the far edge as well: the new top of 8 plus the height of 30 gives 38, while
    // the relative 0.6 stays.
    EXPECT_EQ(window->getArea().d_max.d_y, CEGUI::UDim(0.6f, 38)) << "the size is kept";
    window->setRelativelySize(0.25f, 0.5f);
    EXPECT_FLOAT_EQ(window->getRelativelySize().d_x, 0.25f);
    EXPECT_FLOAT_EQ(window->getRelativelySize().d_y, 0.5f);
    EXPECT_EQ(window->getAbsolutelySize(), CEGUI::Vector2f(20, 30));
    EXPECT_EQ(window->getNormalTextColor().d_bottom_right, CEGUI::Colour(0, 0, 0, 1)) << "no such look property";
    window->setPushedTextColor(CEGUI::ColourRect(CEGUI::Colour(1, 1, 1, 1)));
    // Setting a look colour the window does not have must neither throw nor add the property.
    EXPECT_FALSE(window->isPropertyPresent("PushedTextColour"));
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
}

TEST_F(WindowPropertiesTest, WrittenLayoutHoldsBothNamesWhereDefaultsDiffer)
{
    CEGUI::Window* window = create("w");
    // BorderWidth and TextBorderWidth share one value but have the defaults 1 and 0. A property is
    // written when its text differs from its own default, so 2 makes both names appear; a value of
    // 1 would leave out BorderWidth.
    window->setProperty("BorderWidth", "2");
    window->setProperty("AutoTextScale", "true");
    std::ostringstream layout;
    CEGUI::WindowManager::getSingleton().writeLayoutToStream(*window, layout);
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
    std::ofstream(m_folder + "/written.layout") << layout.str();
    // The layout is read back with Python's XML parser, independent of CEGUI's own. The script
    // prints the listed names in a fixed order and skips the absent ones, so the result is a
    // single line that does not depend on the order in the file.
    std::ofstream(m_folder + "/read.py")
        << "import sys, xml.etree.ElementTree as E\n"
           "names = ['BorderWidth', 'TextBorderWidth', 'AutoTextScale', 'AutoTextSize', 'Level', 'level']\n"
           "found = {p.get('name'): p.get('value') for p in E.parse(sys.argv[1]).iter('Property')}\n"
           "print(' '.join(n + '=' + found[n] for n in names if n in found))\n";
    const std::string command = "python3 " + m_folder + "/read.py " + m_folder + "/written.layout";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512] = {};
    // The line is read before pclose, which closes the pipe and returns the exit status. The
    // status is checked first, so a failing script is reported as such.
    const bool read = std::fgets(line, sizeof(line), pipe) != nullptr;
    ASSERT_EQ(pclose(pipe), 0);
    ASSERT_TRUE(read);
    // The level equals both default texts, so neither name is written.
    EXPECT_STREQ(line, "BorderWidth=2 TextBorderWidth=2 AutoTextScale=true AutoTextSize=true\n");
}

TEST_F(WindowPropertiesTest, AddedPropertiesCarryTheirTypesAndDefaults)
{
    struct Case
    {
        const char* name;
        const char* type;
        const char* defaultText;
    };
    // These are the registered default texts, not the values of a new window: SiblingOrder
    // defaults to 1 but reads -1 without a parent, and FontSize defaults to 0 but reads 8 while no
    // font is set. The defaults decide what a written layout contains, so changing one changes
    // saved files.
    const Case cases[] = {
        {"PivotX", "float", "0.5"},
        {"SizeConstraint", "SizeConstraint", "0"},
        {"SoundTriggerRange", "SoundTriggerRange", "None"},
        {"SoundFile", "String", ""},
        {"SiblingOrder", "int", "1"},
        {"BorderColor", "ColourRect", "tl:00000000 tr:00000000 bl:00000000 br:00000000"},
        {"BorderWidth", "float", "1"},
        {"TextBorderWidth", "float", "0"},
        {"TextOffset", "Vector2f", "x:0 y:0"},
        {"FontSize", "int", "0"},
        {"FontStyle", "String", ""},
        {"WindowTouchThroughMode", "WindowTouchThroughMode", "MousePassThroughClose"},
        {"Font", "Font", ""},
    };
    CEGUI::Window* window = create("w");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(window->getPropertyInstance(c.name)->getDataType(), c.type);
        EXPECT_EQ(window->getPropertyDefault(c.name), c.defaultText);
    }
    // The help text is compared letter for letter, so this string and the property's registration
    // must change together.
    EXPECT_EQ(window->getPropertyInstance("Volume")->getHelp(),
              "Property to get/set the rang of the Sound. Value is float.");
    // The origin names the class that registers the property: the pivot belongs to Element, the
    // level to Window.
    EXPECT_EQ(window->getPropertyInstance("Level")->getOrigin(), "Window");
    EXPECT_EQ(window->getPropertyInstance("PivotY")->getOrigin(), "Element");
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
}
}
