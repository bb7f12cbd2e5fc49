/*
 * Builds a small CEGUI system without real drawing output and checks how the stock widgets behave
 * through their setters, properties and events. The fixture's SetUp loads the inline looks and
 * registers two test widget types, and make hangs widgets under a shared root window that TearDown
 * destroys. Tests that care about notifications call record, which appends event names to m_fired,
 * so a test clears that list when it wants to count from a fresh start. Widgets with a full look
 * are compared with ones whose look lacks a property, or with ones that have no renderer, to fix
 * what happens when a forwarding target is absent.
 */
#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/FactoryModule.h>
#include <CEGUI/FontManager.h>
#include <CEGUI/GeometryBuffer.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/TplWindowFactory.h>
#include <CEGUI/WindowFactoryManager.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/falagard/WidgetLookManager.h>
#include <CEGUI/widgets/Editbox.h>
#include <CEGUI/widgets/ProgressBar.h>
#include <CEGUI/widgets/PushButton.h>
#include <CEGUI/widgets/ScrollablePane.h>
#include <CEGUI/widgets/Scrollbar.h>
#include <CEGUI/widgets/Slider.h>
#include <CEGUI/widgets/Thumb.h>
#include <CEGUI/widgets/ToggleButton.h>

#include "tests/third_party/cegui/NullSystem.h"
#include "tests/third_party/cegui/PixelDim.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The library's core renderer set, linked in.
extern "C" CEGUI::FactoryModule& getWindowRendererFactoryModule();

namespace
{
// A progress bar that declares the lights image as a property of its own, counting the writes.
class CountingProgressBar : public CEGUI::ProgressBar
{
public:
    // TplWindowFactory takes the name it registers under from this static, so the string must
    // match the type passed to make or to a window mapping.
    static const CEGUI::String WidgetTypeName;
    CountingProgressBar(const CEGUI::String& type, const CEGUI::String& name) : ProgressBar(type, name)
    {
        // CEGUI_DEFINE_PROPERTY expands to code that reads a local variable called propertyOrigin,
        // so this name cannot change.
        const CEGUI::String propertyOrigin = WidgetTypeName;
        // The property name has to be exactly the one ProgressBar forwards "ProgressImage" to;
        // otherwise the write never reaches setLights and the count stays 0.
        CEGUI_DEFINE_PROPERTY(CountingProgressBar, CEGUI::String, "progress_lights_image", "",
                              &CountingProgressBar::setLights, &CountingProgressBar::getLights, "");
    }
    // Counts a call even when the text is the same, so an unchanged counter shows that the bar
    // compared the values before forwarding.
    void setLights(const CEGUI::String& image)
    {
        m_strLights = image;
        ++m_nWrites;
    }
    CEGUI::String getLights() const { return m_strLights; }
    CEGUI::String m_strLights;
    int m_nWrites = 0;
};
const CEGUI::String CountingProgressBar::WidgetTypeName("Stock/CountingProgressBar");

// A slider whose press handler a test calls with a point in screen pixels.
class PressSlider : public CEGUI::Slider
{
public:
    static const CEGUI::String WidgetTypeName;
    PressSlider(const CEGUI::String& type, const CEGUI::String& name) : Slider(type, name) {}
    // Calls the protected handler directly, without input routing or hit testing, so the slider
    // gets the press even at a point its thumb covers. The "click over the thumb" case depends on
    // that.
    void press(float x, float y)
    {
        CEGUI::MouseEventArgs e(this);
        e.button = CEGUI::LeftButton;
        e.position = CEGUI::Vector2f(x, y);
        onMouseButtonDown(e);
    }
    // Opens up the protected conversion from a screen point to a fraction of the track, so it can
    // be checked without changing the slider's value.
    float jump(float x, float y) const { return getJumpPercentageFromPoint(CEGUI::Vector2f(x, y)); }
};
const CEGUI::String PressSlider::WidgetTypeName("Stock/PressSlider");

// Small looks: each widget's with the properties it forwards to and, where a test needs it, one
// without. A slider of 100 by 20 has its whole area as track and a thumb of 10 by 20, so the
// thumb moves over 90 pixels.
const char* const StockLooks = R"(<?xml version="1.0" ?>
<Falagard version="7">
  <WidgetLook name="Stock/Slider">
    <NamedArea name="ThumbTrackArea"><Area>
      <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
      <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
    </Area></NamedArea>
    <Child type="CEGUI/Thumb" nameSuffix="__auto_thumb__"><Area>
      <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
      <Dim type="Width"><AbsoluteDim value="10" /></Dim><Dim type="Height"><AbsoluteDim value="20" /></Dim>
    </Area></Child>
    <StateImagery name="Enabled" /><StateImagery name="Disabled" />
  </WidgetLook>
  <WidgetLook name="Stock/ProgressBar">
    <StateImagery name="Enabled" /><StateImagery name="Disabled" />
  </WidgetLook>
  <WidgetLook name="Stock/Toggle">
    <PropertyDefinition name="selectableImage" type="Image" initialValue="" />
    <PropertyDefinition name="unselectableImage" type="String" initialValue="" />
    <PropertyDefinition name="SelectedTextColour" type="ColourRect" initialValue="tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000" />
    <StateImagery name="Normal" /><StateImagery name="Disabled" />
  </WidgetLook>
  <WidgetLook name="Stock/BareToggle">
    <StateImagery name="Normal" /><StateImagery name="Disabled" />
  </WidgetLook>
  <WidgetLook name="Stock/Button">
    <PropertyDefinition name="HorzLabelFormatting" type="String" initialValue="CentreAligned" />
    <PropertyDefinition name="NormalImage" type="Image" initialValue="" />
    <StateImagery name="Normal" /><StateImagery name="Disabled" />
  </WidgetLook>
  <WidgetLook name="Stock/BareButton">
    <StateImagery name="Normal" /><StateImagery name="Disabled" />
  </WidgetLook>
  <WidgetLook name="Stock/Editbox">
    <PropertyDefinition name="BackGroundImage" type="String" initialValue="" />
    <NamedArea name="TextArea"><Area>
      <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
      <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
    </Area></NamedArea>
    <ImagerySection name="Caret" />
    <StateImagery name="Enabled" /><StateImagery name="ReadOnly" /><StateImagery name="Disabled" />
    <StateImagery name="ActiveSelection" /><StateImagery name="InactiveSelection" />
  </WidgetLook>
  <WidgetLook name="Stock/BareEditbox">
    <NamedArea name="TextArea"><Area>
      <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
      <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
    </Area></NamedArea>
    <ImagerySection name="Caret" />
    <StateImagery name="Enabled" /><StateImagery name="ReadOnly" /><StateImagery name="Disabled" />
    <StateImagery name="ActiveSelection" /><StateImagery name="InactiveSelection" />
  </WidgetLook>
  <WidgetLook name="Stock/Scrollbar">
    <PropertyDefinition name="EnableSubtract" type="bool" initialValue="false" />
    <NamedArea name="ThumbTrackArea"><Area>
      <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
      <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
    </Area></NamedArea>
    <Child type="CEGUI/Thumb" nameSuffix="__auto_thumb__" />
    <Child type="CEGUI/PushButton" nameSuffix="__auto_incbtn__" />
    <Child type="CEGUI/PushButton" nameSuffix="__auto_decbtn__" />
    <StateImagery name="Enabled" /><StateImagery name="Disabled" />
  </WidgetLook>
  <WidgetLook name="Stock/Pane">
    <NamedArea name="ViewableArea"><Area>
      <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
      <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
    </Area></NamedArea>
    <NamedArea name="ViewableAreaVScroll"><Area>
      <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim><Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
      <Dim type="Width"><UnifiedDim scale="1" offset="-10" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
    </Area></NamedArea>
    <Child type="CEGUI/Scrollbar" nameSuffix="__auto_vscrollbar__" renderer="Core/Scrollbar" look="Stock/Scrollbar">
      <Property name="VerticalScrollbar" value="true" />
    </Child>
    <Child type="CEGUI/Scrollbar" nameSuffix="__auto_hscrollbar__" renderer="Core/Scrollbar" look="Stock/Scrollbar" />
    <StateImagery name="Enabled" /><StateImagery name="Disabled" />
  </WidgetLook>
</Falagard>)";

