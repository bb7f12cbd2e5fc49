// The library's double clicks timed on the engine's one clock: in a counted run two presses a
// frame apart are a double click and two past the time-out in engine time are not, however much
// or little wall time passes between them; a run restarted between two taps counts afresh.

#include "tests/client/gui/GUIEventsFixture.h"

#include "engine/debug/GameClock.h"

#include <chrono>
#include <thread>

namespace GUI
{
namespace
{
constexpr std::int64_t kFrameNanoseconds = 16'000'000;
constexpr float kClickTimeout = 0.05f;

// A counted run's clock for the scope, wall time again after it.
struct CountedRunClock
{
    CountedRunClock() { ZEPH::GameClock::setFixedStep(kFrameNanoseconds); }
    ~CountedRunClock() { ZEPH::GameClock::setFixedStep(0); }
};
}

TEST_F(GUIEventsTest, ACountedRunTimesDoubleClicksInItsFramesNotOnTheWallClock)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CEGUI::Window* button = addWindow("TaharezLook/Button", "Ok", 100, 100, 200, 60);
    int doubles = 0;
    button->subscribeEvent(CEGUI::Window::EventMouseDoubleClick, CEGUI::Event::Subscriber([&doubles](const CEGUI::EventArgs&) {
                               ++doubles;
                               return false;
                           }));
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    context.setMouseButtonMultiClickTimeout(kClickTimeout);
    context.injectMousePosition(200.0f, 130.0f);
    const CountedRunClock clock;
    struct Case
    {
        const char* what;
        int framesApart;
        int wallMilliseconds;
        // A counted run starts afresh between the taps: its clock goes back to zero.
        bool restarted;
        bool doubleClick;
    };
    const Case cases[] = {
        // Past the time-out on the wall clock, within it in the run's frames.
        {"same frame, wall time past the time-out", 0, 80, false, true},
        {"a frame apart, wall time past the time-out", 1, 80, false, true},
        {"three frames apart, within the time-out", 3, 0, false, true},
        // 64 ms of the run's time against 50: no wall time passes.
        {"four frames apart, past the time-out", 4, 0, false, false},
        {"the run restarted between them", 0, 0, true, false},
    };
    for (const Case& taps : cases)
    {
        SCOPED_TRACE(taps.what);
        doubles = 0;
        context.resetMultiClick(CEGUI::LeftButton);
        // The first tap at least a frame into the run, so that a restart sets the clock back.
        ZEPH::GameClock::advanceFrame();
        context.injectMouseButtonDown(CEGUI::LeftButton);
        context.injectMouseButtonUp(CEGUI::LeftButton);
        for (int frame = 0; frame < taps.framesApart; ++frame)
            ZEPH::GameClock::advanceFrame();
        // The second tap comes before the first on the restarted clock.
        if (taps.restarted)
            ZEPH::GameClock::setFixedStep(kFrameNanoseconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(taps.wallMilliseconds));
        context.injectMouseButtonDown(CEGUI::LeftButton);
        context.injectMouseButtonUp(CEGUI::LeftButton);
        EXPECT_EQ(doubles, taps.doubleClick ? 1 : 0);
    }
    context.setMouseButtonMultiClickTimeout(CEGUI::GUIContext::DefaultMouseButtonMultiClickTimeout);
}
}
