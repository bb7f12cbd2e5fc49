/*
 * Feeds JSON font configurations to GUISystem::LoadGUIResource and checks which named fonts exist
 * afterwards and from which file each was made. The fixture creates the GUI system, the tests
 * write configurations and font files into its game folder, and fileOf ties the parts together. A
 * load comes first; fileOf then works off the queued reads, hands out their answers and looks the
 * name up in the font manager. Entries and files that cannot be used are checked through the log,
 * whose counts run on within a test.
 */
#include "engine/guisystem/GUISystemOperations.h"
#include "tests/engine/guifont/GUIFontFixture.h"

#include "engine/guifont/GUIFont.h"
#include "engine/thread/StreamThread.h"

namespace ZEPH
{
namespace
{
// A GUI system loading configurations from the fixture's game folder; font files are read by a
// stream thread that the test steps by hand.
class GUIResourceConfigTest : public GUIFontFixture
{
protected:
    GUIResourceConfigTest()
    {
        m_pSystem = Singleton<GUISystem>::create();
        useMediaFont();
    }
    ~GUIResourceConfigTest() override { Singleton<GUISystem>::destroy(); }

    // The media font under another name.
    void copyFont(const std::string& name) const { writeFile(name, fileBytes(gamePath("DejaVuSans.ttf"))); }
    static std::string fontEntry(const char* type, const char* name, const char* file)
    {
        // The arguments go into the JSON unescaped, so a name or file with a quote or backslash
        // would break the document.
        return std::string("{\"Type\": \"") + type + "\", \"Name\": \"" + name + "\", \"Filename\": \"" + file +
               "\", \"Size\": 16}";
    }
    static std::string config(const std::string& entries)
    {
        return "{\"ResConfig\": {\"Font\": [" + entries + "]}}";
    }
    // Reads the queued files; the file the font was made from, or "" when there is none.
    std::string fileOf(const char* name)
    {
        while (stream.GetRequestCount() > 0)
            stream.ProcessNextRequest();
        stream.RespondEvents();
        const auto& fonts = m_pFonts->GetFonts();
        // GetFont's result is dropped and the map searched again, so a name that still has no font
        // gives "" and no null pointer is followed.
        if (fonts.count(GUIString(name)) == 0)
            m_pFonts->GetFont(GUIString(name));
        const auto found = fonts.find(GUIString(name));
        return found != fonts.end() ? std::string(found->second->GetFileName().c_str()) : std::string();
    }

    StreamThread stream;
    GUISystem* m_pSystem = nullptr;
};
}

TEST_F(GUIResourceConfigTest, TheLanguagesFileServesTheFontAndThePlainFileItsDefaultTwin)
{
    copyFont("F.ttf");
    writeFile("FontSetting.json", config(fontEntry("FreeType", "HT16", "F.ttf")));
    m_pSystem->setCurrentLanguage("zh_CN");

    m_pSystem->LoadGUIResource("FontSetting.json");
    EXPECT_EQ(fileOf("HT16"), "F.ttf") << "without zh_F.ttf the plain file";
    EXPECT_EQ(fileOf("DEFAULT_HT16"), "F.ttf");

    // Both loads use the same font names. With the first fonts gone, what fileOf finds next can
    // only come from the second load.
    m_pFonts->DestroyAllFont();
    copyFont("zh_F.ttf");
    m_pSystem->LoadGUIResource("FontSetting.json");
    EXPECT_EQ(fileOf("HT16"), "zh_F.ttf");
    EXPECT_EQ(fileOf("DEFAULT_HT16"), "F.ttf") << "the twin never takes the language's file";
}

TEST_F(GUIResourceConfigTest, AByteOrderMarkChangesNothingAndOnlyHTFontsGetATwin)
{
    writeFile("GUIResConfig.json", "\xEF\xBB\xBF" + config(fontEntry("FreeType", "HT14", "DejaVuSans.ttf") + ", " +
                                                           fontEntry("FreeType", "Title", "DejaVuSans.ttf")));
    m_pSystem->LoadGUIResource("GUIResConfig.json");
    EXPECT_EQ(fileOf("HT14"), "DejaVuSans.ttf");
    EXPECT_EQ(fileOf("DEFAULT_HT14"), "DejaVuSans.ttf");
    EXPECT_EQ(fileOf("Title"), "DejaVuSans.ttf");
    // HT14, its twin DEFAULT_HT14 and Title make three; a twin for Title would make four.
    EXPECT_EQ(m_pFonts->GetFonts().size(), 3u);
}

TEST_F(GUIResourceConfigTest, ABrokenConfigurationIsLoggedAndKeepsTheFontsMadeBefore)
{
    writeFile("good.json", config(fontEntry("Pixmap", "HT12", "DejaVuSans.ttf") + ", " +
                                  fontEntry("FreeType", "HT16", "DejaVuSans.ttf")));
    m_pSystem->LoadGUIResource("good.json");
    EXPECT_EQ(logged("Only FreeType font is supported"), 1u);
    EXPECT_EQ(fileOf("HT12"), "") << "the other type is skipped";
    EXPECT_EQ(fileOf("HT16"), "DejaVuSans.ttf") << "and the next entry still made";

    writeFile("bad.json", "{\"ResConfig\": {\"Font\": [");
    m_pSystem->LoadGUIResource("bad.json");
    EXPECT_EQ(logged("bad.json parse error"), 1u);
    m_pSystem->LoadGUIResource("absent.json");
    EXPECT_EQ(logged("GUISystem::LoadGUIResource:absent.json not exist!"), 1u);
    // The number 7 fails the type check. The object passes it but has neither name nor size, hence
    // the gap of two spaces in the second message.
    writeFile("odd.json", "{\"ResConfig\": {\"Font\": [7, {\"Type\": \"FreeType\"}]}, \"Other\": 1}");
    m_pSystem->LoadGUIResource("odd.json");
    EXPECT_EQ(logged("Only FreeType font is supported"), 2u) << "an entry that is no object has no type";
    EXPECT_EQ(logged("odd.json font  size 0 unusable"), 1u) << "no size is no font";
    // 1e30 is a valid JSON number but far beyond what a 32-bit or 64-bit integer holds.
    writeFile("huge.json", "{\"ResConfig\": {\"Font\": [{\"Type\": \"FreeType\", \"Name\": \"HT9\", "
                           "\"Filename\": \"DejaVuSans.ttf\", \"Size\": 1e30}]}}");
    m_pSystem->LoadGUIResource("huge.json");
    EXPECT_EQ(logged("huge.json font HT9 size 1e+30 unusable"), 1u);
    EXPECT_EQ(fileOf("HT9"), "");
    // The fonts of good.json have outlived four failed loads: broken, absent, odd and huge.
    EXPECT_EQ(fileOf("HT16"), "DejaVuSans.ttf");
    EXPECT_EQ(fileOf("DEFAULT_HT16"), "DejaVuSans.ttf");
}
}