// A system on the Null renderer with the core renderers, the looks above, their widget types and
// a 400 by 300 root at the origin, so window and screen pixels agree.
class StockWidgetsTest : public ::testing::Test
{
protected:
    // The order matters: the system creates the singletons that the steps after it use, and the
    // renderer factories, looks and widget factories must be in place before a window that needs
    // them is created.
    void SetUp() override
    {
        // Several tests provoke exceptions on purpose; this keeps CEGUI from printing each one to
        // stderr.
        CEGUI::Exception::setStdErrEnabled(false);
        m_system = std::make_unique<NullSystem>(&m_provider);
        getWindowRendererFactoryModule().registerAllFactories();
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromString(StockLooks);
        CEGUI::WindowFactoryManager& factories = CEGUI::WindowFactoryManager::getSingleton();
        CEGUI::WindowFactoryManager::addFactory<CEGUI::TplWindowFactory<CountingProgressBar>>();
        CEGUI::WindowFactoryManager::addFactory<CEGUI::TplWindowFactory<PressSlider>>();
        // Creating "Stock/Slider" yields a PressSlider with its renderer and look already
        // attached. That is why the slider tests pass just the type to make, and why a layout
        // string can name the type.
        factories.addFalagardWindowMapping("Stock/Slider", "Stock/PressSlider", "Stock/Slider", "Core/Slider");
        m_root = windows().createWindow("DefaultWindow", "root");
        m_root->setArea(CEGUI::UVector2(px(0), px(0)), CEGUI::USize(px(400), px(300)));
    }

    void TearDown() override
    {
        // destroyWindow only moves windows to the dead pool; cleanDeadPool deletes them. Both must
        // run while the window and renderer factories are still registered, because those
        // factories destroy what they created. The system goes last, as it takes the singletons
        // with it.
        windows().destroyWindow(m_root);
        windows().cleanDeadPool();
        getWindowRendererFactoryModule().unregisterAllFactories();
        m_system.reset();
    }

    static CEGUI::WindowManager& windows() { return CEGUI::WindowManager::getSingleton(); }

    // A widget of the type under the root; with a renderer and look when given.
    template<typename T>
    T* make(const char* type, const char* renderer = nullptr, const char* look = nullptr)
    {
        // No name is given, so the window manager generates a unique one and several widgets of a
        // type can share the root.
        CEGUI::Window* window = windows().createWindow(type);
        // The renderer has to come before the look: setLookNFeel throws when the window has no
        // renderer. A look passed without a renderer therefore fails, unless the type's mapping
        // has supplied one.
        if (renderer != nullptr)
            window->setWindowRenderer(renderer);
        if (look != nullptr)
            window->setLookNFeel(look);
        // Once attached, the widget is destroyed together with the root, so callers need not free
        // it.
        m_root->addChild(window);
        // The cast is unchecked; T must be the class that the type name really creates, or a base
        // of it.
        return static_cast<T*>(window);
    }

