#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/FontGlyph.h>
#include <CEGUI/FontManager.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/Image.h>
#include <CEGUI/RenderedStringTextComponent.h>
#include <CEGUI/System.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/XMLAttributes.h>
#include <CEGUI/WindowRendererSets/Core/Module.h>
#include <CEGUI/falagard/WidgetLookManager.h>

#include "tests/support/StaleTempFolders.h"
#include "tests/third_party/cegui/NullSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// A font made from a font file's attributes that records its text drawing and counts the glyph
// pages it rasterises. Its glyphs have no pictures: they take room and draw nothing.
class RecordingFont : public CEGUI::Font
{
public:
    explicit RecordingFont(const CEGUI::XMLAttributes& attributes)
        : Font(attributes.getValueAsString("name"), "Recording", attributes.getValueAsString("filename"), "",
               CEGUI::ASM_Disabled, CEGUI::Sizef(640.0f, 480.0f))
    {
        d_ascender = 10.0f;
        d_descender = -2.0f;
        d_height = 12.0f;
        setMaxCodepoint(1023);
        for (CEGUI::utf32 c : {CEGUI::utf32('A'), CEGUI::utf32('b'), CEGUI::utf32('x'), CEGUI::utf32(300)})
            d_cp_map[c] = CEGUI::FontGlyph(6.0f);
    }

    struct Call
    {
        std::string text;
        float xScale;
        float yScale;
        bool border;
        float borderWidth;
        int boldWeight;
    };

    float drawText(CEGUI::GeometryBuffer& buffer, const CEGUI::String& text, const CEGUI::Vector2f& position,
                   const CEGUI::Rectf* clip, const CEGUI::ColourRect& colours, float spaceExtra, float xScale,
                   float yScale, bool border, const CEGUI::ColourRect& borderColours, float borderWidth,
                   int boldWeight) const override
    {
        calls.push_back({text.c_str(), xScale, yScale, border, borderWidth, boldWeight});
        return Font::drawText(buffer, text, position, clip, colours, spaceExtra, xScale, yScale, border,
                              borderColours, borderWidth, boldWeight);
    }

    mutable std::vector<Call> calls;
    mutable int pages = 0;

protected:
    void rasterise(CEGUI::utf32, CEGUI::utf32) const override { ++pages; }
    void updateFont() override {}
    void writeXMLToStream_impl(CEGUI::XMLSerializer&) const override {}
};

// Looks just large enough for a static text and an edit box to draw their text: hidden scroll
// bars for the static text, a text area for both.
const char* const Looks = R"(<?xml version="1.0" ?>
<Falagard version="7">
  <WidgetLook name="Test/Scrollbar">
    <NamedArea name="ThumbTrackArea"><Area>
      <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
      <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
    </Area></NamedArea>
    <Child type="CEGUI/Thumb" nameSuffix="__auto_thumb__" />
    <Child type="CEGUI/PushButton" nameSuffix="__auto_incbtn__" />
    <Child type="CEGUI/PushButton" nameSuffix="__auto_decbtn__" />
    <StateImagery name="Enabled" /><StateImagery name="Disabled" />
  </WidgetLook>
  <WidgetLook name="Test/StaticText">
    <NamedArea name="WithFrameTextRenderArea"><Area>
      <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
      <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
    </Area></NamedArea>
    <Child type="CEGUI/Scrollbar" nameSuffix="__auto_vscrollbar__" renderer="Core/Scrollbar" look="Test/Scrollbar">
      <Property name="Visible" value="false" />
    </Child>
    <Child type="CEGUI/Scrollbar" nameSuffix="__auto_hscrollbar__" renderer="Core/Scrollbar" look="Test/Scrollbar">
      <Property name="Visible" value="false" />
    </Child>
    <StateImagery name="Enabled" /><StateImagery name="Disabled" />
    <StateImagery name="NoFrameEnabledBackground" /><StateImagery name="NoFrameDisabledBackground" />
  </WidgetLook>
  <WidgetLook name="Test/Editbox">
    <NamedArea name="TextArea"><Area>
      <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
      <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
    </Area></NamedArea>
    <ImagerySection name="Caret" />
    <StateImagery name="Enabled" /><StateImagery name="ReadOnly" /><StateImagery name="Disabled" />
    <StateImagery name="ActiveSelection" /><StateImagery name="InactiveSelection" />
  </WidgetLook>
