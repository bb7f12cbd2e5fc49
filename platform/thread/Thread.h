#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace Platform
{
enum class ThreadPriority
{
    Lowest,
    BelowNormal,
    Normal,
    AboveNormal,
    Highest
};

// A named system thread. The name is what debuggers and `top -H` show; the system keeps at most
// 15 characters of it, so longer names are cut. Priorities are best effort: raising one above
// normal needs a privilege the process usually lacks, and then the thread simply runs at normal.
// A thread still joinable when its object dies is joined there, never left running unowned.
class Thread
{
public:
    static constexpr std::size_t MaxNameLength = 15;
    using Body = std::function<void()>;

    Thread() = default;
    ~Thread();
    Thread(Thread&& other) noexcept = default;
    Thread& operator=(Thread&& other) noexcept;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts body on a new thread named name at the given priority. False when the system
    // refuses a thread (its reason is then in startError) or this object already runs one.
    bool start(std::string_view name, Body body, ThreadPriority priority = ThreadPriority::Normal);
    const std::string& startError() const { return m_strStartError; }
    bool joinable() const { return m_thread.joinable(); }
    void join();
    void detach();
    // Renames the running thread of this object; false without one.
    bool setName(std::string_view name);

    // Name and priority of the calling thread; setCurrentPriority answers false when the
    // system refused the change.
    static void setCurrentName(std::string_view name);
    static std::string currentName();
    static bool setCurrentPriority(ThreadPriority priority);
    // The priority of any thread of the process, by its system id; false when refused.
    static bool setPriority(std::uint64_t threadId, ThreadPriority priority);
    // The system's id of the calling thread (what the system shows beside its name).
    static std::uint64_t currentId();

    static void sleepMilliseconds(std::uint32_t milliseconds);
    static void sleepMicroseconds(std::uint64_t microseconds);
    static void yield();

private:
    std::thread m_thread;
    std::string m_strStartError;
};
}
