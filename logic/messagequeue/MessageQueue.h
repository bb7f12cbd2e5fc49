#pragma once

#include "logic/instance/Variant.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace QUADRON
{
class Instance;

// The global queue of deferred signal emissions, flushed a fixed number of messages at a time
// at the start of each scene-manager tick. Messages name their instance by runtime id, so one
// removed meanwhile is simply not found.
//
// Message layout in the buffer (native byte order, back to back):
//   int64  runtime id of the target instance
//   int32  signal id
//   uint16 kind: 8 for a signal emission (low 14 bits; the top two are zero)
//   int16  argument count, 0 to 5
//   then one Variant slot (sizeof(Variant) bytes, holding a live copy) per argument
class MessageQueue
{
public:
    static constexpr std::uint32_t DefaultCapacity = 1048576;
    static constexpr std::uint32_t HeaderSize = 16;
    static constexpr std::uint32_t SlotSize = sizeof(Variant);
    static constexpr std::uint16_t SignalKind = 8;
    static constexpr std::int32_t OutOfMemory = 6;

    explicit MessageQueue(std::uint32_t capacity = DefaultCapacity);
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // The global queue, null while none is installed. Installing replaces (deletes) the
    // previous one, routes the instances' deferred emissions here and flushes it at the start of
    // every scene-manager tick; null uninstalls.
    static MessageQueue* getGlobal();
    static void install(std::unique_ptr<MessageQueue> queue);

    // 0 on success, OutOfMemory (logged) when the message does not fit below the capacity.
    std::int32_t pushSignal(std::int64_t runtimeId, std::int32_t signalId, const Variant* const* args,
                            std::int32_t count);
    // Queues the leading non-empty arguments of the five.
    std::int32_t pushDeferredSignal(QUADRON::Instance* instance, std::int32_t signalId, const Variant& a1,
                                    const Variant& a2, const Variant& a3, const Variant& a4, const Variant& a5);
    // Dispatches up to the per-flush number of messages; a flush inside a flush does nothing.
    // An empty queue is seen without the lock: a message pushed meanwhile by another thread waits
    // for the next flush, as it would had it come just after the flush.
    void flush();

    void setMsgNumPerFrame(std::uint32_t count);
    std::uint32_t getUsed() const;

private:
    struct Header
    {
        std::int64_t runtimeId;
        std::int32_t signalId;
        std::uint16_t kind;
        std::int16_t count;
    };
    static_assert(sizeof(Header) == HeaderSize);
    static_assert(HeaderSize % alignof(Variant) == 0 && SlotSize % alignof(Variant) == 0);
    static_assert(alignof(Variant) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

    Variant* slot(std::uint32_t messageOffset, std::int32_t index);
    void destroyArguments(std::uint32_t offset, std::int32_t count);
    // Moves the undispatched messages to the start, so dispatched space is reused.
    void compact();

    std::mutex m_lock;
    std::unique_ptr<std::byte[]> m_pBuffer;
    // Written only under the lock; read without it where only emptiness is asked.
    std::atomic<std::uint32_t> m_nUsed{0};
    std::uint32_t m_nCapacity;
    std::uint32_t m_nReadPos = 0;
    std::uint32_t m_nMsgNumPerFrame = 10;
    bool m_bFlushing = false;
};
}