</Falagard>)";

// A system on the Null renderer whose fonts' group is a fixture folder holding DejaVu Sans, a
// FreeType font over it and fonts of the recording type.
class FontsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CEGUI::Exception::setStdErrEnabled(false);
        m_folder = TestSupport::makeTempFolder("ceguifont-").string();
        std::ifstream ttf(PELORIN_TEST_FONT, std::ios::binary);
        std::ofstream(m_folder + "/DejaVuSans.ttf", std::ios::binary) << ttf.rdbuf();
        for (int size : {8, 12, 20})
            writeFont("Fixture-" + std::to_string(size), "Recording", size);
        writeFont("Plain-8", "FreeType", 8);
        m_system = std::make_unique<NullSystem>(&m_provider);
        m_renderer = &m_system->renderer();
        m_provider.setResourceGroupDirectory("fonts", (m_folder + "/").c_str());
        CEGUI::Font::setDefaultResourceGroup("fonts");
        CEGUI::FontManager::getSingleton().addFontType<RecordingFont>("Recording");
    }

    void TearDown() override
    {
        m_system.reset();
        std::system(("rm -rf '" + m_folder + "'").c_str());
    }

    void writeFont(const std::string& name, const std::string& type, int size)
    {
        std::ofstream(m_folder + "/" + name + ".font")
            << "<?xml version=\"1.0\" ?><Font version=\"3\" name=\"" << name
            << "\" filename=\"DejaVuSans.ttf\" type=\"" << type << "\" size=\"" << size << "\"/>";
    }

    static const RecordingFont& recording(const char* name)
    {
        const CEGUI::Font* font = CEGUI::FontManager::getSingleton().getOrLoad(name);
        const RecordingFont* fixture = dynamic_cast<const RecordingFont*>(font);
        if (fixture == nullptr)
            throw std::runtime_error(std::string("no recording font ") + name);
        return *fixture;
    }

    static bool listedUnused(const char* name)
    {
        const std::vector<CEGUI::String>& unused = CEGUI::FontManager::getSingleton().getUnusedFonts();
        return std::find(unused.begin(), unused.end(), CEGUI::String(name)) != unused.end();
    }

    // A window of the Fixture style at size 8 with a text decoration that differs from every
    // default: scale 2, a visible border of 1.5 pixels, bold weight 3.
    static void decorate(CEGUI::Window* window)
    {
        window->setFontStyle("Fixture");
        window->setFont(CEGUI::String("Fixture-8"));
        window->setTextScale(2.0f);
        window->setBorderColor(CEGUI::ColourRect(CEGUI::Colour(0.0f, 0.0f, 0.0f, 1.0f)));
        window->setBorderWidth(1.5f);
        window->setTextBoldWeight(3);
    }

    std::string m_folder;
    CEGUI::DefaultResourceProvider m_provider;
    std::unique_ptr<NullSystem> m_system;
    CEGUI::NullRenderer* m_renderer = nullptr;
};
}

TEST_F(FontsTest, FontTypeIsRegisteredOnce)
{
    try
    {
        CEGUI::FontManager::getSingleton().addFontType<RecordingFont>("Recording");
        FAIL() << "a second registration was taken";
    }
    catch (const CEGUI::AlreadyExistsException& error)
    {
        EXPECT_EQ(std::string(error.getMessage().c_str()), "font type already exists: Recording");
        EXPECT_EQ(error.getLine(), 232);
        EXPECT_NE(std::string(error.getFileName().c_str()).find("FontManager.h"), std::string::npos);
    }
    EXPECT_TRUE(CEGUI::FontManager::getSingleton().isFontTypeAvailable("Recording"));
    EXPECT_FALSE(CEGUI::FontManager::getSingleton().isFontTypeAvailable("Missing"));
}

