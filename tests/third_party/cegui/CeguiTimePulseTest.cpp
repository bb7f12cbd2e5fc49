#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/FactoryModule.h>
#include <CEGUI/FontManager.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/falagard/WidgetLookManager.h>
#include <CEGUI/widgets/Tooltip.h>

#include "tests/third_party/cegui/NullSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The library's core renderer set, linked in.
extern "C" CEGUI::FactoryModule& getWindowRendererFactoryModule();

namespace
{
// The frame time the client pulses with at 60 frames a second, in milliseconds.
constexpr float PulseMs = 16.0f;

// The least the edit boxes' renderers read: their text area, and the multi-line box's bars.
const char* const EditLooks = R"(<?xml version="1.0" ?>
<Falagard version="7">
  <WidgetLook name="Pulse/Editbox">
    <NamedArea name="TextArea"><Area>
      <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
    </Area></NamedArea>
    <StateImagery name="Enabled" /><StateImagery name="ReadOnly" /><StateImagery name="Disabled" />
  </WidgetLook>
  <WidgetLook name="Pulse/MultiLineEditbox">
    <NamedArea name="TextArea"><Area>
      <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
    </Area></NamedArea>
    <Child type="CEGUI/Scrollbar" nameSuffix="__auto_vscrollbar__" renderer="Core/Scrollbar" look="Pulse/Bar" />
    <Child type="CEGUI/Scrollbar" nameSuffix="__auto_hscrollbar__" renderer="Core/Scrollbar" look="Pulse/Bar" />
    <StateImagery name="Enabled" /><StateImagery name="ReadOnly" /><StateImagery name="Disabled" />
  </WidgetLook>
  <WidgetLook name="Pulse/Bar">
    <NamedArea name="ThumbTrackArea"><Area>
      <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim><Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
    </Area></NamedArea>
    <Child type="CEGUI/Thumb" nameSuffix="__auto_thumb__" />
    <Child type="CEGUI/PushButton" nameSuffix="__auto_incbtn__" />
    <Child type="CEGUI/PushButton" nameSuffix="__auto_decbtn__" />
    <StateImagery name="Enabled" /><StateImagery name="Disabled" />
  </WidgetLook>
</Falagard>)";

// An 800 by 600 root in the default context with the mouse over its 100 by 100 target at
// (100, 100), where the stock timers are armed and then pulsed as the client pulses them.
class TimePulseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CEGUI::Exception::setStdErrEnabled(false);
        m_system = std::make_unique<NullSystem>(&m_provider, CEGUI::Sizef(800, 600));
        getWindowRendererFactoryModule().registerAllFactories();
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecificationFromString(EditLooks);
        m_root = make("DefaultWindow");
        m_root->setArea(CEGUI::UVector2(cegui_absdim(0), cegui_absdim(0)),
                        CEGUI::USize(cegui_absdim(800), cegui_absdim(600)));
        context().setRootWindow(m_root);
        // The multi-line box lays its lines out in a font from the start.
        context().setDefaultFont(&CEGUI::FontManager::getSingleton().createFreeTypeFont(
            "Pulse-10", 10, true, CEGUI::String(std::string(PELORIN_TEST_FONT).c_str())));
    }

    void TearDown() override
    {
        CEGUI::WindowManager::getSingleton().destroyWindow(m_root);
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
        getWindowRendererFactoryModule().unregisterAllFactories();
        m_system.reset();
    }

    static CEGUI::GUIContext& context() { return CEGUI::System::getSingleton().getDefaultGUIContext(); }

    // A window of the type; with a renderer and look when given.
    static CEGUI::Window* make(const char* type, const char* renderer = nullptr, const char* look = nullptr)
    {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow(type);
        if (renderer != nullptr)
            window->setWindowRenderer(renderer);
        if (look != nullptr)
            window->setLookNFeel(look);
        return window;
    }

    CEGUI::Window* target(const char* type, const char* renderer = nullptr, const char* look = nullptr)
    {
        CEGUI::Window* window = make(type, renderer, look);
        window->setArea(CEGUI::UVector2(cegui_absdim(100), cegui_absdim(100)),
                        CEGUI::USize(cegui_absdim(100), cegui_absdim(100)));
        m_root->addChild(window);
        return window;
    }

    // The pulse times, from the arming, at which the window fires the event, over the span.
    std::vector<float> firings(CEGUI::EventSet& window, const CEGUI::String& event, float span)
    {
        std::vector<float> at;
        float now = 0;
        CEGUI::Event::Connection connection = window.subscribeEvent(event, [&](const CEGUI::EventArgs&) {
            at.push_back(now);
            return false;
        });
        while (now < span)
        {
            now += PulseMs;
            context().injectTimePulse(PulseMs);
        }
        connection->disconnect();
        return at;
    }

    CEGUI::DefaultResourceProvider m_provider;
    std::unique_ptr<NullSystem> m_system;
    CEGUI::Window* m_root = nullptr;
};

