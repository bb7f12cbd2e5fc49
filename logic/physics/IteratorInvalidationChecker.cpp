#include "logic/physics/IteratorInvalidationChecker.h"

#include "engine/log/Log.h"
#include "platform/log/StackTrace.h"

#include <utility>
#include <vector>

namespace QUADRON
{
namespace
{
int g_nDepth = 0;
bool g_bReported = false;
bool g_bRunningPending = false;
std::vector<std::function<void()>> g_pending;

void runPending()
{
    // A change that opens and closes a scope of its own must not restart the list.
    if (g_bRunningPending)
        return;
    g_bRunningPending = true;
    // A change may ask for more changes; they join the end of the list.
    for (std::size_t i = 0; i < g_pending.size(); ++i)
    {
        std::function<void()> change = std::move(g_pending[i]);
        change();
    }
    g_pending.clear();
    g_bRunningPending = false;
}
}

IteratorInvalidationChecker::Scope::Scope() { ++g_nDepth; }

IteratorInvalidationChecker::Scope::~Scope()
{
    if (--g_nDepth != 0)
        return;
    // The changes run outside any scope, so their own safety checks pass.
    runPending();
}

int IteratorInvalidationChecker::depth() { return g_nDepth; }

bool IteratorInvalidationChecker::CheckSafety()
{
    if (g_nDepth <= 0)
        return true;
    if (!g_bReported)
    {
        g_bReported = true;
        ZEPH_LOG_ERROR("Unsafe to add/remove collision objects!");
        ZEPH_LOG_ERROR("******* STACKDUMP *******\n%s", Platform::StackTrace::capture(1).c_str());
    }
    return false;
}

void IteratorInvalidationChecker::runWhenSafe(std::function<void()> change)
{
    if (CheckSafety())
    {
        change();
        return;
    }
    g_pending.push_back(std::move(change));
}
}
