#pragma once

#include "client/audio/TdAudioEngine.h"

#include <atomic>
#include <memory>
#include <thread>

namespace Bench
{
// Keeps the audio engine's task thread waiting in a job of its own from construction to
// destruction, so that none of its passes (the library's update every 5 ms, the requests queued
// so far) falls inside work a benchmark times on the main thread while both share one core. The
// requests posted meanwhile run in their order once it lets go.
class AudioThreadHold
{
public:
    // Returns once the thread waits in the job; when the queue refuses the job nothing is held.
    explicit AudioThreadHold(QUADRON::TdAudioEngine& engine) : m_pPhase(std::make_shared<std::atomic<int>>(Posted))
    {
        const bool posted = engine.runOnTaskThread([phase = m_pPhase] {
            phase->store(Waiting);
            phase->notify_all();
            phase->wait(Waiting);
        });
        // Yielding, not sleeping, until the thread's next pass takes the job: an idle core would
        // start the timed work slowed down.
        while (posted && m_pPhase->load() == Posted)
            std::this_thread::yield();
    }
    ~AudioThreadHold()
    {
        m_pPhase->store(Released);
        m_pPhase->notify_all();
    }
    AudioThreadHold(const AudioThreadHold&) = delete;
    AudioThreadHold& operator=(const AudioThreadHold&) = delete;

private:
    enum Phase
    {
        Posted,
        Waiting,
        Released
    };
    // Shared with the job, which may still be queued when a refused engine drops the hold.
    std::shared_ptr<std::atomic<int>> m_pPhase;
};
}
