#pragma once

#include "engine/guifont/GUIFontManager.h"
#include "engine/guifont/GUIGlyphAtlas.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/resource/FileResourceManager.h"
#include "tests/engine/guifont/HostPageTexture.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace ZEPH
{
// The imageset manager over host page textures, the glyph atlas and the font manager, with font
// files in a temporary game folder.
class GUIFontFixture : public ::testing::Test
{
protected:
    GUIFontFixture()
    {
        LogCapture::install();
        Singleton<GUIImagesetManager>::create();
        Singleton<GUIGlyphAtlas>::create();
        m_pFonts = Singleton<GUIFontManager>::create();
        m_nLogStart = LogCapture::texts().size();
    }
    ~GUIFontFixture() override
    {
        Singleton<GUIFontManager>::destroy();
        Singleton<GUIGlyphAtlas>::destroy();
        Singleton<GUIImagesetManager>::destroy();
    }

    GUIGlyphAtlas& atlas() { return *GUIGlyphAtlas::Instance(); }
    HostPageTexture* page(std::size_t index)
    {
        return static_cast<HostPageTexture*>(atlas().GetPages().at(index)->GetTexture());
    }
    void writeFile(const std::string& name, const std::string& bytes) const { tree.write("game/" + name, bytes); }
    std::string gamePath(const std::string& name) const { return tree.path() + "/game/" + name; }
    // The engine media's GUI font, as the game folder's "DejaVuSans.ttf".
    void useMediaFont() const
    {
        writeFile("DejaVuSans.ttf", fileBytes(std::string(PELORIN_MEDIA_ROOT) + "/Media/GUI/DejaVuSans.ttf"));
    }
    // The fonttools-built tiny font without "é", as the game folder's file of that name.
    void useTinyFont(const std::string& name) const
    {
        std::filesystem::create_directories(tree.path() + "/game");
        const std::string command = "/usr/bin/python3 " + std::string(PELORIN_FONT_TOOLS) + "/make_tiny_font.py " +
                                    gamePath(name);
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // Puts the file's bytes in the manager's store, as the stream thread would.
    void storeFile(const std::string& name) const
    {
        const std::string bytes = fileBytes(gamePath(name));
        m_pFonts->SetFontFileData(name, String(bytes.data(), bytes.size()));
    }
    // How many texts logged since the fixture was made hold the part.
    std::size_t logged(const std::string& part) const
    {
        const std::vector<std::string> texts = LogCapture::texts();
        std::size_t count = 0;
        for (std::size_t i = m_nLogStart; i < texts.size(); ++i)
            count += texts[i].find(part) != std::string::npos ? 1 : 0;
        return count;
    }

    TempFolder tree;
    TestRootPaths roots{tree.str("game"), tree.str("root/"), tree.str("cache")};
    FileResourceManager files{"fontgame"};
    HostPageTextureManager textures;
    GUIFontManager* m_pFonts = nullptr;
    std::size_t m_nLogStart = 0;
};
}
