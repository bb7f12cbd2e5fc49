#pragma once

#include "engine/util/Singleton.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace ZEPH
{
// Lends GUI drawing up to 512 render-to-texture targets of the renderer's render-target manager,
// ids 27 to 538 (slot + 27; the engine's own targets sit below). Begin switches GUI drawing to a
// target at a given size and end switches back to what was current before it, so begin/end
// pairs of different targets nest. One instance; main thread only, inside the renderer's frame.
class GUIRenderTargetManager : public Singleton<GUIRenderTargetManager>
{
public:
    static constexpr std::int32_t SlotCount = 512;
    static constexpr std::int32_t FirstId = 27;
    static constexpr std::int32_t LastId = FirstId + SlotCount - 1;

    // One slot, and what was current when its target was begun.
    struct GUIRenderTarget
    {
        bool used = false;
        std::int32_t previousTarget = 0;
        std::int32_t previousScreenWidth = 0;
        std::int32_t previousScreenHeight = 0;
        std::int32_t previousWidth = 0;
        std::int32_t previousHeight = 0;
    };

    GUIRenderTargetManager() : m_slots(SlotCount) {}
    GUIRenderTargetManager(const GUIRenderTargetManager&) = delete;
    GUIRenderTargetManager& operator=(const GUIRenderTargetManager&) = delete;

    // The id of a new RGBA8 target in the lowest free slot (size mode of the render-target
    // manager: 0 a fraction of the screen, 1 and 2 absolute), or -1, also for a side that is no
    // number or comes out above 16384 pixels.
    std::int32_t CreateRenderTarget(float width, float height, std::int32_t sizeMode, bool depth);
    // The bytes a target of that size holds (four a pixel for its colour, four more with depth),
    // 0 for one that would not be made: what a script that makes it is charged.
    static std::size_t TargetBytes(float width, float height, std::int32_t sizeMode, bool depth);
    void DestroyRenderTarget(std::int32_t id);
    // Draws into the target at that size, clearing it; an id whose slot holds no target is
    // refused with an error.
    void BeginRenderTarget(std::int32_t id, std::int32_t width, std::int32_t height);
    void EndRenderTarget();
    bool HasFreeSlot() const;

    const GUIRenderTarget& slot(std::int32_t index) const { return m_slots[static_cast<std::size_t>(index)]; }
    // The CPU timer's labels of viewports kept at most: one for each target and size a script
    // begins while a script has the timer on; past them the plain label is used.
    static constexpr std::size_t MaxTimerLabels = 256;
    std::size_t TimerLabelCount() const { return m_timerLabels.size(); }

private:
    // Makes the default viewport (0, 0, width, height) and applies it, timed under the label.
    void applyViewport(std::int32_t labelId, std::int32_t width, std::int32_t height);

    std::vector<GUIRenderTarget> m_slots;
    // The CPU timer keeps the labels' addresses.
    std::set<std::string> m_timerLabels;
};
}
