/*
 * Turns a named load of an owner into a LoadEvent on the stream thread and keeps a pointer to it
 * under the owner's address and the name while it is pending. The entry goes when the event
 * completes and calls forget, or when a cancel or the destructor removes it. The table never
 * deletes a queued event; it only stops it.
 */
#include "engine/thread/StreamLoadTable.h"

#include "engine/thread/CommonThreadEvent.h"
#include "engine/thread/Request.h"
#include "engine/thread/StreamThread.h"

namespace ZEPH
{
namespace
{
using LoadEvent = CommonThreadEvent<String>;
}

StreamLoadTable::~StreamLoadTable()
{
    // Each event's completion step holds this table's address, so pending events are stopped
    // before the table goes.
    for (auto& [key, loads] : m_owners)
    {
        for (auto& [name, event] : loads)
            stop(event);
    }
    m_owners.clear();
}

void StreamLoadTable::request(const void* owner, const String& name, Callback respond, Callback process)
{
    StreamThread* stream = StreamThread::Instance();
    if (stream == nullptr)
        return;
    const std::uint64_t key = keyOf(owner);
    Loads& loads = m_owners[key];
    if (loads.count(name) != 0)
        return;
    auto* event = new LoadEvent(name, reinterpret_cast<void*>(static_cast<std::uintptr_t>(key)));
    event->setWorkerStep(std::move(process));
    event->setAnswerStep(std::move(respond));
    // The event's own pointer goes along, so forget can tell this load from a later one of the
    // same name.
    event->setCompletionStep(
        [this, event, key](void*, String& completedName) { forget(key, completedName, event); });
    event->setLevel(2);
    // Recorded first: a synchronous stream thread runs and deletes the event inside AddRequest,
    // and its completion then erases this entry. After a 0 the event is touched only when the
    // entry is still there, which means the thread refused it (it is stopping).
    loads.emplace(name, event);
    if (stream->AddRequest(event, false) != 0)
        return;
    // Searched afresh: a callback run inside AddRequest may have cancelled the owner, and loads
    // would then dangle.
    const auto refused = m_owners.find(key);
    if (refused == m_owners.end() || refused->second.count(name) == 0)
        return;
    refused->second.erase(name);
    event->cancel();
    delete event;
}

bool StreamLoadTable::cancel(std::uint64_t ownerKey, const String& name, bool notify)
{
    const auto owner = m_owners.find(ownerKey);
    if (owner == m_owners.end())
        return true;
    const auto load = owner->second.find(name);
    if (load == owner->second.end())
        return true;
    // Without notify the event still runs and answers; only its entry goes, so the same name can
    // be requested again at once.
    if (notify)
        stop(load->second);
    owner->second.erase(load);
    return true;
}

void StreamLoadTable::cancelOwner(const void* owner)
{
    const auto found = m_owners.find(keyOf(owner));
    if (found == m_owners.end())
        return;
    for (auto& [name, event] : found->second)
        stop(event);
    m_owners.erase(found);
}

void StreamLoadTable::forget(std::uint64_t ownerKey, const String& name, const ThreadEvent* event)
{
    const auto owner = m_owners.find(ownerKey);
    if (owner == m_owners.end())
        return;
    const auto load = owner->second.find(name);
    if (load != owner->second.end() && load->second == event)
        owner->second.erase(load);
}

const StreamLoadTable::Loads* StreamLoadTable::findOwner(const void* owner) const
{
    const auto found = m_owners.find(keyOf(owner));
    // An owner's map stays, perhaps empty, after its last load ends, so isPending checks the name
    // too.
    return found != m_owners.end() ? &found->second : nullptr;
}

bool StreamLoadTable::isPending(const void* owner, const String& name) const
{
    const Loads* loads = findOwner(owner);
    return loads != nullptr && loads->count(name) != 0;
}

// Only a queued event is touched: the stream thread deletes it later without any callback.
void StreamLoadTable::stop(ThreadEvent* event)
{
    Request* request = event->GetRequest();
    if (request == nullptr)
        return;
    // Aborted first, so that a worker yet to take the request drops it.
    request->Abort();
    static_cast<LoadEvent*>(event)->cancel();
}
}
