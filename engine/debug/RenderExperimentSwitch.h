/*
 * Holds the on/off state that drawing code asks for; a setter only stores a value and draws or
 * changes nothing itself. RenderExperiment flips eight of the flags through its row table, one at
 * a time, while the queue table is set by name and is not touched by its runs. Everything is
 * reached through the one object from Instance, without a lock.
 */
#pragma once

#include "engine/debug/Fnv1aHash.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <functional>
#include <string_view>
#include <unordered_map>

namespace ZEPH
{
// The renderer's drawing shortcuts that the render experiments switch, and the per-queue enable
// table of the render queues. All flags are off at creation. Main-loop thread only.
class RenderExperimentSwitch
{
public:
    // Created on first use; lives until the process ends.
    static RenderExperimentSwitch* Instance();

    // True for a queue that was never set.
    bool getRenderQueueEnable(std::string_view name) const;
    // Enabling a queue again keeps its entry with the value true, so once a name has been set the
    // table is never empty again and each query does a lookup.
    void setRenderQueueEnable(std::string_view name, bool enable);

    bool isDrawCallDisabled() const { return m_bDrawCallDisabled; }
    // A RenderExperiment run overwrites this flag and leaves it off when its row ends, so a value
    // set by hand before the run is lost. The same holds for the other flags in its row table.
    void setDrawCallDisabled(bool on) { m_bDrawCallDisabled = on; }
    bool isMinimumGeometry() const { return m_bMinimumGeometry; }
    void setMinimumGeometry(bool on) { m_bMinimumGeometry = on; }
    bool isColorBlendDisabled() const { return m_bColorBlendDisabled; }
    void setColorBlendDisabled(bool on) { m_bColorBlendDisabled = on; }
    bool isZTestDisabled() const { return m_bZTestDisabled; }
    void setZTestDisabled(bool on) { m_bZTestDisabled = on; }
    bool isZWriteDisabled() const { return m_bZWriteDisabled; }
    void setZWriteDisabled(bool on) { m_bZWriteDisabled = on; }
    bool isUseSmallTexture() const { return m_bUseSmallTexture; }
    void setUseSmallTexture(bool on) { m_bUseSmallTexture = on; }
    bool isUseSmallViewport() const { return m_bUseSmallViewport; }
    void setUseSmallViewport(bool on) { m_bUseSmallViewport = on; }
    // RenderExperiment has no row for this flag, nor for UseSimpleFS and UseSmallVBO, so its runs
    // leave these three as they were set.
    bool isUseSimpleVS() const { return m_bUseSimpleVS; }
    void setUseSimpleVS(bool on) { m_bUseSimpleVS = on; }
    bool isUseSimpleFS() const { return m_bUseSimpleFS; }
    void setUseSimpleFS(bool on) { m_bUseSimpleFS = on; }
    bool isUseSmallVBO() const { return m_bUseSmallVBO; }
    void setUseSmallVBO(bool on) { m_bUseSmallVBO = on; }
    bool isClearColorDisabled() const { return m_bClearColorDisabled; }
    void setClearColorDisabled(bool on) { m_bClearColorDisabled = on; }

private:
    RenderExperimentSwitch() = default;

    std::unordered_map<String, bool, Fnv1aHash, std::equal_to<>, SA<std::pair<const String, bool>>> m_queueEnable;
    bool m_bDrawCallDisabled = false;
    bool m_bMinimumGeometry = false;
    bool m_bColorBlendDisabled = false;
    bool m_bZTestDisabled = false;
    bool m_bZWriteDisabled = false;
    bool m_bUseSmallTexture = false;
    bool m_bUseSmallViewport = false;
    bool m_bUseSimpleVS = false;
    bool m_bUseSimpleFS = false;
    bool m_bUseSmallVBO = false;
    bool m_bClearColorDisabled = false;
};
}
