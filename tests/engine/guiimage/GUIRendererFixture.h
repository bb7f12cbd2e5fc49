/*
 * Writes two imageset files for the renderer tests, one with images of two different sizes, and
 * gives them a draw call with fixed arguments.
 */
#pragma once

#include "engine/guiimage/GUIRenderImage.h"
#include "tests/engine/guiimage/GUIImagesetFixture.h"

namespace ZEPH
{
// Without a stream thread a renderer reads and loads its set at once.
class GUIRendererFixture : public GUIImagesetFixture
{
protected:
    GUIRendererFixture()
    {
        writeSet("ui_main", setFile(R"("btn_ok":{"frame":{"w":40,"h":20}},"btn_no":{"frame":{"w":8,"h":8}})"));
        writeSet("ui_other", setFile(R"("icon":{"frame":{"w":4,"h":4}})"));
    }
    // The option is static, so a test that turns it on would otherwise change the next one.
    ~GUIRendererFixture() override { GUIRenderImage::setReleaseHiddenImages(false); }

    bool drawColoured(GUIRenderImage& renderer)
    {
        return renderer.DrawColoured(nullptr, Rect(0, 0, 40, 20), 0xFFFFFFFFu, 0, 0, 0, nullptr, MWT_NONE, 0);
    }
};
}
