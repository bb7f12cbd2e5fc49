// A frame's worth of window input: 1,000 mouse events posted to the application object's event
// queue and dispatched, when the queue runs, through the nine built-in handlers of the input
// chain, against calling the same nine handlers directly in a loop over the same events. The
// paired runs time both in every iteration; "ratio" is our time over the direct calls' (the
// target is at most 1.2).

#include "client/app/CGame.h"
#include "client/app/InputDispatch.h"
#include "client/input/InputStateRecorder.h"
#include "client/input/InputSystem.h"
#include "client/inputhandlers/CEGUIInputHandler.h"
#include "client/world/CaIndicatorInputHandler.h"
#include "client/inputhandlers/ClientEventSender.h"
#include "client/inputhandlers/DefaultInputHandler.h"
#include "client/inputhandlers/EditorInputHandler.h"
#include "client/inputhandlers/GizmoInputHandler.h"
#include "client/inputhandlers/LegacyUIInputHandler.h"
#include "client/inputhandlers/SceneInputHandler.h"

#include "bench/engine/script/PairedRuns.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int EventsPerFrame = 1000;

std::vector<std::shared_ptr<QUADRON::InputHandler>> makeBuiltInHandlers()
{
    using namespace QUADRON;
    return {std::make_shared<InputStateRecorder>(),   std::make_shared<ClientEventSender>(),
            std::make_shared<CaIndicatorInputHandler>(), std::make_shared<EditorInputHandler>(),
            std::make_shared<CEGUIInputHandler>(),     std::make_shared<GizmoInputHandler>(),
            std::make_shared<LegacyUIInputHandler>(),  std::make_shared<SceneInputHandler>(),
            std::make_shared<DefaultInputHandler>()};
}

QUADRON::MouseInput eventAt(int i)
{
    QUADRON::MouseInput record;
    // Presses, releases and moves, as a drag gives them.
    static constexpr std::int32_t kinds[] = {QUADRON::MouseInput::LeftDown, QUADRON::MouseInput::Move,
                                             QUADRON::MouseInput::Move, QUADRON::MouseInput::LeftUp};
    record.subtype = kinds[i % 4];
    record.position = ZEPH::Vector2(static_cast<float>(i % 1280), static_cast<float>(i % 720));
    return record;
}

void BM_QueuedInputThroughTheChain(benchmark::State& state)
{
    const auto handlers = makeBuiltInHandlers();
    const float priorities[] = {200, 250, 250, 300, 500, 550, 600, 700, 800};
    QUADRON::InputSystem* input = ZEPH::Singleton<QUADRON::InputSystem>::create();
    for (std::size_t i = 0; i < handlers.size(); ++i)
        input->addHandler(handlers[i], priorities[i]);
    GameClient::CGame* game = GameClient::CGame::Instance();

    ScriptBench::timePairedRuns(state, EventsPerFrame, "direct", [&](bool ours) {
        if (ours)
        {
            for (int i = 0; i < EventsPerFrame; ++i)
            {
                QUADRON::MouseInput event = eventAt(i);
                game->postEventHandler([event]() mutable { GameClient::dispatchMouse(event); });
            }
            game->runEventHandlers();
        }
        else
        {
            for (int i = 0; i < EventsPerFrame; ++i)
            {
                QUADRON::MouseInput event = eventAt(i);
                for (const auto& handler : handlers)
                {
                    if (handler->handleMouse(event))
                        break;
                }
            }
        }
    });
    ZEPH::Singleton<QUADRON::InputSystem>::destroy();
}
BENCHMARK(BM_QueuedInputThroughTheChain);
}
