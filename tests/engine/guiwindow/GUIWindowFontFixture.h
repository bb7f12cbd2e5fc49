#pragma once

#include "tests/engine/guiwindow/GUIWindowFixture.h"
#include "tests/engine/guiwindow/MediaFonts.h"

// The window fixture with the media's fonts, so that windows are updated and drawn.
class GUIWindowFontFixture : public GUIWindowFixture
{
protected:
    GUIWindowFontFixture()
    {
        m_pFonts = ZEPH::Singleton<ZEPH::GUIFontManager>::create();
        addMediaFonts(*m_pFonts);
    }
    ~GUIWindowFontFixture() override
    {
        // Windows hold fonts: they go first.
        m_pManager->DestroyAllGUIWindows();
        m_pManager->CleanDeadPool();
        ZEPH::Singleton<ZEPH::GUIFontManager>::destroy();
    }

    ZEPH::GUIFontManager* m_pFonts = nullptr;
};