    // Counts the named events the window fires, in order.
    void record(CEGUI::Window* window, const std::vector<const char*>& events)
    {
        // Subscriptions add up and m_fired is not cleared here, so recording the same event twice
        // on one window would list each firing twice. The name pointer is captured as it is, so it
        // must outlive the window; the tests pass string literals.
        for (const char* name : events)
            window->subscribeEvent(name, [this, name](const CEGUI::EventArgs&) {
                m_fired.push_back(name);
                return true;
            });
    }

    // Declared before m_system, so it is destroyed after it; the system is given a pointer to this
    // provider.
    CEGUI::DefaultResourceProvider m_provider;
    std::unique_ptr<NullSystem> m_system;
    CEGUI::Window* m_root = nullptr;
    // Names in firing order across all recorded windows, not per window.
    std::vector<std::string> m_fired;
};
}

TEST_F(StockWidgetsTest, ProgressBarClampsAndFiresDoneOnce)
{
    auto* bar = make<CEGUI::ProgressBar>("CEGUI/ProgressBar");
    record(bar, {"ProgressChanged", "ProgressDone"});
    // 1.5 is cut to 1, which is both a change from 0 and completion, so two events follow with the
    // change first.
    bar->setProgress(1.5f);
    EXPECT_EQ(bar->getProgress(), 1.0f);
    EXPECT_EQ(m_fired, (std::vector<std::string>{"ProgressChanged", "ProgressDone"}));
    m_fired.clear();
    // The bar is already at 1, so neither event may fire again.
    bar->setProperty("Progress", "1");
    EXPECT_TRUE(m_fired.empty());
    // -2 is cut to 0. That differs from 1, so a change is reported, but the bar is not full and no
    // done event follows.
    bar->setProperty("Progress", "-2");
    EXPECT_EQ(bar->getProperty("CurrentProgress"), "0");
    EXPECT_EQ(m_fired, std::vector<std::string>{"ProgressChanged"});

    // "Progress" is a second name for "CurrentProgress" and shares its help text. The search
    // string has two spaces between the words, so tidying it would break the check.
    const CEGUI::Property* progress = bar->getPropertyInstance("Progress");
    EXPECT_EQ(progress->getHelp(), bar->getPropertyInstance("CurrentProgress")->getHelp());
    EXPECT_NE(std::string(progress->getHelp().c_str()).find("float  value"), std::string::npos);
    // The starting step is not the declared default, so a written layout keeps it.
    EXPECT_EQ(bar->getPropertyDefault("StepSize"), "0");
    EXPECT_FALSE(bar->isPropertyDefault("StepSize"));
}

TEST_F(StockWidgetsTest, ProgressBarImagesForwardOnlyWhatTheLookHasAndChanges)
{
    // This bar has no look, so there is no property to forward to: the write is dropped without an
    // exception and reading gives an empty string.
    auto* plain = make<CEGUI::ProgressBar>("CEGUI/ProgressBar");
    plain->setProperty("BackgroundImage", "Set/Back");
    EXPECT_EQ(plain->getProperty("BackgroundImage"), "");
    EXPECT_FALSE(plain->isPropertyPresent("progress_background_image"));

    auto* counted = make<CountingProgressBar>("Stock/CountingProgressBar");
    counted->setProperty("ProgressImage", "Set/Lights");
    EXPECT_EQ(counted->m_nWrites, 1);
    EXPECT_EQ(counted->getProperty("ProgressImage"), "Set/Lights");
    // Writing the same text a second time must not reach setLights, so the counter stays at 1.
    counted->setProperty("ProgressImage", "Set/Lights");
    EXPECT_EQ(counted->m_nWrites, 1) << "the same text leaves the look property alone";
}

TEST_F(StockWidgetsTest, ProgressBarDirectionsNeedItsRenderer)
{
    // The direction flags live in the window renderer. Without one the setters have no effect and
    // the getters answer false.
    auto* bare = make<CEGUI::ProgressBar>("CEGUI/ProgressBar");
    bare->setVerticalProgress(true);
    bare->setReversedProgress(true);
    EXPECT_FALSE(bare->getVerticalProgress());
    EXPECT_FALSE(bare->getReversedProgress());

    auto* drawn = make<CEGUI::ProgressBar>("CEGUI/ProgressBar", "Core/ProgressBar", "Stock/ProgressBar");
    drawn->setVerticalProgress(true);
    EXPECT_TRUE(drawn->getVerticalProgress());
    EXPECT_FALSE(drawn->getReversedProgress());
    EXPECT_EQ(drawn->getProperty("VerticalProgress"), "true") << "the renderer's own flag";
    drawn->setReversedProgress(true);
    EXPECT_EQ(drawn->getProperty("ReversedProgress"), "true");
}

