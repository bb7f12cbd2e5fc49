/*
 * Parks released device buffers in one process-wide list and deletes them together at a flush.
 * delayRelease appends, flushDelayRelease empties the list, and the destructor strikes queue holds
 * that remain. The list has no lock, so calls must not overlap.
 */
#include "engine/render/GPUBuffer.h"

#include "engine/log/Log.h"
#include "engine/render/BufferHoldList.h"
#include "engine/render/QueuedReleaseReport.h"

#include <atomic>
#include <vector>

namespace ZEPH
{
namespace
{
std::vector<GPUBuffer*>& delayedGpuBuffers()
{
    static std::vector<GPUBuffer*> buffers;
    return buffers;
}
std::atomic<bool> s_bInRenderQueueWarned{false};
}

GPUBuffer::~GPUBuffer()
{
    if (m_nQueueHolds != 0)
        BufferHoldList::strike(*this);
}

void GPUBuffer::delayRelease(GPUBuffer* buffer, const char* name)
{
    if (buffer == nullptr)
        return;
    // The flag is exchanged only for a held buffer, so ordinary releases don't use up the one
    // warning. A held buffer is still queued.
    if (buffer->isInRenderQueue() && !s_bInRenderQueueWarned.exchange(true))
        ZEPH_LOG_WARNING("GPUBuffer::delayRelease  [%s] inRenderQueue", name != nullptr ? name : "");
    delayedGpuBuffers().push_back(buffer);
}

void GPUBuffer::flushDelayRelease()
{
    // Swapped out first: a destructor that queues another buffer lands in the next round.
    std::vector<GPUBuffer*> buffers;
    buffers.swap(delayedGpuBuffers());
    // A buffer may stand in the list once only; a second entry would delete it again.
    for (GPUBuffer* buffer : buffers)
        delete buffer;
}

std::size_t GPUBuffer::getDelayReleaseCount() { return delayedGpuBuffers().size(); }

bool isQueuedReleaseReported() { return s_bInRenderQueueWarned.load(); }

void setQueuedReleaseReported(bool reported) { s_bInRenderQueueWarned.store(reported); }
}
