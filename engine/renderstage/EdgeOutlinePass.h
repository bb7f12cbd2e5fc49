#pragma once

#include "engine/math/Vector2.h"
#include "engine/rendercore/ScreenQuad.h"
#include "engine/renderstage/FullScreenPass.h"

namespace ZEPH
{
class RenderTargetManager;

// The outline of the objects on the "Edge" queue: drawn apart into a screen-size target with
// depth, blurred at half size ("MaterialBlurForEdge" on "BlurForEdge"), and blended back by
// alpha over the scene colour ("MaterialEdgeComposition" on "UpdateRenderTarget") only where
// no such object lies, tested at the far depth of its own quad. Its targets are made only once
// the queue has something.
class EdgeOutlinePass
{
public:
    void setUp();
    void draw();
    void release();
    // Whether anything is queued for the outline: without it, draw draws nothing.
    static bool hasQueued();

    bool hasTargets() const { return m_bTargetsReady; }
    const Vector2& getPixelSize() const { return m_pixelSize; }

private:
    void extract(RenderTargetManager& targets);
    void blur(RenderTargetManager& targets);
    void blend(RenderTargetManager& targets);

    // Its own quad, at the depth to which the extract clears.
    ScreenQuad m_quad;
    FullScreenPass m_composition;
    FullScreenPass m_blur;
    Vector2 m_pixelSize{1.0f, 1.0f};
    bool m_bTargetsReady = false;
};
}
