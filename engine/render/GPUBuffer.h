#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
class Buffer;

// A vertex, index or uniform buffer on the device. Usage: low three bits exactly 4 for data
// written once, anything else for data the CPU rewrites.
class GPUBuffer : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    enum Type : std::uint32_t
    {
        Vertex = 0,
        Index = 1,
        Uniform = 2,
    };

    GPUBuffer(std::uint32_t type, std::uint32_t usage, std::uint32_t size) : m_nType(type), m_nUsage(usage), m_nSize(size) {}
    // One destroyed while a queue holds it is struck from the queue's holds.
    virtual ~GPUBuffer();

    virtual void* lock() { return nullptr; }
    virtual void unlock() {}
    virtual bool updateData(std::uint32_t offset, const Buffer& data) = 0;
    virtual bool updateSubData(std::uint32_t offset, std::uint32_t size, const void* bytes) = 0;
    virtual bool updateSubData(std::uint32_t offset, const Buffer& data) = 0;
    virtual void setDebugLabel(const String& text) = 0;

    std::uint32_t getType() const { return m_nType; }
    std::uint32_t getUsage() const { return m_nUsage; }
    std::uint32_t getSize() const { return m_nSize; }
    // Every queue entry whose input draws from the buffer holds it: one queue letting go leaves
    // the others' holds. The queues' BufferHoldList takes and drops them in pairs.
    bool isInRenderQueue() const { return m_nQueueHolds != 0; }
    std::uint32_t getQueueHolds() const { return m_nQueueHolds; }
    void addQueueHold() { ++m_nQueueHolds; }
    void dropQueueHold() { --m_nQueueHolds; }

    // Deletes the buffer once the frame's drawing is over (a draw of this frame may still use
    // it). Null is ignored.
    static void delayRelease(GPUBuffer* buffer, const char* name);
    // Deletes every buffer queued so far; the renderer runs it at the end of each frame and the
    // root at shut-down.
    static void flushDelayRelease();
    static std::size_t getDelayReleaseCount();

protected:
    std::uint32_t m_nType;
    std::uint32_t m_nUsage;
    std::uint32_t m_nSize;
    std::uint32_t m_nQueueHolds = 0;
};
}
