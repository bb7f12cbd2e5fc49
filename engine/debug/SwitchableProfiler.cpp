/*
 * Does the work of a profiler scope once the inline constructor has found the profiler on. start
 * chooses by kind what to open and keeps it in m_pEvent or m_pThreadScope, and finish closes
 * whichever is set. Enable switches the flag, the capture server and the physics hook together;
 * the hook turns physics phases into ordinary scopes on a per-thread stack.
 */
#include "engine/debug/SwitchableProfiler.h"

#include "engine/debug/ProfilerDescriptionCache.h"
#include "engine/debug/btIProfiler.h"
#include "engine/memory/StlAllocator.h"

#include <deque>
#include <mutex>

namespace ZEPH
{
namespace
{
using Kit = Platform::FrameProfiler;

const char* defaultName(int kind)
{
    switch (kind)
    {
    case SwitchableProfiler::Function: return "void __cdecl SwitchableProfiler::function(void)";
    case SwitchableProfiler::Scope: return "void __cdecl SwitchableProfiler::scope(void)";
    default: return "void __cdecl SwitchableProfiler::category(enum Optick::Category::Type)";
    }
}

// Named scopes have the kit copy their name and file, since they need not be literals.
std::uint8_t descriptionFlags(int kind, bool named)
{
    if (kind == SwitchableProfiler::Scope)
        return named ? 7 : 6;
    return named ? 1 : 0;
}

const Kit::EventDescription& frameTag()
{
    static const Kit::EventDescription* tag = Kit::createDescription("Frame", __FILE__, __LINE__, 0, 0, 0);
    return *tag;
}

// Reports the physics phases as named scopes of the calling thread.
class ScopePhysicsProfiler final : public btIProfiler
{
public:
    void enterZone(const char* name) override { t_phases.emplace_back("_bullet_", 0, SwitchableProfiler::Scope, name); }
    void leaveZone() override
    {
        // A leave without a matching enter on this thread is ignored, as pop_back on an empty
        // deque is undefined.
        if (!t_phases.empty())
            t_phases.pop_back();
    }

private:
    // Scopes can be neither copied nor moved, and a deque grows at its end without relocating them
    // as a vector would. Being per thread, the stack pairs each leave with the last enter of the
    // same thread.
    static thread_local std::deque<SwitchableProfiler, SA<SwitchableProfiler>> t_phases;
};

thread_local std::deque<SwitchableProfiler, SA<SwitchableProfiler>> ScopePhysicsProfiler::t_phases;

ScopePhysicsProfiler s_scopePhysicsProfiler;
// Once per process, not per thread: only the first Frame scope registers its thread, and names
// given by later ones are not used.
std::once_flag s_frameThreadRegistered;
}

void SwitchableProfiler::start(const char* file, std::uint32_t line, const char* name, int kind, std::uint32_t colour,
                               std::uint32_t filter)
{
    switch (kind)
    {
    case Function:
    case Scope:
    case CategoryColour:
    {
        const bool named = name != nullptr;
        // Only CategoryColour keeps the caller's colour and filter; Function and Scope get fixed
        // values here.
        if (kind != CategoryColour)
        {
            colour = 0;
            filter = 1;
        }
        // The cache builds a string view from the name, which must not be null, so an unnamed
        // scope gets the default name of its kind.
        const Kit::EventDescription* description = ProfilerDescriptionCache::instance().find(
            named ? name : defaultName(kind), file, line, colour, filter, descriptionFlags(kind, named));
        m_pEvent = Kit::startEvent(*description);
        break;
    }
    case Category:
        m_pEvent = Kit::startEvent(*Kit::sharedDescription(name, file, line, 0, 0));
        break;
    case Thread:
        // The registration is kept so that finish can undo it. The Frame case keeps none, so its
        // thread is not unregistered when the scope ends.
        m_pThreadScope = Kit::registerThread(name);
        break;
    case Frame:
    {
        // The main loop's thread stays registered until the process ends.
        std::call_once(s_frameThreadRegistered, [name] { Kit::registerThread(name); });
        const std::uint32_t frameNumber = Kit::nextFrame();
        m_pEvent = Kit::startEvent(Kit::cpuFrameDescription());
        Kit::attachTag(frameTag(), frameNumber);
        break;
    }
    // An unknown kind leaves both pointers null, so the destructor has nothing to close.
    default:
        break;
    }
}

void SwitchableProfiler::finish()
{
    if (m_pThreadScope != nullptr)
    {
        Kit::unregisterThread(m_pThreadScope);
        m_pThreadScope = nullptr;
    }
    if (m_pEvent != nullptr)
    {
        Kit::stopEvent(*m_pEvent);
        m_pEvent = nullptr;
    }
}

void SwitchableProfiler::Enable(bool on)
{
    // Repeating the current state must not touch the capture server or the physics hook again.
    if (s_bEnabled.load(std::memory_order_relaxed) == on)
        return;
    s_bEnabled.store(on, std::memory_order_relaxed);
    Kit::setCaptureServerEnabled(on);
    setPhysicsProfiler(on ? &s_scopePhysicsProfiler : nullptr);
}

std::uint32_t SwitchableProfiler::GetListenPort()
{
    return Kit::listenPort();
}
}