TEST_F(FontsTest, FontFileMakesItsRegisteredType)
{
    CEGUI::FontManager& fonts = CEGUI::FontManager::getSingleton();
    EXPECT_NE(dynamic_cast<RecordingFont*>(fonts.getOrLoad("Fixture-8")), nullptr);
    CEGUI::Font* plain = fonts.getOrLoad("Plain-8");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<RecordingFont*>(plain), nullptr) << "the library's own type stays its own";
    EXPECT_EQ(plain->getTypeName(), "FreeType");
}

TEST_F(FontsTest, QueuedFontsGoAtTheNextStep)
{
    CEGUI::FontManager& fonts = CEGUI::FontManager::getSingleton();
    fonts.getOrLoad("Fixture-8");
    fonts.getOrLoad("Fixture-12");
    fonts.queueForDestruction("Fixture-8");
    fonts.queueForDestruction("Fixture-8");
    fonts.queueForDestruction("Missing");
    EXPECT_TRUE(fonts.isDefined("Fixture-8")) << "not before the step";
    fonts.destroyQueuedFonts();
    EXPECT_FALSE(fonts.isDefined("Fixture-8"));
    EXPECT_TRUE(fonts.isDefined("Fixture-12"));
    // The queue is empty: a font of the same name made again stays.
    fonts.getOrLoad("Fixture-8");
    fonts.destroyQueuedFonts();
    EXPECT_TRUE(fonts.isDefined("Fixture-8"));
}

TEST_F(FontsTest, FontsWithoutUsesAreListedUntilUsedAgain)
{
    CEGUI::FontManager& fonts = CEGUI::FontManager::getSingleton();
    CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "w");
    window->setFont(CEGUI::String("Fixture-8"));
    EXPECT_FALSE(listedUnused("Fixture-8"));
    window->setFont(CEGUI::String("Fixture-12"));
    EXPECT_TRUE(listedUnused("Fixture-8"));
    EXPECT_FALSE(listedUnused("Fixture-12"));
    window->setFont(CEGUI::String("Fixture-8"));
    EXPECT_FALSE(listedUnused("Fixture-8")) << "used again";
    EXPECT_TRUE(listedUnused("Fixture-12"));

    // Releasing takes the listed fonts that are still unused, and only those.
    fonts.releaseUnusedFonts();
    EXPECT_FALSE(fonts.isDefined("Fixture-12"));
    EXPECT_TRUE(fonts.isDefined("Fixture-8"));
    EXPECT_TRUE(fonts.getUnusedFonts().empty());

    // A font the manager does not hold is never listed.
    CEGUI::XMLAttributes attributes;
    attributes.add("name", "Loose");
    attributes.add("filename", "DejaVuSans.ttf");
    attributes.add("size", "8");
    {
        RecordingFont loose(attributes);
        loose.acquire();
        loose.release();
        EXPECT_FALSE(listedUnused("Loose"));
    }
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
    EXPECT_TRUE(listedUnused("Fixture-8"));
}

