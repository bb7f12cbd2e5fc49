#pragma once

#include "engine/guifont/GUIGlyphAtlas.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "tests/engine/guifont/HostPageTexture.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"
#include "tests/engine/guiwindow/MediaFonts.h"

// The window fixture with the media's fonts, their glyphs in an atlas of host textures, so that
// windows are updated and texts measured.
class GUIWindowFontFixture : public GUIWindowFixture
{
protected:
    GUIWindowFontFixture()
    {
        ZEPH::Singleton<ZEPH::GUIImagesetManager>::create();
        ZEPH::Singleton<ZEPH::GUIGlyphAtlas>::create();
        m_pFonts = ZEPH::Singleton<ZEPH::GUIFontManager>::create();
        addMediaFonts(*m_pFonts);
    }
    ~GUIWindowFontFixture() override
    {
        // Windows hold fonts: they go first.
        m_pManager->DestroyAllGUIWindows();
        m_pManager->CleanDeadPool();
        ZEPH::Singleton<ZEPH::GUIFontManager>::destroy();
        ZEPH::Singleton<ZEPH::GUIGlyphAtlas>::destroy();
        ZEPH::Singleton<ZEPH::GUIImagesetManager>::destroy();
    }

    ZEPH::HostPageTextureManager m_textures;
    ZEPH::GUIFontManager* m_pFonts = nullptr;
};
