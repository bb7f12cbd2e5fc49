/*
 * Counts the requests under way in one atomic; a shared pointer's deleter lowers it when the last
 * copy goes.
 */
#include "client/http/ScriptRequestSlots.h"

#include "engine/log/Log.h"
#include "platform/http/HttpUrl.h"

#include <atomic>

namespace QUADRON
{
namespace
{
std::atomic<std::size_t> s_nHeld{0};

void giveBack(const void*)
{
    s_nHeld.fetch_sub(1, std::memory_order_relaxed);
}
}

ScriptRequestSlots::Slot ScriptRequestSlots::take(std::string_view url)
{
    // Adding before testing keeps two threads from sharing the last place: the call that finds 255
    // gets it, one that finds 256 undoes its step.
    if (s_nHeld.fetch_add(1, std::memory_order_relaxed) >= Most)
    {
        s_nHeld.fetch_sub(1, std::memory_order_relaxed);
        ZEPH_LOG_ERROR("http request(%s) refused: %zu requests of scripts are under way, the most at once",
                       Platform::HttpUrl::redacted(url).c_str(), Most);
        return nullptr;
    }
    // The address of the counter stands for the slot: only the deleter matters.
    return Slot(&s_nHeld, &giveBack);
}

std::size_t ScriptRequestSlots::held()
{
    // Can briefly exceed Most, while a refused take has yet to undo its step.
    return s_nHeld.load(std::memory_order_relaxed);
}
}
