// 1,000 moves of one finger held on a library window, through the input chain's GUI-library
// handler and the GUI manager's touch injection into the library's default context, side by
// side in each iteration with 1,000 moves made by hand, in two rows:
// - the library's own move alone: injectMousePosition on the same context with the same points;
// - a hand-written bridge of the one finger, as a user would write one instead of the chain: the
//   same injection after what the finger's record must keep for long touches and clicks (found by
//   its id, the dead zone, the time stamp, the raw and touch points).
// The points alternate 5 units apart, outside the dead zone. Target at most 1.3 in time; the
// "ratio" counter is ours over the reference's time.
#include "client/gui/GUIManager.h"
#include "client/input/InputSystem.h"
#include "client/inputhandlers/CEGUIInputHandler.h"
#include "client/inputhandlers/TouchHandlerContext.h"
#include "engine/gui/TouchManager.h"

#include "bench/support/GUIManagerEngine.h"
#include "bench/support/SideBySideTiming.h"

#include <CEGUI/GUIContext.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace ZEPH;

constexpr int MovesPerBatch = 1000;
constexpr std::int32_t FingerId = 1;

class TouchScene
{
public:
    TouchScene()
    {
        if (!m_engine.ready())
            return;
        m_pTouches = Singleton<TouchManager>::create();
        m_bReady = Bench::GUIManagerEngine::startGUIManager(1280, 720, [this](GUI::GUIManager& manager) {
            m_pManager = &manager;
            CEGUI::Window* button = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "Button");
            button->setArea(CEGUI::URect(CEGUI::UDim(0, 100), CEGUI::UDim(0, 100), CEGUI::UDim(0, 400),
                                         CEGUI::UDim(0, 200)));
            m_pManager->getRootWindow()->addChild(button);
            m_chain.addHandler(std::make_shared<QUADRON::CEGUIInputHandler>(), QUADRON::InputSystem::CEGUIPriority);
            m_move.subtype = QUADRON::TouchScreenInput::Move;
            QUADRON::TouchScreenInput begin;
            begin.subtype = QUADRON::TouchScreenInput::Begin;
            begin.touches.push_back({FingerId, point(0)});
            send(begin);
            return m_pTouches->getTouch(FingerId) != nullptr &&
                   m_pTouches->getTouch(FingerId)->getCEGUIWindow() == button;
        });
    }
    ~TouchScene()
    {
        if (m_pManager != nullptr && m_pManager->hasLibrarySystem())
            m_pManager->destroy();
        Singleton<GUI::GUIManager>::destroy();
        Singleton<TouchManager>::destroy();
    }
    TouchScene(const TouchScene&) = delete;
    TouchScene& operator=(const TouchScene&) = delete;

    bool ready() const { return m_bReady; }

    static Vector2 point(int i) { return Vector2(i % 2 == 0 ? 200.0f : 205.0f, 150.0f); }

    bool moveFinger(int i)
    {
        m_move.touches.assign(1, {FingerId, point(i)});
        return send(m_move);
    }

    void injectDirectly(int i)
    {
        const Vector2 at = point(i);
        CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(at.x, at.y);
    }

    void bridgeByHand(int i)
    {
        const Vector2 at = point(i);
        // The finger's record is found by its id, as every handler of the chain finds it.
        Touch* touch = m_pTouches->getTouch(FingerId);
        // The points lie 5 units apart, so this skip never drops a move that ours makes.
        if (touch == nullptr || QUADRON::insideDeadZone(*touch, at))
            return;
        touch->setTimeStamp(QUADRON::touchClockMilliseconds());
        touch->setRawPoint(at);
        const Vector2 logic = GUI::GUIManager::adaptPos(at);
        touch->setTouchPoint(logic, QUADRON::GUITouchMovedDistance);
        CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(logic.x, logic.y);
    }

private:
    bool send(QUADRON::TouchScreenInput& input)
    {
        return m_chain.handleEvent(input);
    }

    Bench::GUIManagerEngine m_engine{PELORIN_MEDIA_ROOT, "cegui-input-handler", 1280, 720};
    TouchManager* m_pTouches = nullptr;
    GUI::GUIManager* m_pManager = nullptr;
    QUADRON::InputSystem m_chain;
    QUADRON::TouchScreenInput m_move;
    bool m_bReady = false;
};

// Times ours against a reference that makes move i by hand.
template <typename Reference>
void timeMovesAgainst(benchmark::State& state, Reference reference)
{
    TouchScene scene;
    if (!scene.ready())
    {
        state.SkipWithError("no EGL display, or the library did not start");
        return;
    }
    if (!scene.moveFinger(1))
    {
        state.SkipWithError("the handler did not take the move");
        return;
    }
    Bench::timeSideBySide(
        state, MovesPerBatch, [&](int i) { scene.moveFinger(i); }, [&](int i) { reference(scene, i); }, [] {});
}

void FingerMovesIntoTheLibrary(benchmark::State& state)
{
    timeMovesAgainst(state, [](TouchScene& scene, int i) { scene.injectDirectly(i); });
}
BENCHMARK(FingerMovesIntoTheLibrary)->Unit(benchmark::kMillisecond);

void FingerMovesAgainstOneBridge(benchmark::State& state)
{
    timeMovesAgainst(state, [](TouchScene& scene, int i) { scene.bridgeByHand(i); });
}
BENCHMARK(FingerMovesAgainstOneBridge)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