// Each way the manager destroys a font leaves nothing on it: the window that used it, the
// context whose default it was and a text component naming it fall back to the default font.
TEST_F(FontsTest, DestroyedFontsLeaveNothingOnThem)
{
    using Destroy = void (*)(CEGUI::FontManager&);
    struct Way
    {
        const char* name;
        Destroy destroy;
    };
    const Way ways[] = {
        {"queued",
         [](CEGUI::FontManager& fonts) {
             fonts.queueForDestruction("Fixture-12");
             fonts.destroyQueuedFonts();
         }},
        {"unused", [](CEGUI::FontManager& fonts) { fonts.releaseUnusedFonts(); }},
        {"destroyed", [](CEGUI::FontManager& fonts) { fonts.destroy("Fixture-12"); }},
    };
    CEGUI::FontManager& fonts = CEGUI::FontManager::getSingleton();
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    CEGUI::GeometryBuffer& buffer = m_renderer->createGeometryBuffer();
    const RecordingFont& fallback = recording("Fixture-8");
    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.name);
        // A use taken and given back lists the font unused; the window below holds it by
        // pointer, as a plain font name does, and takes no use.
        CEGUI::Window* user = windows.createWindow("DefaultWindow");
        user->setFont(CEGUI::String("Fixture-12"));
        user->setFont(CEGUI::String("Fixture-8"));
        const CEGUI::Font* doomed = fonts.getOrLoad("Fixture-12");
        ASSERT_TRUE(listedUnused("Fixture-12"));
        CEGUI::Window* window = windows.createWindow("DefaultWindow");
        window->setFont(doomed);
        context.setDefaultFont(const_cast<CEGUI::Font*>(doomed));
        CEGUI::RenderedStringTextComponent component("x", doomed);
        std::unique_ptr<CEGUI::RenderedStringTextComponent> copy(component.clone());
        int fontChanges = 0;
        window->subscribeEvent(CEGUI::Window::EventFontChanged, [&fontChanges](const CEGUI::EventArgs&) {
            ++fontChanges;
            return true;
        });

        way.destroy(fonts);

        ASSERT_FALSE(fonts.isDefined("Fixture-12"));
        EXPECT_FALSE(listedUnused("Fixture-12"));
        EXPECT_EQ(window->getFont(false), nullptr);
        EXPECT_EQ(fontChanges, 1);
        const CEGUI::Font* now = window->getFont();
        ASSERT_NE(now, nullptr);
        EXPECT_TRUE(fonts.holds(now));
        EXPECT_GT(now->getLineSpacing(), 0.0f);
        EXPECT_TRUE(fonts.holds(context.getDefaultFont()));
        EXPECT_EQ(component.getFont(), nullptr);
        EXPECT_EQ(copy->getFont(), nullptr);
        // The component draws in the window's own font now.
        window->setFont(&fallback);
        fallback.calls.clear();
        component.draw(window, buffer, CEGUI::Vector2f(0.0f, 0.0f), nullptr, nullptr, 0.0f, 0.0f);
        copy->draw(window, buffer, CEGUI::Vector2f(0.0f, 0.0f), nullptr, nullptr, 0.0f, 0.0f);
        EXPECT_EQ(fallback.calls.size(), 2u);

        // A font made again under the name is a new one: the old links stay empty.
        fonts.getOrLoad("Fixture-12");
        EXPECT_EQ(component.getFont(), nullptr);
        windows.destroyWindow(window);
        windows.destroyWindow(user);
        fonts.destroy("Fixture-12");
    }
    m_renderer->destroyGeometryBuffer(buffer);
}

