#pragma once

#include "engine/enginescene/GrassEvents.h"
#include "engine/enginescene/PendingLoadEvent.h"
#include "engine/memory/AllocatedObject.h"

#include <cstdint>

namespace ZEPH
{
class DataStream;
class GrassRenderer;
class Zoom;

// The grass of one zone as the zones drive it: a level of detail from the distance to the
// camera zone, a draw each visit, and its buffers released when the zone stays far. The zone's
// block of the grass file is read on the stream thread when a level is first asked for.
class GrassBatch : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    // Without a zone the batch holds no grass.
    explicit GrassBatch(Zoom* zone = nullptr) : m_pZone(zone) {}
    virtual ~GrassBatch();
    GrassBatch(const GrassBatch&) = delete;
    GrassBatch& operator=(const GrassBatch&) = delete;

    // Deletes the batch at once, or after the stream thread's pending work for it.
    static void destroy(GrassBatch* batch);

    // Reads the block's record count at offset; a renderer is made when it has records.
    // Answers the offset of the next block.
    std::uint32_t loadHeader(DataStream* stream, std::uint32_t offset, float heightOffset);
    // 0 (three zones away) to 3 (the camera zone).
    virtual void setLOD(std::int32_t level);
    void prepare();
    void updateTime();
    virtual void render();
    // The second call in a row frees the buffers; the records are read again when next asked.
    virtual void releaseBuffers();
    void cancelPrepare();

    // The prepare event's halves: the block's records (stream thread), then the buffers of
    // the stored level (main thread).
    void loadBlock(DataStream* stream);
    void onLoaded();
    void clearPendingEvent(GrassPrepareEvent* event);

    GrassRenderer* getRenderer() const { return m_pRenderer; }
    std::int32_t getLevel() const { return m_nLevel; }
    std::uint32_t getRecordCount() const { return m_nRecordCount; }
    bool isLoaded() const { return m_bLoaded; }
    bool isRequested() const { return m_bRequested; }

private:
    Zoom* m_pZone;
    std::uint32_t m_nRecordCount = 0;
    GrassRenderer* m_pRenderer = nullptr;
    std::uint8_t m_nReleaseCounter = 0;
    std::uint32_t m_nFileOffset = 0;
    std::int32_t m_nLevel = -1;
    bool m_bLoaded = false;
    bool m_bRequested = false;
    PendingLoadEvent<GrassPrepareEvent> m_pendingEvent;
};
}