TEST_F(StockWidgetsTest, ToggleButtonImagesAndColours)
{
    // The image is registered first so that the name "Set/Tick" can resolve to a real image object
    // on the image-typed property.
    CEGUI::Image& tick = CEGUI::ImageManager::getSingleton().create("BasicImage", "Set/Tick");
    auto* toggle = make<CEGUI::ToggleButton>("CEGUI/ToggleButton", "Core/ToggleButton", "Stock/Toggle");
    // Natively on an image-typed property, by name on a text one.
    toggle->setProperty("SelectedImage", "Set/Tick");
    // Compares addresses: the getter must return the registered image itself, not an equal copy.
    EXPECT_EQ(toggle->getSelectedImage(), &tick);
    EXPECT_EQ(toggle->getProperty("selectableImage"), "Set/Tick");
    toggle->setUnSelectedImage(&tick);
    EXPECT_EQ(toggle->getProperty("unselectableImage"), "Set/Tick");
    EXPECT_EQ(toggle->getProperty("UnSelectedImage"), "Set/Tick");

    // The look's FFFF0000 is alpha, red, green, blue in hex, which gives opaque red, Colour(1, 0,
    // 0, 1).
    EXPECT_EQ(toggle->getSelectedTextColor().d_top_left, CEGUI::Colour(1, 0, 0, 1));
    // A ColourRect built from one colour sets all four corners, so checking a single corner is
    // enough.
    toggle->setSelectedTextColor(CEGUI::ColourRect(CEGUI::Colour(0, 0, 1, 1)));
    EXPECT_EQ(toggle->getSelectedTextColor().d_bottom_right, CEGUI::Colour(0, 0, 1, 1));
    toggle->setUnSelectedTextColor(CEGUI::ColourRect(CEGUI::Colour(0, 1, 0, 1)));
    EXPECT_FALSE(toggle->isPropertyPresent("NormalTextColour")) << "a missing colour is not made";

    // With none of the properties in the look, colours and images differ: reading a colour falls
    // back to opaque black, while reading or writing an image throws.
    auto* bare = make<CEGUI::ToggleButton>("CEGUI/ToggleButton", "Core/ToggleButton", "Stock/BareToggle");
    const CEGUI::ColourRect black = bare->getSelectedTextColor();
    for (const CEGUI::Colour& corner : {black.d_top_left, black.d_top_right, black.d_bottom_left, black.d_bottom_right})
        EXPECT_EQ(corner, CEGUI::Colour(0, 0, 0, 1));
    try
    {
        // getProperty must throw here. FAIL is reached only if it returns, and it ends the test at
        // once.
        bare->getProperty("SelectedImage");
        FAIL() << "a look without the image answered";
    }
    catch (const CEGUI::UnknownObjectException& error)
    {
        // The message names the look's property "selectableImage", not the "SelectedImage" that
        // was asked for, which shows that the error comes from the forwarded read.
        EXPECT_EQ(std::string(error.getMessage().c_str()),
                  "There is no Property named 'selectableImage' available in the set.");
    }
    // Unlike PushButton's setNormalImage, which skips a missing target, this setter throws.
    EXPECT_THROW(bare->setUnSelectedImage(&tick), CEGUI::UnknownObjectException);
}

