/*
 * Plays a frame animation one step per call: the current frame is drawn, blended from the one
 * before, then the time is advanced and the next frame chosen. The position lies in the state
 * passed in, so several windows can play one definition at once. A player that has run through
 * without looping stays on the last frame.
 */
#include "engine/guiwidget/GUIAnimate.h"

#include "engine/gui/GUISystem.h"
#include "engine/guiwindow/GUIWindow.h"

#include <cmath>

namespace ZEPH
{
namespace
{
float channel(std::uint32_t colour, int shift) { return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f; }

std::uint32_t lastFrameTime()
{
    const GUISystem* system = GUISystem::Instance();
    return system != nullptr ? system->GetLastFrameTime() : 0;
}
}

std::uint32_t GUIAnimate::colourOfAlpha(double alpha)
{
    // Not a number fails both tests and gives 0. An alpha of 0.5 gives 128, so the colour is
    // 0x80FFFFFF.
    std::uint32_t byte = 0;
    if (alpha >= 1.0)
        byte = 255;
    else if (alpha > 0.0)
        byte = static_cast<std::uint32_t>(alpha * 255.0 + 0.5);
    return byte << 24 | 0xFFFFFFu;
}

void GUIAnimate::doPlay(const Rect& rect, GUIWindow* window) { playStep(m_state, m_renderer, rect, window, false); }

void GUIAnimate::playStep(GUIAnimatePlayState& state, GUIRenderImage& renderer, const Rect& rect, GUIWindow* window,
                          bool fadeWindow) const
{
    if (frames.empty())
        return;
    if (!state.playing)
    {
        const GUIImageInfo& last = frames.back();
        renderer.SetImageName(last.imageName);
        renderer.DrawColoured(window, rect, last.colour, 0.0f, 0.0f, 0.0f, nullptr, 0, 0);
        return;
    }
    const auto index = static_cast<std::size_t>(state.frameIndex) % frames.size();
    const GUIImageInfo& frame = frames[index];
    renderer.SetImageName(frame.imageName);
    Color colour(channel(frame.colour, 16), channel(frame.colour, 8), channel(frame.colour, 0),
                 channel(frame.colour, 24));
    // The first frame has none to blend from. Later, an alpha going from 0 to 1 with a play time
    // of 200 stands at 0.25 after 50 ms.
    if (index > 0)
    {
        // A play time of 0 shows each frame's own colour.
        const float t = playTime > 0 ? static_cast<float>(state.elapsed) / static_cast<float>(playTime) : 1.0f;
        const std::uint32_t previous = frames[index - 1].colour;
        colour.r = channel(previous, 16) + (colour.r - channel(previous, 16)) * t;
        colour.g = channel(previous, 8) + (colour.g - channel(previous, 8)) * t;
        colour.b = channel(previous, 0) + (colour.b - channel(previous, 0)) * t;
        colour.a = channel(previous, 24) + (colour.a - channel(previous, 24)) * t;
    }
    if (fadeWindow && window != nullptr)
        window->SetAlpha(colour.a);
    renderer.DrawColoured(window, rect, colour.getAsARGB(), 0.0f, 0.0f, 0.0f, nullptr, 0, 0);
    state.elapsed += lastFrameTime();
    // A step passes at most one frame and drops the surplus: 250 ms at a play time of 100 moves on
    // by one.
    if (state.elapsed >= playTime)
    {
        state.elapsed = 0;
        state.frameIndex = static_cast<std::int32_t>((index + 1) % frames.size());
        if (state.frameIndex == 0)
            state.playing = false;
    }
    // Takes back the stop of a wrap just made, so a looping player goes on from frame 0. A player
    // already stopped has returned above and is not restarted.
    if (loop)
        state.playing = true;
}

Vector2 GUIAnimate::getCurrentImageVect2()
{
    if (frames.empty())
        return Vector2(0.0f, 0.0f);
    m_renderer.SetImageName(frames[static_cast<std::size_t>(m_state.frameIndex) % frames.size()].imageName);
    m_renderer.ResolveImage();
    return m_renderer.GetImageSize();
}
}
