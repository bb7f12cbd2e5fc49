#pragma once

#include "client/app/CGameFrameHooks.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace QUADRON
{
class Quadron;
}

namespace GameClient
{
// What the render tick's debug overlay shows, gathered by the caller once a render.
struct DebugOverlayInput
{
    bool showDebugMessage = false;
    bool showFps = false;
    bool showRenderableObjs = false;
    bool editorType2 = false;
    bool timingOn = false; // CPU or GPU timing
    ZEPH::String cpuReport;
    ZEPH::String gpuReport;
    bool worldExists = false;
    bool detailedDebug = false;
    bool lowerCaseDrawCallLabel = false;
    std::uint32_t drawCalls = 0;
    std::uint32_t vertices = 0;
    std::uint32_t triangles = 0;
    std::int32_t glesMajor = 0;
    std::int32_t glesMinor = 0;
    float renderFps = 0.0f;
    float displayFps = 0.0f;
    std::uint32_t maxFps = 0;
    std::int32_t ping = 0;
    std::int32_t actors[3] = {0, 0, 0};
    std::int32_t bones = 0;
    std::int32_t objects[3] = {0, 0, 0};
    std::int32_t parts = 0;
    // The client world's debug texts: the first, then the ten detailed ones (fillWorldDebugTexts).
    ZEPH::String worldDebugTexts[11];
    float camera[3] = {0.0f, 0.0f, 0.0f};
    bool sceneExists = false;
    // Instances of the scene by class name.
    std::vector<std::pair<ZEPH::String, std::int32_t>> classCounts;
    std::int32_t windowWidth = 0;
};

// Which of the overlay's layouts the input asks for: the timer reports, the world's detail
// lines, the frame-rate line, or none of them.
enum class OverlayLayout
{
    None,
    Timing,
    Detail,
    FrameRate,
};
OverlayLayout overlayLayout(const DebugOverlayInput& input);

// The overlay's texts in drawing order.
std::vector<OverlayText> buildDebugOverlay(const DebugOverlayInput& input);

// The client world's texts of the input's layout: the thread text first in the timing and detail
// layouts, then the ten detailed lines (player, ray trace, render, shadow, light, tess batch, two
// empty lines, render position, and an empty place for a render summary); the mouse-over block
// text first beside the frame-rate line. Texts that the layout does not show are not built.
void fillWorldDebugTexts(DebugOverlayInput& input, QUADRON::Quadron& quadron);
}