TEST_F(StockWidgetsTest, SliderSetters)
{
    // Each case sets properties in order, through a layout when asked; "press" presses the left
    // button at that x in the middle of the slider's height.
    struct Step
    {
        const char* property;
        const char* value;
    };
    struct Case
    {
        const char* name;
        // When true, the steps become properties in a layout string, so "press" can be used only
        // when this is false.
        bool layout;
        // Applied in this order; several cases depend on an earlier step having set the range.
        std::vector<Step> steps;
        float value;
        float minimum;
        float maximum;
        float step;
        // ValueChanged events counted after subscribing. A layout case always has 0, since its
        // properties are set before record is called.
        int changes;
    };
    // A new slider runs from 0 to 1 with step 0.01. A minimum of 2 above a maximum of 1 becomes 1
    // - 0.01 = 0.99 and lifts the value, giving one event. A jump at x 25 on 50 to 100 gives 50 +
    // 0.25 * 50 = 62.5; raising the minimum had already moved the value to 50, so there are two
    // events. In the last case 2.4 is the first event and its rounding to 2 the second, while 5.6
    // becomes 6 and the step 0.6 becomes 1.
    const Case cases[] = {
        {"value before maximum in a layout", true, {{"Value", "5"}, {"MaxValue", "10"}}, 5, 0, 10, 0.01f, 0},
        {"minimum above the maximum", false, {{"MinValue", "2"}}, 0.99f, 0.99f, 1, 0.01f, 1},
        {"minimum above the maximum, whole", false, {{"WholeNumbers", "true"}, {"MinValue", "2"}}, 0, 0, 1, 0, 0},
        {"half rounds up", false, {{"WholeNumbers", "true"}, {"MaxValue", "10"}, {"Value", "2.5"}}, 3, 0, 10, 0, 1},
        {"below the minimum, whole", false,
         {{"WholeNumbers", "true"}, {"MaxValue", "10"}, {"Value", "4"}, {"Value", "-0.5"}}, 0, 0, 10, 0, 2},
        {"maximum below the value lowers it", false, {{"MaxValue", "10"}, {"Value", "8"}, {"MaxValue", "6"}}, 6, 0,
         6, 0.01f, 2},
        {"maximum above the value", false, {{"MaxValue", "10"}, {"Value", "8"}, {"MaxValue", "20"}}, 8, 0, 20,
         0.01f, 1},
        {"minimum above the value raises it", false, {{"MaxValue", "10"}, {"MinValue", "4"}}, 4, 4, 10, 0.01f, 1},
        {"jumping click", false, {{"MaxValue", "100"}, {"MoveByStep", "false"}, {"press", "25"}}, 25, 0, 100,
         0.01f, 1},
        {"jumping click with a minimum", false,
         {{"MaxValue", "100"}, {"MinValue", "50"}, {"MoveByStep", "false"}, {"press", "25"}}, 62.5f, 50, 100, 0.01f,
         2},
        {"stepping click", false, {{"MaxValue", "100"}, {"ClickStep", "10"}, {"press", "25"}}, 10, 0, 100, 10, 1},
        {"click over the thumb", false, {{"MaxValue", "100"}, {"ClickStep", "10"}, {"press", "5"}}, 0, 0, 100, 10, 0},
        {"negative step", false, {{"ClickStep", "-1"}}, 0, 0, 1, 0, 0},
        {"a NaN changes nothing", false, {{"Value", "0.5"}, {"Value", "nan"}, {"MaxValue", "nan"}}, 0.5f, 0, 1,
         0.01f, 1},
        {"whole numbers round the range and step", false,
         {{"MaxValue", "5.6"}, {"Value", "2.4"}, {"ClickStep", "0.6"}, {"WholeNumbers", "true"}}, 2, 0, 6, 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PressSlider* slider = nullptr;
        if (c.layout)
        {
            std::string layout = "<GUILayout version=\"4\"><Window type=\"Stock/Slider\" name=\"s\">";
            for (const Step& s : c.steps)
                layout += std::string("<Property name=\"") + s.property + "\" value=\"" + s.value + "\" />";
            layout += "</Window></GUILayout>";
            // The loaded window comes back without a parent, so it is attached to the root here,
            // as make does for the other cases.
            slider = static_cast<PressSlider*>(windows().loadLayoutFromString(layout));
            m_root->addChild(slider);
        }
        else
            slider = make<PressSlider>("Stock/Slider");
        // Sized before the steps run, because the x of a press is read against a track 100 pixels
        // wide.
        slider->setArea(CEGUI::UVector2(px(0), px(0)), CEGUI::USize(px(100), px(20)));
        // Drops what the previous case recorded, so the final size counts this slider's events
        // alone.
        m_fired.clear();
        record(slider, {"ValueChanged"});
        if (!c.layout)
            for (const Step& s : c.steps)
            {
                // y 10 is half of the 20 pixel height. At x 25 the press lies right of the thumb,
                // which covers 0 to 10, and so moves the value; at x 5 it falls on the thumb and
                // changes nothing.
                if (std::string(s.property) == "press")
                    slider->press(std::stof(s.value), 10);
                else
                    slider->setProperty(s.property, s.value);
            }
        EXPECT_FLOAT_EQ(slider->getCurrentValue(), c.value);
        EXPECT_FLOAT_EQ(slider->getMinValue(), c.minimum);
        EXPECT_FLOAT_EQ(slider->getMaxValue(), c.maximum);
        EXPECT_FLOAT_EQ(slider->getClickStep(), c.step);
        EXPECT_EQ(static_cast<int>(m_fired.size()), c.changes);
        // Removes the slider before the next case, so two sliders never overlap and the layout's
        // fixed name "s" is free again under the root.
        windows().destroyWindow(slider);
    }
}

TEST_F(StockWidgetsTest, SliderLayoutOrderDoesNotMatter)
{
    // The first order writes the value 15 while the range is still 0 to 1. Applied at once it
    // would be cut to 1, so the slider has to settle value and range after the whole layout is
    // read.
    const char* const orders[][3] = {{"Value", "MaxValue", "MinValue"},
                                     {"MinValue", "Value", "MaxValue"},
                                     {"MaxValue", "MinValue", "Value"}};
    // Indexed by meaning, not by position in an order: value, maximum, minimum.
    const char* const values[] = {"15", "20", "12"};
    for (const auto& order : orders)
    {
        // The first property differs in each of the three orders, so it is enough to tell them
        // apart in a failure.
        SCOPED_TRACE(order[0]);
        std::string layout = "<GUILayout version=\"4\"><Window type=\"Stock/Slider\" name=\"s\">";
        for (const char* property : order)
        {
            const std::string name(property);
            const char* value = name == "Value" ? values[0] : (name == "MaxValue" ? values[1] : values[2]);
            layout += "<Property name=\"" + name + "\" value=\"" + value + "\" />";
        }
        layout += "</Window></GUILayout>";
        auto* slider = static_cast<CEGUI::Slider*>(windows().loadLayoutFromString(layout));
        EXPECT_FLOAT_EQ(slider->getCurrentValue(), 15);
        EXPECT_FLOAT_EQ(slider->getMinValue(), 12);
        EXPECT_FLOAT_EQ(slider->getMaxValue(), 20);
        // This slider was never attached to the root, so destroying the root would not take it
        // along.
        windows().destroyWindow(slider);
    }
}

TEST_F(StockWidgetsTest, SliderThumbPlacesAndReadsTheRangeFromItsMinimum)
{
    // On 10 to 20 the thumb moves over 90 pixels: 12 is a fifth of the way.
    struct Case
    {
        bool vertical;
        bool reversed;
        float position;
    };
    // (12 - 10) / (20 - 10) * 90 = 18 pixels from the minimum's end. Horizontal sliders have the
    // minimum at the left and vertical ones at the bottom, and reversing swaps the ends; from the
    // far end the distance is 90 - 18 = 72.
    const Case cases[] = {{false, false, 18}, {false, true, 72}, {true, false, 72}, {true, true, 18}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "vertical " << c.vertical << " reversed " << c.reversed);
        auto* slider = make<PressSlider>("Stock/Slider");
        slider->setProperty("VerticalSlider", c.vertical ? "true" : "false");
        slider->setProperty("ReversedDirection", c.reversed ? "true" : "false");
        // A vertical slider is 20 by 100 with a thumb of 10 by 20: the same 90 pixels.
        slider->setArea(CEGUI::UVector2(px(0), px(0)),
                        c.vertical ? CEGUI::USize(px(20), px(100)) : CEGUI::USize(px(100), px(20)));
        // The look's thumb is 10 by 20. Turning it to 20 by 10 leaves 100 - 10 = 90 pixels of
        // vertical travel, so one table serves both directions.
        if (c.vertical)
            slider->getThumb()->setSize(CEGUI::USize(px(20), px(10)));
        // The maximum goes first: a minimum of 10 against the default maximum of 1 would be pulled
        // down below 1. The value follows once its range exists.
        slider->setMaxValue(20);
        slider->setMinValue(10);
        slider->setCurrentValue(12);
        // This rectangle is in screen pixels. It equals the position in the slider because both
        // the root and the slider sit at the origin.
        const CEGUI::Rectf thumb = slider->getThumb()->getUnclippedOuterRect().get();
        EXPECT_FLOAT_EQ(c.vertical ? thumb.top() : thumb.left(), c.position);
        EXPECT_FLOAT_EQ(c.vertical ? thumb.left() : thumb.top(), 0.0f);

        // Dragged to the far end the thumb reads as the maximum, from either side.
        m_fired.clear();
        record(slider, {"ValueChanged"});
        CEGUI::Thumb* handle = slider->getThumb();
        // True when the minimum lies at the left or top, which holds for a plain horizontal and a
        // reversed vertical slider. The maximum is then at pixel 90, otherwise at 0.
        const bool atStart = c.vertical == c.reversed;
        if (c.vertical)
            handle->setYPosition(px(atStart ? 90 : 0));
        else
            handle->setXPosition(px(atStart ? 90 : 0));
        CEGUI::WindowEventArgs moved(handle);
        // The slider rereads its value when the thumb fires this event, so the test fires it after
        // placing the thumb, as a drag would.
        handle->fireEvent(CEGUI::Thumb::EventThumbPositionChanged, moved, CEGUI::Thumb::EventNamespace);
        EXPECT_FLOAT_EQ(slider->getCurrentValue(), 20.0f);
        // One move must give one event, even though the slider may place the thumb again while
        // handling it.
        EXPECT_EQ(m_fired.size(), 1u);
        windows().destroyWindow(slider);
    }
}

