#pragma once

#include "engine/gui/GUIString.h"
#include "engine/guiimage/GUIRenderImage.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class GUIWindow;

// Where one player of an animation is: each window that shows an animation has its own, and the
// definition one for its own doPlay.
struct GUIAnimatePlayState
{
    std::uint32_t elapsed = 0;
    std::int32_t frameIndex = 0;
    bool playing = true;
};

// One frame-by-frame animation as the configuration defines it: images, each with an alpha,
// shown for the play time each, fading from one frame's alpha to the next.
class GUIAnimate
{
public:
    struct GUIImageInfo
    {
        GUIString imageName;
        // ARGB, red, green and blue always full.
        std::uint32_t colour = 0xFFFFFFFFu;
    };

    virtual ~GUIAnimate() = default;

    // An alpha of 0..1 as the frame colour's byte: 255 from 1 up, 0 from 0 down, else rounded.
    static std::uint32_t colourOfAlpha(double alpha);

    // One play step of the definition's own state into the rectangle, for the window (may be null).
    void doPlay(const Rect& rect, GUIWindow* window);
    // One play step of any player: its image drawn, its time advanced by the last frame's. With
    // fadeWindow the window's alpha follows the frame's.
    void playStep(GUIAnimatePlayState& state, GUIRenderImage& renderer, const Rect& rect, GUIWindow* window,
                  bool fadeWindow) const;
    void clearImage() { m_renderer.SetImageName(GUIString()); }
    // The pixel size of the current frame's image, 0 0 without one.
    Vector2 getCurrentImageVect2();

    std::vector<GUIImageInfo> frames;
    std::int32_t id = 0;
    GUIString name;
    std::uint32_t playTime = 0;
    bool loop = false;

private:
    GUIRenderImage m_renderer;
    GUIAnimatePlayState m_state;
};
}
