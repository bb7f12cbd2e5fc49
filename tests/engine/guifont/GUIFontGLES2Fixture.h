#pragma once

#include "tests/engine/guirender/GUIRenderTestSupport.h"

#include "engine/guifont/GUIFontManager.h"
#include "engine/guifont/GUIGlyphAtlas.h"
#include "engine/guiimage/GUIImagesetManager.h"

namespace ZEPH
{
// The GUI render manager on a renderer with the imageset manager, the glyph atlas and the font
// manager: fonts whose pages are real textures.
class GUIFontGLES2Fixture : public GUIRenderTest
{
protected:
    void SetUp() override
    {
        GUIRenderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        Singleton<GUIImagesetManager>::create();
        Singleton<GUIGlyphAtlas>::create();
        m_pFonts = Singleton<GUIFontManager>::create();
    }
    void TearDown() override
    {
        Singleton<GUIFontManager>::destroy();
        Singleton<GUIGlyphAtlas>::destroy();
        Singleton<GUIImagesetManager>::destroy();
        GUIRenderTest::TearDown();
    }

    GUIFontManager* m_pFonts = nullptr;
};
}