TEST_F(StockWidgetsTest, SliderJumpFractions)
{
    // On a slider whose outer rectangle is 100 by 100 at the origin.
    struct Case
    {
        bool vertical;
        bool reversed;
        float x;
        float y;
        float fraction;
    };
    // Horizontal sliders measure from the left and vertical ones from the bottom: y 25 of 100
    // gives 0.75, and reversed 0.25. Points outside the rectangle are cut to the nearest end, so x
    // 120 reversed gives 0 and x -5 reversed gives 1.
    const Case cases[] = {
        {false, false, 25, 50, 0.25f}, {false, true, 25, 50, 0.75f}, {false, false, 100, 50, 1},
        {false, true, 120, 50, 0},     {false, false, 0, 50, 0},     {false, true, -5, 50, 1},
        {true, false, 50, 25, 0.75f},  {true, true, 50, 25, 0.25f},  {true, false, 50, 0, 1},
        {true, true, 50, -5, 0},       {true, false, 50, 100, 0},    {true, true, 50, 130, 1},
    };
    auto* slider = make<PressSlider>("Stock/Slider");
    slider->setArea(CEGUI::UVector2(px(0), px(0)), CEGUI::USize(px(100), px(100)));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.vertical << c.reversed << " at " << c.x << "," << c.y);
        // Both flags are written for each case because one slider is reused and would otherwise
        // keep the previous case's direction.
        slider->setProperty("VerticalSlider", c.vertical ? "true" : "false");
        slider->setProperty("ReversedDirection", c.reversed ? "true" : "false");
        EXPECT_FLOAT_EQ(slider->jump(c.x, c.y), c.fraction);
    }

    // A slider without a renderer has no fraction to give.
    auto* bare = make<PressSlider>("Stock/PressSlider");
    // "Stock/PressSlider" is the bare factory type. The renderer comes with the "Stock/Slider"
    // mapping, so this slider has none.
    EXPECT_THROW(bare->jump(1, 1), CEGUI::InvalidRequestException);
}

TEST_F(StockWidgetsTest, WholeNumberThumbSnapsBackUntilAWholeUnit)
{
    auto* slider = make<PressSlider>("Stock/Slider");
    slider->setArea(CEGUI::UVector2(px(0), px(0)), CEGUI::USize(px(100), px(20)));
    // Set before the range and value, so the value 5 on 0 to 10 puts the thumb at 5 / 10 * 90 = 45
    // pixels.
    slider->setWholeNumbers(true);
    slider->setMaxValue(10);
    slider->setCurrentValue(5);
    record(slider, {"ValueChanged"});
    CEGUI::Thumb* handle = slider->getThumb();
    CEGUI::WindowEventArgs moved(handle);

    // 49 pixels reads as 5.44: the thumb goes back to 45 and the value stays.
    handle->setXPosition(px(49));
    handle->fireEvent(CEGUI::Thumb::EventThumbPositionChanged, moved, CEGUI::Thumb::EventNamespace);
    // Compared exactly, as a whole number must carry no rounding error from the pixel conversion.
    EXPECT_EQ(slider->getCurrentValue(), 5.0f);
    EXPECT_FLOAT_EQ(handle->getUnclippedOuterRect().get().left(), 45.0f);
    EXPECT_TRUE(m_fired.empty());

    // 63 pixels reads as 7.
    handle->setXPosition(px(63));
    // 63 / 90 * 10 is 7, a different whole value, so this move is accepted and reported once.
    handle->fireEvent(CEGUI::Thumb::EventThumbPositionChanged, moved, CEGUI::Thumb::EventNamespace);
    EXPECT_EQ(slider->getCurrentValue(), 7.0f);
    EXPECT_EQ(m_fired.size(), 1u);
}

