#pragma once

#include "engine/guifont/GUIFontManager.h"
#include "tests/engine/guiwindow/GUIWindowFixture.h"

#include <fstream>
#include <iterator>
#include <string>

// The window fixture with the fonts "HT14" and "HT16" of the engine media's font, so that windows
// are updated and drawn.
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

    static void addMediaFonts(ZEPH::GUIFontManager& fonts)
    {
        std::string path = PELORIN_MEDIA_ROOT;
        path += "/Media/GUI/DejaVuSans.ttf";
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        fonts.SetFontFileData("DejaVuSans.ttf", ZEPH::String(bytes.data(), bytes.size()));
        fonts.CreateFreeTypeFont("HT14", 14.0f, "DejaVuSans.ttf");
        fonts.CreateFreeTypeFont("HT16", 16.0f, "DejaVuSans.ttf");
    }

    ZEPH::GUIFontManager* m_pFonts = nullptr;
};
