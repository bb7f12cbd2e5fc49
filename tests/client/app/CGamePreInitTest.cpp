/*
 * Checks what PreInit sets up from a start record: the game's folder and the paths built from it,
 * the client's managers, and the render and region settings. The results are read from the game's
 * own copy of the record and from the engine singletons. PreInit does nothing once the engine
 * exists, so tests that go through several cases call destroyPreInitEngine after each one.
 */
#include "tests/client/app/CGameFixture.h"

#include "client/audio/TdAudioEngine.h"
#include "client/cinemachine/Brain.h"
#include "client/util/LanguageManager.h"
#include "client/world/GuideLineTable.h"
#include "client/worldeffect/WorldEffectManager.h"
#include "engine/config/GlobalProperty.h"
#include "engine/gui/GUISystem.h"
#include "engine/root/Root.h"
#include "engine/sound/SoundSystem.h"

using GameClient::StartParameter;

TEST_F(CGameFixture, PreInitFindsTheGameUnderTheBundledGamesWhenTheGamesFolderLacksIt)
{
    StartParameter start = startParameter();
    start.gameName = "g7";
    // The game exists only in the bundled folder, relative to the working directory.
    makeGameFolder("game_res/g7");
    game->PreInit(start);

    const ZEPH::Root* root = ZEPH::Root::Instance();
    ASSERT_NE(root, nullptr);
    // The game's copy of the record is changed to the folder that was found, and the game path
    // follows from it. The caller's record keeps its old value.
    EXPECT_EQ(game->getStartParameter().gameRootDir, "./game_res");
    EXPECT_EQ(root->getGamePath(), "./game_res/g7/");
    EXPECT_EQ(root->getClientSettings().editorPath, "./editor/g7/");
    EXPECT_EQ(GameClient::CGame::getRelativeGamePath(), "./game_res/g7/");
    // The map package and its folder stay under the temporary directory, named after the game,
    // wherever the game itself was found.
    EXPECT_EQ(root->getClientSettings().mapPackagePath, start.gameTempDir + "/g7/g7.zip");
    EXPECT_EQ(root->getClientSettings().mapFolder, start.gameTempDir + "/g7/");
    EXPECT_EQ(root->getWriteablePath(), start.configPath);
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "logs"));
}

TEST_F(CGameFixture, PreInitKeepsTheGamesFolderWhenItHoldsTheGame)
{
    // A bundled copy is present as well, so this shows that the games folder is preferred and not
    // merely the only choice.
    makeGameFolder("game_res/g1");
    const StartParameter start = startParameter();
    game->PreInit(start);
    EXPECT_EQ(game->getStartParameter().gameRootDir, start.gameRootDir);
    EXPECT_EQ(ZEPH::Root::Instance()->getGamePath(), start.gameRootDir + "/g1/");
}

TEST_F(CGameFixture, PreInitCreatesTheClientManagersAndInstallsTheSoundEngine)
{
    StartParameter start = startParameter();
    start.lang = "en_US";
    game->PreInit(start);

    ASSERT_NE(QUADRON::LanguageManager::Instance(), nullptr);
    EXPECT_EQ(QUADRON::LanguageManager::Instance()->getLanguage(), "en_US");
    // A key without a text comes back as the key itself, so a missing translation stays visible.
    EXPECT_EQ(QUADRON::LanguageManager::Instance()->getString("gui.any"), "gui.any");
    EXPECT_NE(QUADRON::WorldEffectManager::Instance(), nullptr);
    EXPECT_NE(QUADRON::GuideLineTable::Instance(), nullptr);
    EXPECT_NE(Cinemachine::Brain::Instance(), nullptr);
    EXPECT_NE(QUADRON::TdAudioEngine::Instance(), nullptr);
    ASSERT_NE(ZEPH::SoundSystem::Instance(), nullptr);
    EXPECT_NE(ZEPH::SoundSystem::Instance()->getSoundEngine(), nullptr);
    const ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance();
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->getStandardCoordinate(), ZEPH::Vector2(1280.0f, 720.0f));
    EXPECT_TRUE(gui->getAdateSize());
    EXPECT_EQ(gui->GetCurrentLanguage(), "en_US");
    EXPECT_EQ(game->getShellInterface(), &shell);
}

TEST_F(CGameFixture, SingleStageRenderingIsForOneGameOfTwoEngineSeriesOutsideTheEditor)
{
    // Each row with false differs from the first row in one value only: the engine version, the
    // editor type or the game name. All three conditions are thus needed together.
    struct Case
    {
        const char* gameName;
        int engineVersion;
        std::uint32_t editorType;
        bool singleStage;
    } cases[] = {
        {"g202108241", 30512, 0, true},  {"g202108241", 70001, 0, true},   {"g202108241", 40000, 0, false},
        {"g202108241", 30512, 1, false}, {"g202108242", 30512, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.gameName) + " " + std::to_string(c.engineVersion) + " " +
                     std::to_string(c.editorType));
        // PreInit takes the engine version from this file, so it has to be written before the
        // call.
        write("Media/engineVersion.json", "{\"engineVersion\": " + std::to_string(c.engineVersion) + "}");
        StartParameter start = startParameter();
        start.gameName = c.gameName;
        start.editorType = c.editorType;
        game->PreInit(start);
        EXPECT_EQ(ZEPH::Root::Instance()->getClientSettings().engineVersion, c.engineVersion);
        EXPECT_EQ(ZEPH::Root::Instance()->getClientSettings().singleStageRender, c.singleStage);
        // Without this the next case would meet an existing engine, its PreInit would change
        // nothing, and the values of the previous case would be checked again.
        destroyPreInitEngine();
    }
}

TEST_F(CGameFixture, OnlyTheExactRegionChinaSetsTheChinaProperty)
{
    // The comparison respects case, so the lower-case spelling counts as another region, and so
    // does an empty one.
    struct Case
    {
        const char* region;
        bool isChina;
    } cases[] = {{"China", true}, {"china", false}, {"", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.region);
        StartParameter start = startParameter();
        start.region = c.region;
        start.scriptExceptionAssert = true;
        game->PreInit(start);
        ZEPH::GlobalProperty* properties = ZEPH::GlobalProperty::Instance();
        ASSERT_NE(properties, nullptr);
        EXPECT_TRUE(properties->getBoolProperty("ScriptExceptionAssert"));
        // The property may be absent or false outside China; both count as false here. Its
        // presence is asked first, so an absent one is not read.
        EXPECT_EQ(properties->hasProperty("IsChina") && properties->getBoolProperty("IsChina"), c.isChina);
        destroyPreInitEngine();
    }
}

TEST_F(CGameFixture, ASecondPreInitChangesNothingNotEvenTheCopiedStartParameters)
{
    game->PreInit(startParameter());
    const ZEPH::Root* root = ZEPH::Root::Instance();
    const QUADRON::TdAudioEngine* audio = QUADRON::TdAudioEngine::Instance();

    StartParameter other = startParameter();
    other.gameName = "g2";
    other.lang = "fr_FR";
    // A null shell would show at once if the second record were copied.
    other.shellInterface = nullptr;
    game->PreInit(other);

    // Equal pointers show that the engine objects were kept and not built anew.
    EXPECT_EQ(ZEPH::Root::Instance(), root);
    EXPECT_EQ(QUADRON::TdAudioEngine::Instance(), audio);
    EXPECT_EQ(game->getStartParameter().gameName, "g1");
    EXPECT_EQ(game->getShellInterface(), &shell);
    EXPECT_EQ(root->getGamePath(), startParameter().gameRootDir + "/g1/");
}
