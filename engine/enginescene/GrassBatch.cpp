/*
 * Drives one zone's grass from its place in the grass file to a queued draw. loadHeader notes the
 * block's offset and creates the renderer, and the first setLOD starts a request whose event runs
 * loadBlock on the stream thread and then onLoaded on the main thread. After that, setLOD rebuilds
 * buffers when the level changes and render queues them. Two releaseBuffers calls with no setLOD
 * between them drop everything, and the next setLOD starts the cycle again. The batch and its
 * event point at each other, so either one clears the link before it goes.
 */
#include "engine/enginescene/GrassBatch.h"

#include "engine/enginescene/GrassEvents.h"
#include "engine/enginescene/GrassRenderer.h"
#include "engine/enginescene/Scene.h"
#include "engine/enginescene/Zoom.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/DataStream.h"
#include "engine/thread/StreamThread.h"

namespace ZEPH
{
namespace
{
constexpr std::uint8_t ReleaseCalls = 2;

String grassPath(const Zoom* zone)
{
    const Scene* scene = zone != nullptr ? zone->getScene() : nullptr;
    return scene != nullptr ? scene->getDirectory() + scene->getGrassFile() : String();
}
}

GrassBatch::~GrassBatch()
{
    cancelPrepare();
    delete m_pRenderer;
}

// The pending event is cancelled first, so it no longer reaches the batch when it is answered. The
// deletion is then queued behind it, because loadBlock may be running on the stream thread at this
// moment.
void GrassBatch::destroy(GrassBatch* batch)
{
    if (batch == nullptr)
        return;
    StreamThread* thread = StreamThread::Instance();
    if (thread == nullptr)
    {
        delete batch;
        return;
    }
    batch->cancelPrepare();
    thread->AddRequest(new GrassDestroyEvent(batch), false);
}

// The stream must already stand at offset, since the count is read from the current position. A
// null stream gives the offset back unchanged.
std::uint32_t GrassBatch::loadHeader(DataStream* stream, std::uint32_t offset, float heightOffset)
{
    if (stream == nullptr)
        return offset;
    m_nFileOffset = offset;
    std::uint32_t count = 0;
    if (stream->read(&count, sizeof(count)) != sizeof(count))
        count = 0;
    // An empty block, or one whose count cannot be read, takes up just the 4 bytes of the count
    // and gets no renderer.
    if (count == 0)
        return offset + 4;
    if (m_pRenderer == nullptr)
    {
        m_pRenderer = new GrassRenderer();
        m_pRenderer->initialize(m_pZone != nullptr ? m_pZone->getScene() : nullptr);
    }
    m_pRenderer->setHeightOffset(heightOffset);
    // Three records of 368 bytes at offset 100 put the next block at 100 + 4 + 1104 = 1208. The
    // sum is made in 64 bits so that a huge count cannot wrap round to a small offset.
    const std::uint64_t next = std::uint64_t(offset) + 4 + std::uint64_t(count) * GrassRenderer::RecordBytes;
    stream->seek(next);
    return next > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(next);
}

void GrassBatch::setLOD(std::int32_t level)
{
    if (m_pZone == nullptr)
        return;
    if (!m_bLoaded)
    {
        // The level is stored even while a request is running, so onLoaded builds the latest one
        // asked for.
        m_nLevel = level;
        prepare();
        return;
    }
    // A zone still being given levels is in use, so its count of release calls starts over.
    m_nReleaseCounter = 0;
    if (m_pRenderer != nullptr && level != m_nLevel)
    {
        m_pRenderer->buildBuffers(m_nRecordCount, level);
        m_nLevel = level;
    }
}

void GrassBatch::prepare()
{
    if (m_bRequested || m_bLoaded)
        return;
    m_bRequested = true;
    const SceneManager* manager = SceneManager::Instance();
    if (manager == nullptr || manager->getCurrentScene() == nullptr)
        return;
    auto* event = new GrassPrepareEvent(this, grassPath(m_pZone));
    if (StreamThread* thread = StreamThread::Instance())
    {
        // Registered before it is queued, because the stream thread may then finish with the
        // event, and its destructor has to find this entry to clear it.
        m_pendingEvent.set(event);
        thread->AddRequest(event, false);
        return;
    }
    // Without a stream thread both halves run here in the same order, and the event is deleted by
    // hand.
    event->ProcessEvent();
    event->RespondEvent();
    delete event;
}

void GrassBatch::loadBlock(DataStream* stream)
{
    // Zeroed first, so every early return leaves a batch with no records. onLoaded still marks it
    // loaded, and nothing is read again until releaseBuffers resets it.
    m_nRecordCount = 0;
    if (stream == nullptr || !stream->seek(m_nFileOffset))
        return;
    std::uint32_t count = 0;
    if (stream->read(&count, sizeof(count)) != sizeof(count) || count == 0 || m_pRenderer == nullptr)
        return;
    if (m_pRenderer->loadRecords(*stream, count))
        m_nRecordCount = count;
}

void GrassBatch::onLoaded()
{
    m_bLoaded = true;
    m_bRequested = false;
    if (m_pRenderer == nullptr)
        return;
    m_nReleaseCounter = 0;
    // The level is -1 when prepare was called without setLOD. The records then wait in memory
    // until a level arrives.
    if (m_nLevel != -1)
        m_pRenderer->buildBuffers(m_nRecordCount, m_nLevel);
}

void GrassBatch::updateTime()
{
    const Root* root = Root::Instance();
    if (m_pZone != nullptr && m_pRenderer != nullptr && root != nullptr)
        m_pRenderer->updateWindTime(root->getTimerMilliseconds());
}

void GrassBatch::render()
{
    if (m_pZone == nullptr || !m_bLoaded || m_pRenderer == nullptr)
        return;
    m_pRenderer->queue();
}

void GrassBatch::releaseBuffers()
{
    if (!m_bLoaded || m_nReleaseCounter >= ReleaseCalls)
        return;
    if (++m_nReleaseCounter < ReleaseCalls)
        return;
    if (m_pRenderer != nullptr)
        m_pRenderer->destroyBuffers();
    // With no level and the loaded flag down, the next setLOD goes back through prepare and reads
    // the file again.
    m_nLevel = -1;
    m_bLoaded = false;
}

void GrassBatch::cancelPrepare() { m_pendingEvent.cancel(); }

void GrassBatch::clearPendingEvent(GrassPrepareEvent* event) { m_pendingEvent.clear(event); }

GrassPrepareEvent::~GrassPrepareEvent()
{
    // A cancelled event holds null here, so it does not touch a batch that may be gone.
    if (GrassBatch* batch = m_pBatch.load(std::memory_order_acquire))
        batch->clearPendingEvent(this);
}

bool GrassPrepareEvent::ProcessEvent()
{
    GrassBatch* batch = m_pBatch.load(std::memory_order_acquire);
    const FileResourceManager* files = FileResourceManager::Instance();
    if (batch == nullptr)
        return true;
    std::unique_ptr<DataStream> stream = files != nullptr ? files->openResource(m_strPath) : nullptr;
    batch->loadBlock(stream.get());
    return true;
}

bool GrassPrepareEvent::RespondEvent()
{
    if (GrassBatch* batch = m_pBatch.load(std::memory_order_acquire))
        batch->onLoaded();
    return true;
}

GrassDestroyEvent::~GrassDestroyEvent()
{
    // Never answered (the thread stopped first): the batch still goes.
    delete m_pBatch;
}

bool GrassDestroyEvent::RespondEvent()
{
    delete m_pBatch;
    // Nulled so that the destructor does not delete the batch a second time.
    m_pBatch = nullptr;
    return true;
}
}