TEST_F(StockWidgetsTest, ButtonWordWrapAndImages)
{
    struct Case
    {
        const char* formatting;
        bool wrappedBefore;
        const char* write;
        const char* after;
    };
    // Wrapping is held in the formatting text itself: turning it on selects the WordWrap variant
    // and turning it off the plain one. Writing the current state changes nothing, and
    // "HorzCentred", which has no wrapped counterpart, is left as it is.
    const Case cases[] = {
        {"CentreAligned", false, "true", "WordWrapCentreAligned"},
        {"WordWrapJustified", true, "false", "Justified"},
        {"WordWrapLeftAligned", true, "true", "WordWrapLeftAligned"},
        {"RightAligned", false, "false", "RightAligned"},
        {"HorzCentred", false, "true", "HorzCentred"},
    };
    auto* button = make<CEGUI::PushButton>("CEGUI/PushButton", "Core/Button", "Stock/Button");
    EXPECT_EQ(button->getProperty("WordWrapped"), "false") << "the look's CentreAligned";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.formatting);
        // Resets the formatting for each case, since the button is shared and the previous write
        // changed it.
        button->setProperty("HorzLabelFormatting", c.formatting);
        EXPECT_EQ(button->isWordWrapped(), c.wrappedBefore);
        button->setProperty("WordWrapped", c.write);
        EXPECT_EQ(button->getProperty("HorzLabelFormatting"), c.after);
    }

    CEGUI::ImageManager::getSingleton().create("BasicImage", "Set/Up");
    button->setNormalImage("Set/Up");
    EXPECT_EQ(button->getNormalImage(), "Set/Up");
    EXPECT_FALSE(button->isPropertyPresent("HoverImage")) << "skipped, not made";

    auto* bare = make<CEGUI::PushButton>("CEGUI/PushButton", "Core/Button", "Stock/BareButton");
    bare->setWordWrapped(true);
    EXPECT_FALSE(bare->isWordWrapped());
    // The setter skips an image property the look lacks, but the getter below throws for it, so a
    // quiet write does not mean that the image was stored.
    bare->setNormalImage("Set/Up");
    EXPECT_THROW(bare->getNormalImage(), CEGUI::UnknownObjectException);
}

TEST_F(StockWidgetsTest, EditboxShortcuts)
{
    auto* box = make<CEGUI::Editbox>("CEGUI/Editbox", "Core/Editbox", "Stock/Editbox");
    // The short names act on the Editbox's own properties: "CharLimit" is read back as
    // "MaxTextLength".
    box->setProperty("CharLimit", "16");
    EXPECT_EQ(box->getProperty("MaxTextLength"), "16");
    box->setProperty("UseMasked", "true");
    EXPECT_TRUE(box->isTextMasked());
    box->setText("abcdef");
    // The text must be set first, because a caret index is cut to the length of the text; on an
    // empty box 3 would become 0.
    box->setProperty("CaretPos", "3");
    EXPECT_EQ(box->getCaretIndex(), 3u);
    // The two names differ only in a capital G: "BackgroundImage" is the widget's and
    // "BackGroundImage" the look's.
    box->setProperty("BackgroundImage", "Set/Field");
    EXPECT_EQ(box->getProperty("BackGroundImage"), "Set/Field");

    auto* bare = make<CEGUI::Editbox>("CEGUI/Editbox", "Core/Editbox", "Stock/BareEditbox");
    bare->setProperty("BackgroundImage", "Set/Field");
    EXPECT_EQ(bare->getProperty("BackgroundImage"), "");
    // The look has no colour property to take the white, so the write is dropped and the getters
    // answer opaque black.
    bare->setSelectionColor(CEGUI::ColourRect(CEGUI::Colour(1, 1, 1, 1)));
    EXPECT_EQ(bare->getSelectionColor().d_top_right, CEGUI::Colour(0, 0, 0, 1));
    EXPECT_EQ(bare->getSelectedTextColor().d_bottom_left, CEGUI::Colour(0, 0, 0, 1));
}

// A point over the text finds its character at the scale the text is drawn at.
TEST_F(StockWidgetsTest, EditboxFindsCharactersAtItsTextScale)
{
    CEGUI::Font& font = CEGUI::FontManager::getSingleton().createFreeTypeFont(
        "Pick-10", 10, true, CEGUI::String(std::string(PELORIN_TEST_FONT).c_str()));
    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(m_root);
    auto* box = make<CEGUI::Editbox>("CEGUI/Editbox", "Core/Editbox", "Stock/BareEditbox");
    // At the origin, with a text area that starts at x 0, a screen x is also the distance into the
    // text.
    box->setArea(CEGUI::UVector2(px(0), px(0)), CEGUI::USize(px(400), px(30)));
    box->setFont(&font);
    box->setText("abcdef");
    auto* renderer = static_cast<CEGUI::EditboxWindowRenderer*>(box->getWindowRenderer());
    // Measured once at normal scale and multiplied below, so the expected position does not rely
    // on the box's own scaling.
    const float advance = font.getTextAdvance("abc");
    for (float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        box->setTextScale(scale);
        // The renderer keeps the text offset from its last draw and uses it to look up a position,
        // so it has to draw at the new scale first.
        box->getWindowRenderer()->render();
        // Half a pixel past the end of "abc" is inside "d", index 3. At scale 2 a lookup that
        // ignored the scale would be twice as far along the text and miss it.
        EXPECT_EQ(renderer->getTextIndexFromPosition(CEGUI::Vector2f(advance * scale + 0.5f, 15)), 3u);
    }
}

