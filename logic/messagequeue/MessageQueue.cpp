/*
 * Stores deferred signals back to back in one fixed buffer and delivers them later from the scene
 * manager's tick. Pushing copies the arguments into the buffer under the lock; flushing walks the
 * messages from the read position, releasing the lock around each dispatch so that handlers can
 * push again. A flush ends by emptying the buffer or by compacting it, so between flushes the read
 * position is 0 and the bytes up to m_nUsed are live messages.
 */
#include "logic/messagequeue/MessageQueue.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "logic/instance/Instance.h"
#include "logic/instance/SceneManager.h"

#include <cstring>
#include <new>
#include <utility>

namespace QUADRON
{
namespace
{
std::unique_ptr<MessageQueue>& globalQueue()
{
    static std::unique_ptr<MessageQueue> s_queue;
    return s_queue;
}

// A message with two arguments takes 16 + 2 * SlotSize bytes, one without arguments just 16.
std::uint32_t messageSize(std::int32_t count)
{
    return MessageQueue::HeaderSize + static_cast<std::uint32_t>(count) * MessageQueue::SlotSize;
}
}

MessageQueue::MessageQueue(std::uint32_t capacity)
    : m_pBuffer(new std::byte[capacity]()), m_nCapacity(capacity)
{
}

MessageQueue::~MessageQueue()
{
    const std::uint32_t used = m_nUsed.load(std::memory_order_relaxed);
    // Starting at 0 relies on no flush being under way: during one, the arguments before the read
    // position are already destroyed. A handler must therefore not cause its own queue to be
    // deleted.
    for (std::uint32_t offset = 0; offset < used;)
    {
        Header header;
        std::memcpy(&header, m_pBuffer.get() + offset, HeaderSize);
        destroyArguments(offset, header.count);
        offset += messageSize(header.count);
    }
}

MessageQueue* MessageQueue::getGlobal()
{
    return globalQueue().get();
}

void MessageQueue::install(std::unique_ptr<MessageQueue> queue)
{
    // The sink goes to the new queue before the old one is deleted: a worker thread's emission
    // still pushing into the old one is waited out.
    MessageQueue* next = queue.get();
    if (next == nullptr)
        QUADRON::Instance::setDeferredSignalSink(nullptr);
    else
        QUADRON::Instance::setDeferredSignalSink(
            [next](std::int64_t runtimeId, std::int32_t signalId, const Variant* const* args, std::int32_t count) {
                next->pushSignal(runtimeId, signalId, args, count);
            });
    globalQueue() = std::move(queue);
    if (next == nullptr)
    {
        SceneManager::setTickStartHook(nullptr);
        return;
    }
    // The hook looks the global queue up on each tick instead of capturing a pointer, so it cannot
    // hold on to a replaced queue.
    SceneManager::setTickStartHook([] {
        if (MessageQueue* global = getGlobal())
            global->flush();
    });
}

Variant* MessageQueue::slot(std::uint32_t messageOffset, std::int32_t index)
{
    return reinterpret_cast<Variant*>(m_pBuffer.get() + messageOffset + HeaderSize +
                                      static_cast<std::uint32_t>(index) * SlotSize);
}

// Afterwards the slots are raw memory, and nothing may read or destroy them until a new Variant is
// constructed there.
void MessageQueue::destroyArguments(std::uint32_t offset, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i)
        std::destroy_at(slot(offset, i));
}

// The queue keeps its own copies, so the caller's arguments may go once this returns. count must
// not exceed ArgumentPlaces, the size of the array flush collects the arguments in.
std::int32_t MessageQueue::pushSignal(std::int64_t runtimeId, std::int32_t signalId, const Variant* const* args,
                                      std::int32_t count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::uint32_t size = messageSize(count);
    const std::uint32_t used = m_nUsed.load(std::memory_order_relaxed);
    // The sum is made in 64 bits so that it cannot wrap. A message that would fill the buffer
    // exactly is refused too: with a capacity of 64 and 48 bytes used, another 16 do not fit.
    if (static_cast<std::uint64_t>(used) + size >= m_nCapacity)
    {
        ZEPH_LOG_ERROR("Message queue out of memory");
        return OutOfMemory;
    }
    const Header header{runtimeId, signalId, SignalKind, static_cast<std::int16_t>(count)};
    std::memcpy(m_pBuffer.get() + used, &header, HeaderSize);
    for (std::int32_t i = 0; i < count; ++i)
        new (slot(used, i)) Variant(*args[i]);
    // The size grows only after header and arguments are complete, so the bytes it covers are
    // whole messages.
    m_nUsed.store(used + size, std::memory_order_release);
    return 0;
}