TEST_F(FontsTest, StaticTextAndEditBoxDrawWithTheWindowsDecoration)
{
    // The library's core window renderers, for this test only.
    struct CoreRenderers
    {
        CoreRenderers() { getWindowRendererFactoryModule().registerAllFactories(); }
        ~CoreRenderers() { getWindowRendererFactoryModule().unregisterAllFactories(); }
    } renderers;
    CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromString(Looks);
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::Window* root = windows.createWindow("DefaultWindow", "root");
    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(root);
    root->setSize(CEGUI::USize(CEGUI::UDim(0, 400), CEGUI::UDim(0, 100)));

    struct Case
    {
        const char* type;
        const char* renderer;
        const char* look;
    };
    const Case cases[] = {{"DefaultWindow", "Core/StaticText", "Test/StaticText"},
                          {"CEGUI/Editbox", "Core/Editbox", "Test/Editbox"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.renderer);
        CEGUI::Window* window = windows.createWindow(c.type, std::string("w") + c.renderer);
        window->setWindowRenderer(c.renderer);
        window->setLookNFeel(c.look);
        window->setSize(CEGUI::USize(CEGUI::UDim(0, 300), CEGUI::UDim(0, 60)));
        root->addChild(window);
        window->setFont(CEGUI::String("Fixture-8"));
        window->setText("Ab");
        const RecordingFont& font = recording("Fixture-8");

        // A window left at the defaults draws no outline: its border colour is transparent.
        window->render();
        ASSERT_FALSE(font.calls.empty()) << "the text reached the font";
        EXPECT_EQ(font.calls.back().text, "Ab");
        EXPECT_FALSE(font.calls.back().border);
        EXPECT_FLOAT_EQ(font.calls.back().xScale, 1.0f);
        EXPECT_EQ(font.calls.back().boldWeight, 0);

        decorate(window);
        font.calls.clear();
        window->render();
        ASSERT_FALSE(font.calls.empty());
        const RecordingFont::Call& call = font.calls.back();
        EXPECT_EQ(call.text, "Ab");
        EXPECT_FLOAT_EQ(call.xScale, 2.0f);
        EXPECT_FLOAT_EQ(call.yScale, 2.0f);
        EXPECT_TRUE(call.border);
        EXPECT_FLOAT_EQ(call.borderWidth, 1.5f);
        EXPECT_EQ(call.boldWeight, 3);
    }
    CEGUI::WindowManager::getSingleton().destroyWindow(root);
}

TEST_F(FontsTest, GlyphPagesAreRasterisedOnceEach)
{
    const RecordingFont& font = recording("Fixture-12");
    const int before = font.pages;
    EXPECT_NE(font.getGlyphData(65, 0.0f, 0, false), nullptr);
    EXPECT_NE(font.getGlyphData(300, 0.0f, 0, false), nullptr);
    EXPECT_EQ(font.pages - before, 2) << "the pages of 0..255 and 256..511";
    font.getGlyphData(66, 0.0f, 0, false);
    font.getGlyphData(300, 0.0f, 0, false);
    EXPECT_EQ(font.pages - before, 2) << "both pages are there";
    EXPECT_EQ(font.getGlyphData(1024, 0.0f, 0, false), nullptr) << "past the largest code point";
    EXPECT_EQ(font.pages - before, 2);

    // The library's FreeType font over DejaVu Sans draws its glyphs from those pages.
    const CEGUI::Font* plain = CEGUI::FontManager::getSingleton().getOrLoad("Plain-8");
    ASSERT_NE(plain, nullptr);
    const CEGUI::FontGlyph* a = plain->getGlyphData(65, 0.0f, 0, false);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->getImage(), nullptr);
}

TEST_F(FontsTest, RichTextComponentsDrawWithTheirSizeAndWeight)
{
    CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "w");
    decorate(window);
    CEGUI::GeometryBuffer& buffer = m_renderer->createGeometryBuffer();

    struct Case
    {
        unsigned size;
        int weight;
        const char* font;
        int drawnWeight;
    };
    const Case cases[] = {{20, 1, "Fixture-20", 1}, {0, 0, "Fixture-8", 3}, {0, -1, "Fixture-8", -1},
                          {13, 0, "Fixture-8", 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.weight));
        CEGUI::RenderedStringTextComponent component("x");
        component.setFontSize(c.size);
        component.setBoldWeight(c.weight);
        const RecordingFont& font = recording(c.font);
        font.calls.clear();
        component.draw(window, buffer, CEGUI::Vector2f(0.0f, 0.0f), nullptr, nullptr, 0.0f, 0.0f);
        ASSERT_EQ(font.calls.size(), 1u);
        EXPECT_EQ(font.calls[0].boldWeight, c.drawnWeight);
        EXPECT_FLOAT_EQ(font.calls[0].xScale, 2.0f);
    }
    // Measured as drawn, at the window's text scale of 2: two glyphs of 6 pixels take 24, and a
    // split at 13 pixels keeps one.
    CEGUI::RenderedStringTextComponent pair("Ab");
    EXPECT_FLOAT_EQ(pair.getPixelSize(window).d_width, 24.0f);
    std::unique_ptr<CEGUI::RenderedStringTextComponent> left(pair.split(window, 13.0f, true));
    EXPECT_EQ(left->getText(), "A");
    EXPECT_EQ(pair.getText(), "b");

    CEGUI::RenderedStringTextComponent component("x");
    component.setFontSize(20);
    component.setBoldWeight(1);
    component.setExtraData(0x123456789ull);
    std::unique_ptr<CEGUI::RenderedStringTextComponent> copy(component.clone());
    EXPECT_EQ(copy->getFontSize(), 20u);
    EXPECT_EQ(copy->getBoldWeight(), 1);
    EXPECT_EQ(copy->getExtraData(), 0x123456789ull);

    m_renderer->destroyGeometryBuffer(buffer);
    CEGUI::WindowManager::getSingleton().destroyWindow(window);
}