TEST_F(StockWidgetsTest, EditboxTipShowsOnlyOnAnEmptyInactiveBox)
{
    CEGUI::Font& font = CEGUI::FontManager::getSingleton().createFreeTypeFont(
        "Tip-10", 10, true, CEGUI::String(std::string(PELORIN_TEST_FONT).c_str()));
    CEGUI::System::getSingleton().getDefaultGUIContext().setRootWindow(m_root);
    auto* box = make<CEGUI::Editbox>("CEGUI/Editbox", "Core/Editbox", "Stock/BareEditbox");
    box->setArea(CEGUI::UVector2(px(0), px(0)), CEGUI::USize(px(200), px(30)));
    box->setFont(&font);
    // Empties the buffer first, because rendering appends to it and the counts would otherwise add
    // up over calls. The look's state imagery is empty, so the vertices counted come from text
    // alone.
    auto drawn = [box] {
        box->getGeometryBuffer().reset();
        box->getWindowRenderer()->render();
        return box->getGeometryBuffer().getVertexCount();
    };

    // The tip draws as much as the same text would.
    box->setText("Tip");
    const unsigned text = drawn();
    // Without glyphs the count would be 0, and the comparison of tip and text would pass while
    // proving nothing.
    ASSERT_GT(text, 0u);
    box->setText("");
    EXPECT_EQ(drawn(), 0u);
    box->setTipText("Tip");
    EXPECT_EQ(drawn(), text);
    box->setText("x");
    // One glyph needs fewer vertices than the three of "Tip"; if the tip were still drawn as well,
    // the count would be higher.
    EXPECT_LT(drawn(), text) << "the text replaces the tip";
    box->setText("");
    box->activate();
    ASSERT_TRUE(box->isActive());
    // The look's Caret section is empty too, so the caret of an active box adds no vertices and 0
    // is the exact expectation.
    EXPECT_EQ(drawn(), 0u) << "an active box shows no tip";
}

TEST_F(StockWidgetsTest, ScrollablePaneTellsEachBarOfTheOther)
{
    auto* pane = make<CEGUI::ScrollablePane>("CEGUI/ScrollablePane", "Core/ScrollablePane", "Stock/Pane");
    pane->setArea(CEGUI::UVector2(px(0), px(0)), CEGUI::USize(px(100), px(100)));
    CEGUI::Window* content = windows().createWindow("DefaultWindow");
    // In a 100 by 100 pane, 300 high needs the vertical bar. Its view is then 90 wide, which still
    // holds the 50, so the horizontal bar stays hidden.
    content->setArea(CEGUI::UVector2(px(0), px(0)), CEGUI::USize(px(50), px(300)));
    pane->addChild(content);

    CEGUI::Scrollbar* vertical = pane->getVertScrollbar();
    CEGUI::Scrollbar* horizontal = pane->getHorzScrollbar();
    EXPECT_TRUE(vertical->isVisible());
    EXPECT_FALSE(horizontal->isVisible());
    // Each bar's "EnableSubtract" reflects whether the other bar is shown, not whether it is shown
    // itself: false here because the horizontal bar is hidden.
    EXPECT_EQ(vertical->getProperty("EnableSubtract"), "false");
    EXPECT_EQ(horizontal->getProperty("EnableSubtract"), "true");

    // Wider content needs both: each bar hears of the other.
    content->setWidth(px(300));
    EXPECT_TRUE(horizontal->isVisible());
    EXPECT_EQ(vertical->getProperty("EnableSubtract"), "true");

    // A requested fraction is kept as given, and the bar moves to it.
    pane->setVerticalScrollPosition(0.5f);
    // Exact, since the request is stored untouched; the bar's own fraction is worked out from its
    // scroll position and gets a float tolerance.
    EXPECT_EQ(pane->getRequestedVerticalScrollPosition(), 0.5f);
    EXPECT_FLOAT_EQ(vertical->getUnitIntervalScrollPosition(), 0.5f);
    EXPECT_EQ(pane->getRequestedHorizontalScrollPosition(), 0.0f);
}

TEST_F(StockWidgetsTest, ViewableAreaAndUnclampedBars)
{
    CEGUI::Window* plain = windows().createWindow("DefaultWindow");
    EXPECT_EQ(plain->getViewableArea(), CEGUI::Rectf(0, 0, 0, 0));
    // Never attached to the root, so it is destroyed here.
    windows().destroyWindow(plain);
    auto* pane = make<CEGUI::ScrollablePane>("CEGUI/ScrollablePane");
    EXPECT_EQ(pane->getViewableArea(), CEGUI::Rectf(0, 0, 0, 0)) << "no renderer";
    auto* drawn = make<CEGUI::ScrollablePane>("CEGUI/ScrollablePane", "Core/ScrollablePane", "Stock/Pane");
    drawn->setArea(CEGUI::UVector2(px(0), px(0)), CEGUI::USize(px(100), px(80)));
    // Calling through the base class shows that the pane overrides the virtual and does not just
    // hide it; the plain window above answers an empty rectangle.
    const CEGUI::Window& asWindow = *drawn;
    EXPECT_EQ(asWindow.getViewableArea(), CEGUI::Rectf(0, 0, 100, 80)) << "through the window's virtual";

    auto* bar = make<CEGUI::Scrollbar>("CEGUI/Scrollbar", "Core/Scrollbar", "Stock/Scrollbar");
    bar->setDocumentSize(100);
    bar->setPageSize(10);
    // With a document of 100 and a page of 10, the clamped range is 0 to 100 - 10 = 90.
    bar->setScrollPosition(-20);
    EXPECT_EQ(bar->getScrollPosition(), 0.0f) << "clamped at creation";
    bar->setClampingEnabled(false);
    bar->setScrollPosition(-20);
    EXPECT_EQ(bar->getScrollPosition(), -20.0f);
    bar->setScrollPosition(150);
    EXPECT_EQ(bar->getScrollPosition(), 150.0f);
    bar->setClampingEnabled(true);
    // The position is set again after clamping is switched back on, so the 90 checks the setter
    // and says nothing about whether the switch alone corrects a position.
    bar->setScrollPosition(150);
    EXPECT_EQ(bar->getScrollPosition(), 90.0f);
}
