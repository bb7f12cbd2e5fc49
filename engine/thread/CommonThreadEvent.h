#pragma once

#include "engine/thread/ThreadEvent.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

namespace ZEPH
{
// A one-off thread event carrying one value: an optional worker step (on the engine thread), an
// optional answer step (on the main thread) and an optional completion step run when the event
// is deleted, given the owner, or the serial number its queuer gave it. A cancelled event runs
// none of them again: a cancel on the main thread waits for a worker step that is running.
template <typename Value>
class CommonThreadEvent : public ThreadEvent
{
public:
    using WorkerStep = std::function<bool(Value&)>;
    using AnswerStep = std::function<bool(Value&)>;
    using CompletionStep = std::function<void(void*, Value&)>;
    using SerialCompletionStep = std::function<void(std::uint64_t serial, Value&)>;

    CommonThreadEvent(Value value, void* owner)
        : m_value(std::move(value))
        , m_pOwner(owner)
    {
    }

    ~CommonThreadEvent() override
    {
        if (m_bCancelled)
            return;
        if (m_completion)
            m_completion(m_pOwner, m_value);
        if (m_serialCompletion)
            m_serialCompletion(m_nSerial, m_value);
    }

    void setWorkerStep(WorkerStep step)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_worker = std::move(step);
    }
    void setAnswerStep(AnswerStep step) { m_answer = std::move(step); }
    void setCompletionStep(CompletionStep step) { m_completion = std::move(step); }
    void setSerialCompletionStep(std::uint64_t serial, SerialCompletionStep step)
    {
        m_nSerial = serial;
        m_serialCompletion = std::move(step);
    }
    std::uint64_t getSerial() const { return m_nSerial; }

    bool IsAutoDestroy() override { return true; }
    bool IsRequeueToBack() override { return true; }
    bool IsRetryOnFail() override { return true; }
    std::int32_t GetLevel() override { return m_nLevel; }

    // The step runs under the lock, so that a cancel waits for it to end.
    bool ProcessEvent() override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_bCancelled || !m_worker)
            return true;
        return m_worker(m_value);
    }

    bool RespondEvent() override
    {
        if (m_bCancelled || !m_answer)
            return true;
        return m_answer(m_value);
    }

    void cancel()
    {
        m_completion = nullptr;
        m_serialCompletion = nullptr;
        m_answer = nullptr;
        std::lock_guard<std::mutex> guard(m_mutex);
        m_worker = nullptr;
        m_bCancelled = true;
        m_pOwner = nullptr;
        m_nSerial = 0;
    }

    void setLevel(std::int32_t level) { m_nLevel = level; }

private:
    Value m_value;
    void* m_pOwner = nullptr;
    std::mutex m_mutex;
    bool m_bCancelled = false;
    WorkerStep m_worker;
    AnswerStep m_answer;
    CompletionStep m_completion;
    SerialCompletionStep m_serialCompletion;
    std::uint64_t m_nSerial = 0;
    std::int32_t m_nLevel = 2;
};
}
