/*
 * Connects handlers to an instance's signals and delivers emissions, at once or through a
 * process-wide sink. A deferred emission hands the sink a runtime id, a signal id and the
 * arguments; dispatchDeferredSignal takes the same values, looks the instance up again and emits
 * there. Scene event subscriptions are ordinary connections whose handler forwards to the script
 * function scene_event. Until a sink is set, deferred emissions are logged and dropped.
 */
#include "engine/log/Log.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceReference.h"
#include "logic/instance/InstanceScriptObject.h"

#include <lua.hpp>

#include <mutex>
#include <shared_mutex>

namespace QUADRON
{
namespace
{
std::int32_t g_connectionCounter = 0;

// Only the low five bits of the id count: ids 3 and 35 both give bit 3. A clear bit rules a signal
// out, while a set one still needs the lookup in the connections.
std::uint32_t signalIdBit(std::int32_t signalId) { return 1u << (static_cast<std::uint32_t>(signalId) & 31u); }

// Worker threads (a convex decomposition ending, say) emit through the sink while the main
// thread swaps it as worlds come and go: emissions hold it shared for the whole call, so a swap
// waits until none is still inside the sink it replaces. Never destroyed: a detached worker may
// still emit while the process exits.
struct GuardedSink
{
    std::shared_mutex lock;
    DeferredSignalSink sink;
};

GuardedSink& deferredSignalSink()
{
    static GuardedSink* const s_sink = new GuardedSink();
    return *s_sink;
}
}

std::int32_t Instance::connect(const Signal& signal, SignalHandler handler)
{
    if (!handler)
    {
        ZEPH_LOG_WARNING("Connect nothing for signal: %s", signal.getName().c_str());
        return -1;
    }
    // The counter is shared by all instances and incremented first, so ids start at 1, apart from
    // the -1 of a refused handler.
    const std::int32_t id = ++g_connectionCounter;
    m_connections.add(signal.getId(), id, std::move(handler));
    m_nConnectedSignalBits |= signalIdBit(signal.getId());
    return id;
}

void Instance::disconnect(const Signal& signal, std::int32_t connectionId)
{
    // The signal's bit stays set, since another connected signal may share it. The -1 from a
    // refused connect is ignored here.
    if (connectionId >= 0)
        m_connections.remove(signal.getId(), connectionId);
}

void Instance::disconnect(const ZEPH::String& signalName, std::int32_t connectionId)
{
    if (const Signal* signal = Signal::findByName(signalName))
        disconnect(*signal, connectionId);
}

bool Instance::hasSignalHandlers(const Signal& signal) const
{
    return (m_nConnectedSignalBits & signalIdBit(signal.getId())) != 0 && m_connections.hasHandlers(signal.getId());
}

void Instance::emitSignalById(std::int32_t signalId, const Variant& a1, const Variant& a2, const Variant& a3,
                              const Variant& a4, const Variant& a5)
{
    if (const Signal* signal = Signal::findById(signalId))
        emitSignal(*signal, a1, a2, a3, a4, a5);
}

void Instance::emitSignalDeferred(const Signal& signal, const Variant& a1, const Variant& a2, const Variant& a3,
                                  const Variant& a4, const Variant& a5)
{
    GuardedSink& guarded = deferredSignalSink();
    std::shared_lock<std::shared_mutex> held(guarded.lock);
    if (!guarded.sink)
    {
        ZEPH_LOG_ERROR("Instance::emitSignalDeferred: no message queue for signal %s", signal.getName().c_str());
        return;
    }
    // The pointers refer to the caller's arguments, so a sink that delivers later has to copy the
    // values before it returns.
    const Variant* const args[ArgumentPlaces] = {&a1, &a2, &a3, &a4, &a5};
    guarded.sink(m_nRuntimeId, signal.getId(), args, Variant::countArgs(args, ArgumentPlaces));
}

void Instance::emitSignalDeferredTo(std::int64_t runtimeId, const Signal& signal, const Variant& a1)
{
    GuardedSink& guarded = deferredSignalSink();
    std::shared_lock<std::shared_mutex> held(guarded.lock);
    if (!guarded.sink)
    {
        ZEPH_LOG_ERROR("Instance::emitSignalDeferredTo: no message queue for signal %s", signal.getName().c_str());
        return;
    }
    const Variant none = Variant::none();
    const Variant* const args[ArgumentPlaces] = {&a1, &none, &none, &none, &none};
    guarded.sink(runtimeId, signal.getId(), args, Variant::countArgs(args, ArgumentPlaces));
}

void Instance::setDeferredSignalSink(DeferredSignalSink sink)
{
    GuardedSink& guarded = deferredSignalSink();
    std::unique_lock<std::shared_mutex> held(guarded.lock);
    // The former sink ends up in the parameter, which outlives the lock, so its destruction does
    // not hold up emitting threads.
    std::swap(guarded.sink, sink);
}

void Instance::dispatchDeferredSignal(std::int64_t runtimeId, std::int32_t signalId, const Variant* const* args,
                                      std::int32_t count)
{
    // The instance may be gone by the time of delivery; the emission is then dropped silently.
    Instance* instance = getByRuntimeId(runtimeId);
    if (instance == nullptr)
        return;
    const Variant empty;
    const Variant* places[ArgumentPlaces] = {&empty, &empty, &empty, &empty, &empty};
    // With count 2, places 0 and 1 take the arguments and the rest stay empty; arguments past
    // ArgumentPlaces are ignored.
    for (std::int32_t i = 0; i < count && i < ArgumentPlaces; ++i)
        places[i] = args[i];
    instance->emitSignalById(signalId, *places[0], *places[1], *places[2], *places[3], *places[4]);
}

void Instance::fireSceneEvent(const ZEPH::String& eventName, const Variant& a1, const Variant& a2,
                              const Variant& a3, const Variant& a4, const Variant& a5)
{
    const Variant* const args[ArgumentPlaces] = {&a1, &a2, &a3, &a4, &a5};
    fireSceneEvent(eventName, args, Variant::countArgs(args, ArgumentPlaces));
}

void Instance::fireSceneEvent(const ZEPH::String& eventName, const Variant* const* args, std::int32_t count)
{
    // The script function gets three values whatever count is, the arguments sharing one table.
    // Capturing by reference works because the lambda runs before callWorldScript returns.
    callWorldScript("scene_event", [this, &eventName, args, count](lua_State* L) {
        LUA_REGISTER::pushInstance(L, this);
        lua_pushlstring(L, eventName.data(), eventName.size());
        lua_createtable(L, count, 0);
        Variant::pushArgs(L, args, count);
        return 3;
    });
}

std::int32_t Instance::subscribeSceneEvent(const ZEPH::String& signalName)
{
    // The signal is created if the name is new. Each call makes a separate connection, so the
    // returned id is needed to unsubscribe it.
    return connect(*Signal::getOrCreate(signalName),
                   [this](const ZEPH::String& name, const Variant* const* args, std::int32_t count) {
                       fireSceneEvent(name, args, count);
                   });
}

void Instance::unsubscribeSceneEvent(const ZEPH::String& signalName, std::int32_t connectionId)
{
    disconnect(signalName, connectionId);
}
}
