#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <functional>
#include <map>

namespace ZEPH
{
class ThreadEvent;

// The background loads that engine objects queued on the stream thread, per owner and name: a
// load is queued at most once per owner and name, its slow step runs on the stream thread and
// its answer on the main thread, and its entry goes when it completes or is cancelled. A
// cancel with notify waits for a step already running on the stream thread, so an owner may
// let go of what the steps touch right after it. The stream thread owns a queued event and
// deletes it. Main thread only.
class StreamLoadTable
{
public:
    // Takes the load's name; the result belongs to the stream thread's protocol.
    using Callback = std::function<bool(String& name)>;
    using Loads = std::map<String, ThreadEvent*, std::less<String>, SA<std::pair<const String, ThreadEvent*>>>;
    using Owners = std::map<std::uint64_t, Loads, std::less<std::uint64_t>, SA<std::pair<const std::uint64_t, Loads>>>;

    StreamLoadTable() = default;
    // Stops every load still pending.
    ~StreamLoadTable();
    StreamLoadTable(const StreamLoadTable&) = delete;
    StreamLoadTable& operator=(const StreamLoadTable&) = delete;

    // Queues the load unless one is pending for the owner and name; the callbacks are dropped
    // when nothing is queued. Does nothing without a stream thread.
    void request(const void* owner, const String& name, Callback respond, Callback process);
    // Forgets the pending load; with notify it also stops it. Always true.
    bool cancel(std::uint64_t ownerKey, const String& name, bool notify);
    bool cancel(const void* owner, const String& name, bool notify) { return cancel(keyOf(owner), name, notify); }
    void cancelOwner(const void* owner);

    // Null for an owner or name without a pending load.
    const Loads* findOwner(const void* owner) const;
    bool isPending(const void* owner, const String& name) const;

    static std::uint64_t keyOf(const void* owner) { return reinterpret_cast<std::uintptr_t>(owner); }

private:
    // A completed event's entry, unless a newer load of the same name has taken its place.
    void forget(std::uint64_t ownerKey, const String& name, const ThreadEvent* event);
    static void stop(ThreadEvent* event);

    Owners m_owners;
};
}
