#pragma once

#include "engine/memory/String.h"
#include "platform/thread/Thread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace ZEPH
{
// A named system thread that runs one stored body, with its life as a state: a thread starts
// once and is then joined. The body is a function of an argument and the thread's stop flag; it
// returns once it sees the flag set. The flag is shared by this object and the body, so a body
// may outlive the object that started it.
class UThreadBase
{
    template <typename T>
    struct isStdFunction : std::false_type
    {
    };
    template <typename R, typename... Ps>
    struct isStdFunction<std::function<R(Ps...)>> : std::true_type
    {
    };

public:
    enum State : std::uint8_t
    {
        Empty = 0, // no function stored
        NotStarted = 1,
        Running = 2,
        Joined = 3,
        Detached = 4 // only reported: nothing here detaches a thread
    };
    using StopFlag = std::atomic<bool>;
    using Body = std::function<void()>;

    UThreadBase(const UThreadBase&) = delete;
    UThreadBase& operator=(const UThreadBase&) = delete;
    // Warns about a thread still running, then waits for it.
    virtual ~UThreadBase();

    virtual void setName(const String& name) = 0;
    virtual void setPriority(std::int32_t value) = 0;
    // The system's id of the thread while it runs, else -1.
    virtual std::int32_t getThreadId() const = 0;

    // Only from NotStarted: starts the body on a new thread, then applies the stored name and
    // priority to it. Any other state, or a thread the system refuses, is logged and answers false.
    bool start();
    // True only while running; otherwise logs why the thread cannot be stopped.
    bool assertCanStop() const;
    // Sets the stop flag and joins, when the thread can be stopped.
    void stop();
    // Waits for the thread to end and marks it joined. A thread that is not joinable is logged
    // and marked joined anyway; the thread itself is logged and refused, so that its owner can
    // still join it.
    bool tryJoin();

    State getState() const { return m_eState.load(std::memory_order_acquire); }
    const String& getName() const { return m_strName; }
    std::int32_t getPriority() const { return m_nPriority; }
    bool isStopRequested() const { return m_pStopFlag->load(std::memory_order_acquire); }

protected:
    // Empty stays Empty when function is empty (a null pointer or an empty callable).
    template <typename Function, typename Argument>
    UThreadBase(const String& name, Function function, Argument argument)
        : m_strName(name)
        , m_pStopFlag(std::make_shared<StopFlag>(false))
    {
        if constexpr (canBeEmpty<Function>)
        {
            if (!static_cast<bool>(function))
                return;
        }
        m_body = [function = std::move(function), argument = std::move(argument), stop = m_pStopFlag]() mutable
        { std::invoke(function, argument, static_cast<const StopFlag*>(stop.get())); };
        m_eState.store(NotStarted, std::memory_order_release);
    }

    // Pointers and std::function may hold nothing; a lambda always holds its body.
    template <typename Function>
    static constexpr bool canBeEmpty = std::is_pointer_v<Function> || std::is_member_pointer_v<Function> ||
                                       std::is_null_pointer_v<Function> || isStdFunction<Function>::value;

    // The new thread's entry: marks the thread running, tells start that it has entered, then
    // runs the body. An override calls this one.
    virtual void run();

    void raiseStopFlag() { m_pStopFlag->exchange(true, std::memory_order_acq_rel); }
    void storeName(const String& name) { m_strName = name; }
    void storePriority(std::int32_t value) { m_nPriority = value; }
    // The id stored at start; 0 while there is no joinable thread.
    std::uint64_t storedThreadId() const { return m_nThreadId.load(std::memory_order_acquire); }
    Platform::Thread& systemThread() { return m_thread; }

private:
    Platform::Thread m_thread;
    std::atomic<std::uint64_t> m_nThreadId{0};
    String m_strName;
    Body m_body;
    std::int32_t m_nPriority = 1;
    std::atomic<State> m_eState{Empty};
    std::shared_ptr<StopFlag> m_pStopFlag;
    // Set by the thread once it runs run.
    std::shared_ptr<std::promise<void>> m_pEntered;
};
}
