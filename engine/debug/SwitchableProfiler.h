#pragma once

#include "platform/profiler/FrameProfiler.h"

#include <atomic>
#include <cstdint>

namespace ZEPH
{
// A profiler scope placed at the top of engine and game functions. While the profiler is off
// (the default) a scope costs a test and two cleared pointers; while it is on, it opens a
// frame-profiler event for its lifetime (or marks a frame, or registers its thread) from where
// it stands. Scopes may live on any thread.
class SwitchableProfiler
{
public:
    enum Kind : int
    {
        Frame = 0,          // the main-loop tick: starts a new profiler frame
        Function = 1,       // an event named after the function
        Scope = 2,          // an event with a name of its own
        Category = 3,       // an event with the kit's shared description of the name
        CategoryColour = 4, // as Function, with the site's colour and filter
        Thread = 5,         // registers the calling thread under the name
    };

    SwitchableProfiler(const char* file, std::uint32_t line, int kind, const char* name = nullptr,
                       std::uint32_t colour = 0, std::uint32_t filter = 0)
    {
        if (s_bEnabled.load(std::memory_order_relaxed)) [[unlikely]]
            start(file, line, name, kind, colour, filter);
    }

    // A scope opened while on still closes its event after the profiler was switched off.
    ~SwitchableProfiler()
    {
        if (m_pEvent != nullptr || m_pThreadScope != nullptr)
            finish();
    }

    SwitchableProfiler(const SwitchableProfiler&) = delete;
    SwitchableProfiler& operator=(const SwitchableProfiler&) = delete;

    // Switches the capture server and the physics phases with the profiler.
    static void Enable(bool on);
    static bool IsEnabled() { return s_bEnabled.load(std::memory_order_relaxed); }
    // The port of the capture server; 0 when it does not listen.
    static std::uint32_t GetListenPort();

private:
    void start(const char* file, std::uint32_t line, const char* name, int kind, std::uint32_t colour,
               std::uint32_t filter);
    void finish();

    Platform::FrameProfiler::EventData* m_pEvent = nullptr;
    Platform::FrameProfiler::ThreadRegistration* m_pThreadScope = nullptr;

    static inline std::atomic<bool> s_bEnabled{false};
};
}

#define ZEPH_PROFILER_CONCAT_(a, b) a##b
#define ZEPH_PROFILER_CONCAT(a, b) ZEPH_PROFILER_CONCAT_(a, b)
#define ZEPH_PROFILE_SCOPE(kind, ...)                                                                            \
    ::ZEPH::SwitchableProfiler ZEPH_PROFILER_CONCAT(zephProfilerScope_, __LINE__)(__FILE__, __LINE__, kind \
                                                                                  __VA_OPT__(, ) __VA_ARGS__)
#define ZEPH_PROFILE_FUNCTION() ZEPH_PROFILE_SCOPE(::ZEPH::SwitchableProfiler::Function, __PRETTY_FUNCTION__)
#define ZEPH_PROFILE_NAMED(name) ZEPH_PROFILE_SCOPE(::ZEPH::SwitchableProfiler::Scope, name)
#define ZEPH_PROFILE_FRAME(name) ZEPH_PROFILE_SCOPE(::ZEPH::SwitchableProfiler::Frame, name)
#define ZEPH_PROFILE_THREAD(name) ZEPH_PROFILE_SCOPE(::ZEPH::SwitchableProfiler::Thread, name)