// The library's own FreeType font at the sizes a script's GUIManager:createFreeTypeFont may ask
// for. It draws every glyph of a page at once: at some thousands of points a page was gigabytes,
// and a size that is no number, or beyond a FreeType size, converted to no defined value. Such a
// size is refused as one FreeType cannot draw is, and leaves nothing behind.
TEST_F(FontsTest, FreeTypeSizesBeyondAGlyphPageAreRefused)
{
    CEGUI::FontManager& fonts = CEGUI::FontManager::getSingleton();
    int n = 0;
    for (float points : {3000.0f, 1e30f, -12.0f, 0.0f, std::nanf("")})
    {
        SCOPED_TRACE(points);
        const CEGUI::String name("Refused" + std::to_string(n++));
        EXPECT_THROW(fonts.createFreeTypeFont(name, points, true, "DejaVuSans.ttf"), CEGUI::GenericException);
        EXPECT_FALSE(fonts.isDefined(name));
    }
    CEGUI::Font& font = fonts.createFreeTypeFont("Drawn", 200, true, "DejaVuSans.ttf");
    const CEGUI::FontGlyph* glyph = font.getGlyphData('0');
    ASSERT_NE(glyph, nullptr);
    ASSERT_NE(glyph->getImage(), nullptr);
    EXPECT_GT(glyph->getImage()->getRenderedSize().d_height, 150.0f);
    EXPECT_THROW(font.setProperty("PointSize", "3000"), CEGUI::GenericException);
    fonts.destroy("Drawn");
}

// An auto-scaled font sizes itself by the display, which has no size before the first resize
// (the Null renderer's) or when a window is shrunk to nothing: FreeType then draws its least
// size, and the font takes its own size when the display has one, never refused as a bad size.
TEST_F(FontsTest, AnAutoScaledFontLivesThroughADisplayOfNoSize)
{
    CEGUI::FontManager& fonts = CEGUI::FontManager::getSingleton();
    ASSERT_EQ(m_renderer->getDisplaySize().d_height, 0.0f);
    CEGUI::Font* scaled = nullptr;
    ASSERT_NO_THROW(scaled = &fonts.createFreeTypeFont("Scaled", 12, true, "DejaVuSans.ttf", "", CEGUI::ASM_Vertical));
    const CEGUI::Font& unscaled = fonts.createFreeTypeFont("Unscaled", 12, true, "DejaVuSans.ttf");

    CEGUI::System::getSingleton().notifyDisplaySizeChanged(CEGUI::Sizef(640, 480));
    EXPECT_FLOAT_EQ(scaled->getLineSpacing(), unscaled.getLineSpacing());
    EXPECT_NO_THROW(CEGUI::System::getSingleton().notifyDisplaySizeChanged(CEGUI::Sizef(0, 0)));
    fonts.destroy("Scaled");
    fonts.destroy("Unscaled");
}