// A caret that blinks in a focused, writable edit box of the renderer.
CEGUI::EventSet& blinkingCaret(CEGUI::Window* box)
{
    box->setProperty("BlinkCaret", "true");
    box->activate();
    return *box;
}
}

// Each stock timer fires first after its default in milliseconds, and a repeating one then keeps
// its period in whole pulses: none fires on the first pulses or on every pulse.
TEST_F(TimePulseTest, StockTimersCountTheMillisecondsOfThePulse)
{
    struct Case
    {
        const char* name;
        std::function<CEGUI::EventSet&()> arm;
        const char* event;
        float firstMs;
        float periodMs; // 0: fires once
    };
    const auto hoveredTip = [this]() -> CEGUI::EventSet& {
        context().setDefaultTooltipType(CEGUI::Tooltip::WidgetTypeName);
        target("DefaultWindow")->setTooltipText("tip");
        context().injectMousePosition(150, 150);
        return *context().getDefaultTooltipObject();
    };
    const Case cases[] = {
        {"held auto-repeat button",
         [this]() -> CEGUI::EventSet& {
             CEGUI::Window* button = target("DefaultWindow");
             button->setMouseAutoRepeatEnabled(true);
             context().injectMousePosition(150, 150);
             context().injectMouseButtonDown(CEGUI::LeftButton);
             return *button;
         },
         "MouseButtonDown", 300, 60},
        {"hovered tooltip target shows",
         hoveredTip,
         "TooltipActive", 400, 0},
        {"shown tooltip times out",
         hoveredTip,
         "TooltipInactive", 400 + 7500, 0},
        {"edit box caret",
         [this]() -> CEGUI::EventSet& {
             return blinkingCaret(target("CEGUI/Editbox", "Core/Editbox", "Pulse/Editbox"));
         },
         "Invalidated", 660, 660},
        {"multi-line edit box caret",
         [this]() -> CEGUI::EventSet& {
             return blinkingCaret(target("CEGUI/MultiLineEditbox", "Core/MultiLineEditbox", "Pulse/MultiLineEditbox"));
         },
         "Invalidated", 660, 660},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CEGUI::EventSet& armed = c.arm();
        const float span = c.firstMs + (c.periodMs > 0 ? 5 * c.periodMs : 1000) + PulseMs;
        const std::vector<float> at = firings(armed, c.event, span);

        ASSERT_FALSE(at.empty());
        EXPECT_GE(at[0], c.firstMs);
        EXPECT_LE(at[0], c.firstMs + PulseMs);
        if (c.periodMs == 0)
        {
            EXPECT_EQ(at.size(), 1u);
            continue;
        }
        EXPECT_GE(at.size(), 5u);
        for (size_t i = 1; i < at.size(); ++i)
        {
            EXPECT_GT(at[i] - at[i - 1], c.periodMs - PulseMs) << "firing " << i;
            EXPECT_LE(at[i] - at[i - 1], c.periodMs + PulseMs) << "firing " << i;
        }
    }
}

// A delay or timeout a script or a layout sets is taken in the pulse's unit as it stands.
TEST_F(TimePulseTest, SetTimersAreReadInThePulsesUnit)
{
    CEGUI::Window* button = target("DefaultWindow");
    button->setMouseAutoRepeatEnabled(true);
    button->setProperty("AutoRepeatDelay", "100");
    button->setAutoRepeatRate(32);
    EXPECT_FLOAT_EQ(button->getAutoRepeatDelay(), 100);
    context().injectMousePosition(150, 150);
    context().injectMouseButtonDown(CEGUI::LeftButton);

    const std::vector<float> at = firings(*button, "MouseButtonDown", 100 + 3 * 32 + PulseMs);
    EXPECT_EQ(at, (std::vector<float>{112, 160, 192, 224}));
}
