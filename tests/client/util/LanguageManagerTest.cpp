/*
 * Checks which texts a language manager gives, using small language files in a temporary tree. The
 * manager starts in English, and a language change reads a main file and then a decoration file
 * named after the part before the underscore. Their entries go over the texts already loaded, so
 * what a language lacks keeps its former text. A name that is not plain is refused and leaves both
 * language and texts alone.
 */
#include "client/util/LanguageKeys.h"
#include "client/util/LanguageManager.h"
#include "engine/resource/FileResourceManager.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// English and Chinese files in the engine media, a game folder beside them.
class LanguageManagerTest : public ::testing::Test
{
protected:
    // The files and root paths have to stand before a test makes its manager, which reads English
    // when constructed.
    void SetUp() override
    {
        LogCapture::install();
        // gui.close is in both English files with different texts, to show which file wins;
        // empty.in.zh has no Chinese entry, to show the English one staying.
        m_tree.write("root/Media/Lang/Text/en.lang", "gui.back=Back\ngui.close=Close\nempty.in.zh=English\n");
        m_tree.write("root/Media/Lang/decoration/en.decration.lang", "gui.close=Close it\nstone=Stone\n");
        m_tree.write("root/Media/Lang/Text/zh.lang", "gui.back=\xE8\xBF\x94\xE5\x9B\x9E\n");
        m_tree.write("root/Media/Lang/decoration/zh.decration.lang", "stone=\xE7\x9F\xB3\n");
        // An empty file is enough to make the game folder exist.
        m_tree.write("game/.keep", "");
        m_pRoots = std::make_unique<TestRootPaths>(m_tree.str("game"), m_tree.str("root"), m_tree.str("cache"));
        m_pFiles = std::make_unique<ZEPH::FileResourceManager>("langgame");
    }

    // Members go in reverse order: the file manager first, then the root paths, and the folder
    // they point into last.
    TempFolder m_tree;
    std::unique_ptr<TestRootPaths> m_pRoots;
    std::unique_ptr<ZEPH::FileResourceManager> m_pFiles;
};
}

TEST_F(LanguageManagerTest, StartsInEnglishWithTheDecorationFileOnTop)
{
    const QUADRON::LanguageManager manager(m_tree.str("root"));
    EXPECT_EQ(manager.getLanguage(), "en_US");
    EXPECT_EQ(manager.getRootPath(), m_tree.str("root"));
    EXPECT_EQ(manager.getString("gui.back"), "Back");
    EXPECT_EQ(manager.getString("gui.close"), "Close it");
    // An unknown key comes back as itself.
    EXPECT_EQ(manager.getString("no.such.key"), "no.such.key");
}

TEST_F(LanguageManagerTest, ALanguageReadsItsPrefixFilesAndKeepsEnglishForMissingKeys)
{
    QUADRON::LanguageManager manager(m_tree.str("root"));
    manager.setLanguage("zh_CN");
    EXPECT_EQ(manager.getLanguage(), "zh_CN");
    EXPECT_EQ(manager.getString("gui.back"), "\xE8\xBF\x94\xE5\x9B\x9E");
    EXPECT_EQ(manager.getString("stone"), "\xE7\x9F\xB3");
    EXPECT_EQ(manager.getString("empty.in.zh"), "English");

    // The spelling counts: "en_us" changes neither language nor texts, while "en_US" below brings
    // English back.
    manager.setLanguage("en_us");
    EXPECT_EQ(manager.getLanguage(), "zh_CN");
    EXPECT_EQ(manager.getString("gui.back"), "\xE8\xBF\x94\xE5\x9B\x9E");
    manager.setLanguage("en_US");
    EXPECT_EQ(manager.getString("gui.back"), "Back");
}

TEST_F(LanguageManagerTest, MissingFilesAreLoggedByFileNameAndKeepTheTexts)
{
    QUADRON::LanguageManager manager(m_tree.str("root"));
    manager.setLanguage("fr");
    // The opening bracket is part of the searched text, so the later count for "[.lang]" does not
    // pick up "[fr.lang]".
    EXPECT_EQ(LogCapture::countContaining("LanguageManager::loadLangData:data not found [fr.lang]."), 1u);
    EXPECT_EQ(LogCapture::countContaining("LanguageManager::loadLangData:data not found [fr.decration.lang]."), 1u);
    // An empty name is accepted, unlike one with a slash: the language becomes empty, its file
    // names are the bare suffixes, and English stays.
    manager.setLanguage("");
    EXPECT_EQ(LogCapture::countContaining("LanguageManager::loadLangData:data not found [.lang]."), 1u);
    EXPECT_EQ(LogCapture::countContaining("data not found [.decration.lang]."), 1u);
    EXPECT_EQ(manager.getLanguage(), "");
    EXPECT_EQ(manager.getString("gui.back"), "Back");
}

TEST_F(LanguageManagerTest, ALanguageThatIsNoPlainNameIsRefused)
{
    // A real file that "../Text/secret" would reach if the name were simply joined to the folder,
    // so a leak would show as "Leaked".
    m_tree.write("root/Media/Lang/Text/secret.lang", "gui.back=Leaked\n");
    QUADRON::LanguageManager manager(m_tree.str("root"));
    for (const char* language : {"../Text/secret", "zh/CN", "zh CN", "..\\secret"})
    {
        SCOPED_TRACE(language);
        manager.setLanguage(language);
        EXPECT_EQ(manager.getLanguage(), "en_US");
        EXPECT_EQ(manager.getString("gui.back"), "Back");
    }
    // The refusal logs the name as it was given, without the ".lang" that a missing file's message
    // has.
    EXPECT_EQ(LogCapture::countContaining("data not found [../Text/secret]."), 1u);
}

TEST_F(LanguageManagerTest, TheShippedEnglishHoldsTheRestartTips)
{
    // Reset first: a plain assignment would build the new paths before destroying the old ones,
    // and the old destructor would run last.
    m_pRoots.reset();
    m_pRoots = std::make_unique<TestRootPaths>(m_tree.str("game"), ZEPH::String(PELORIN_MEDIA_ROOT),
                                               m_tree.str("cache"));
    const QUADRON::LanguageManager manager(m_tree.str("root"));
    for (const ZEPH::String& key : {QUADRON::LANG_GUI_MESSAGE_ENTER_EDITOR, QUADRON::LANG_GUI_MESSAGE_ENTER_EDITOR_HOME})
    {
        SCOPED_TRACE(key.c_str());
        // A missing key returns itself, so any other answer proves that the shipped file has an
        // entry.
        EXPECT_NE(manager.getString(key), key);
    }
}
