#pragma once

#include "engine/thread/CalcThread.h"
#include "engine/thread/Event.h"

namespace ZEPH
{
// The main thread's half of the calc thread's lock-step, as the root drives it: wait for a
// round to end and answer its events, then start the next round.
class CalcRounds
{
public:
    CalcRounds() : m_calc(&m_frameEvent) { m_calc.Startup(); }
    ~CalcRounds() { m_calc.Shutdown(); }

    CalcThread& calc() { return m_calc; }
    void waitForRound()
    {
        m_frameEvent.waitAndReset();
        m_calc.RespondEvents();
    }
    void startRound() { m_calc.GetStepEvent()->set(); }

private:
    Event m_frameEvent{true};
    CalcThread m_calc;
};
}