std::int32_t MessageQueue::pushDeferredSignal(QUADRON::Instance* instance, std::int32_t signalId, const Variant& a1,
                                              const Variant& a2, const Variant& a3, const Variant& a4,
                                              const Variant& a5)
{
    const Variant* const args[QUADRON::Instance::ArgumentPlaces] = {&a1, &a2, &a3, &a4, &a5};
    return pushSignal(instance->getRuntimeID(), signalId, args,
                      Variant::countArgs(args, QUADRON::Instance::ArgumentPlaces));
}

void MessageQueue::flush()
{
    ZEPH_PROFILE_NAMED("MessageQueue::flush");
    // Every logic step flushes, and nearly every time there is nothing queued: no lock for that.
    if (m_nUsed.load(std::memory_order_acquire) == 0)
        return;
    std::unique_lock<std::mutex> guard(m_lock);
    // The lock is dropped during dispatch, so it is this flag that keeps a handler or another
    // thread from starting a second flush.
    if (m_bFlushing)
        return;
    m_bFlushing = true;
    std::uint32_t dispatched = 0;
    while (m_nReadPos < m_nUsed.load(std::memory_order_relaxed))
    {
        // At least: a handler may lower the number below what this flush has delivered.
        if (dispatched >= m_nMsgNumPerFrame)
        {
            compact();
            m_bFlushing = false;
            return;
        }
        const std::uint32_t offset = m_nReadPos;
        Header header;
        std::memcpy(&header, m_pBuffer.get() + offset, HeaderSize);
        m_nReadPos += messageSize(header.count);
        guard.unlock();
        // Handlers run unlocked and may queue more; appending never moves this message.
        const Variant* args[QUADRON::Instance::ArgumentPlaces];
        for (std::int32_t i = 0; i < header.count; ++i)
            args[i] = slot(offset, i);
        QUADRON::Instance::dispatchDeferredSignal(header.runtimeId, header.signalId, args, header.count);
        // The arguments live in the buffer while the handlers run, so they can be destroyed only
        // after the dispatch returns.
        destroyArguments(offset, header.count);
        guard.lock();
        ++dispatched;
    }
    // The loop condition was last tested under the lock, which is still held, so no message can
    // have been added since and the whole buffer can be reused.
    m_nUsed.store(0, std::memory_order_relaxed);
    m_nReadPos = 0;
    m_bFlushing = false;
}

// With five messages of 16 bytes, two of them dispatched, the read position is 32 and the used
// size 80; the other three move to offset 0 and the used size becomes 48. Must be called with the
// lock held and no dispatch running, since handlers hold pointers into the slots.
void MessageQueue::compact()
{
    if (m_nReadPos == 0)
        return;
    const std::uint32_t shift = m_nReadPos;
    const std::uint32_t used = m_nUsed.load(std::memory_order_relaxed);
    // Front to back, so each message lands only on space already dispatched or already moved out
    // of.
    for (std::uint32_t offset = m_nReadPos; offset < used;)
    {
        Header header;
        std::memcpy(&header, m_pBuffer.get() + offset, HeaderSize);
        std::memmove(m_pBuffer.get() + offset - shift, &header, HeaderSize);
        for (std::int32_t i = 0; i < header.count; ++i)
        {
            // Through a temporary: the new slot may overlap the old one.
            Variant moved(std::move(*slot(offset, i)));
            std::destroy_at(slot(offset, i));
            new (slot(offset - shift, i)) Variant(std::move(moved));
        }
        offset += messageSize(header.count);
    }
    m_nUsed.store(used - shift, std::memory_order_relaxed);
    m_nReadPos = 0;
}

// A handler may call this, as the lock is free during dispatch; the running flush then goes by the
// new number.
void MessageQueue::setMsgNumPerFrame(std::uint32_t count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_nMsgNumPerFrame = count;
}

// Counts bytes, not messages, and during a flush still includes those already dispatched.
std::uint32_t MessageQueue::getUsed() const
{
    return m_nUsed.load(std::memory_order_acquire);
}
}
