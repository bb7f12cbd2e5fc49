/*
 * Drives the sound system with an engine that records its calls, from C++ and from Lua scripts. A
 * sound type is looked up in the loaded settings and then played as an effect, played as music or
 * ignored, depending on its number. The system owns the engine it is given, so the tests keep a
 * raw pointer for inspection and do not delete it. The script tests create the singleton
 * themselves and destroy it at the end, so that no instance is left for the next test.
 */
#include "engine/sound/SoundSystem.h"
#include "engine/sound/bindings/SoundSystemScriptClass.h"
#include "tests/engine/sound/SoundTestSupport.h"

#include <lua.hpp>

#include <algorithm>

namespace
{
using ZEPH::SoundManager;
using ZEPH::SoundSetting;
using ZEPH::SoundSystem;
using ZEPH::StringVector;

class SoundSystemTest : public SoundFolders
{
protected:
    void SetUp() override
    {
        // The base setup clears the settings, so it must run before the load below.
        SoundFolders::SetUp();
        tree.write("root/fx.mp3", "effect");
        tree.write("root/theme.mp3", "music");
        // 9999 is played as an effect and 10029 as music; 10030 has a file but is not played, and
        // 500 has a row without a file.
        tree.write("root/config/sound.csv", table({"9999\t1\t0.5\t1.5\tfx",
                                                   "10029\t0\t2\t3\ttheme",
                                                   "10030\t0\t0\t0\tfx",
                                                   "500\t0\t0\t0\tgone"}));
        ASSERT_TRUE(SoundSetting::loadSetting());
    }

    // Recording engines write here even from their destructor; as a fixture member it outlives the
    // systems that are local to a test.
    std::vector<std::string> calls;
};

TEST_F(SoundSystemTest, TypesPlayAsEffectsOrMusicThroughTheEngine)
{
    SoundSystem sounds;
    auto* engine = new RecordingSoundEngine(calls);
    sounds.setSoundEngine(engine);

    // 77 is the fixed id that the recording engine returns, so the result shows that the engine's
    // id is passed on.
    EXPECT_EQ(sounds.playEffectByType(9999), 77u);
    ASSERT_EQ(engine->effects.size(), 1u);
    EXPECT_EQ(engine->effects[0].path, "fx.mp3");
    EXPECT_TRUE(engine->effects[0].loop);
    EXPECT_FLOAT_EQ(engine->effects[0].repeatIntervalMin, 0.5f);
    EXPECT_FLOAT_EQ(engine->effects[0].repeatIntervalMax, 1.5f);

    // Music has no sound id to return, so 0 here does not mean failure; the recorded entry proves
    // that it played.
    EXPECT_EQ(sounds.playEffectByType(10029), 0u);
    ASSERT_EQ(engine->music.size(), 1u);
    EXPECT_EQ(engine->music[0].path, "theme.mp3");
    EXPECT_FALSE(engine->music[0].loop);
    EXPECT_FLOAT_EQ(engine->music[0].repeatIntervalMax, 3.0f);

    // Counts all log texts, not one message, so any warning for the ignored type would show.
    const std::size_t logged = LogCapture::texts().size();
    EXPECT_EQ(sounds.playEffectByType(10030), 0u); // never played, not even looked up
    EXPECT_EQ(LogCapture::texts().size(), logged);
    EXPECT_EQ(engine->effects.size() + engine->music.size(), 2u);

    sounds.setEffectsVolume(0.5f);
    sounds.setBackgroundMusicVolume(0.75f);
    // 0.5 and 0.75 are exact in binary floating point, so an exact comparison is fine.
    EXPECT_EQ(sounds.getEffectsVolume(), 0.5f);
    EXPECT_EQ(engine->musicVolume, 0.75f);
    sounds.stopEffect(77);
    EXPECT_EQ(engine->stopped, std::vector<std::uint32_t>({77}));
}

TEST_F(SoundSystemTest, UnknownTypesAndMissingFilesWarn)
{
    SoundSystem sounds;
    auto* engine = new RecordingSoundEngine(calls);
    sounds.setSoundEngine(engine);
    // Two different failures: 1234 has no row in the table, while 500 has a row but no sound file.
    struct Case
    {
        std::int32_t type;
        const char* warning;
    } cases[] = {
        {1234, "SoundType [1234] does not exist!!!"},
        {500, "sound file of sound type 500 is not found"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        const std::size_t before = LogCapture::countContaining(c.warning);
        EXPECT_EQ(sounds.playEffectByType(c.type), 0u);
        EXPECT_EQ(LogCapture::countContaining(c.warning), before + 1);
    }
    EXPECT_TRUE(engine->effects.empty());
}

TEST_F(SoundSystemTest, WithoutAnEngineNothingPlays)
{
    SoundSystem sounds;
    // Effect, music, ignored and unknown types all give 0 when there is no engine.
    for (const std::int32_t type : {9999, 10029, 10030, 1234})
        EXPECT_EQ(sounds.playEffectByType(type), 0u) << type;
    EXPECT_EQ(sounds.getEffectsVolume(), 0.0f);
    // The setters, the stop and the destroy are called to show that they accept a missing engine.
    sounds.setEffectsVolume(1.0f);
    sounds.stopEffect(3);
    sounds.destroySoundEngine();
}

TEST_F(SoundSystemTest, OwnsItsEngineUntilTheGameEnds)
{
    {
        SoundSystem sounds;
        sounds.setSoundEngine(new RecordingSoundEngine(calls));
        sounds.destroySoundEngine();
        EXPECT_EQ(sounds.getSoundEngine(), nullptr);
        // Destroying ends the engine first and deletes it second.
        EXPECT_EQ(calls, std::vector<std::string>({"end", "deleted"}));
        // There is no engine at this point, so this call adds nothing to the list.
        sounds.destroySoundEngine();
        sounds.setSoundEngine(new RecordingSoundEngine(calls));
        sounds.setSoundEngine(new RecordingSoundEngine(calls)); // the first one goes
        // The entries are "end" and "deleted" from the first engine and "deleted" from the
        // replaced one: replacing deletes without calling end.
        EXPECT_EQ(calls.size(), 3u);
    }
    // Leaving the scope deletes the last engine, again without "end", which makes the fourth
    // entry.
    EXPECT_EQ(calls, std::vector<std::string>({"end", "deleted", "deleted", "deleted"}));
}

TEST_F(SoundSystemTest, IndexKeysAreFoldersJoinedByDotsWithoutTrailingDigits)
{
    tree.write("root/Media/Sound/ui/click1.mp3", "1");
    tree.write("root/Media/Sound/ui/click2.mp3", "2");
    tree.write("root/Media/Sound/bgm.mp3", "bgm");
    // Both digits go and both folders stay, so "deep/er/step10.mp3" becomes "deep.er.step".
    tree.write("root/Media/Sound/deep/er/step10.mp3", "step");
    tree.write("root/Media/Sound/effect.wav", "wav");
    const std::string folder = tree.path() + "/root/Media/Sound";
    const std::string wavWarning = "found unsupported sound file: " + folder + "/effect.wav";
    const std::size_t wavBefore = LogCapture::countContaining(wavWarning);

    SoundSystem sounds;
    std::map<std::string, std::vector<std::string>> keys;
    for (const auto& [key, paths] : sounds.getSoundIndex())
    {
        std::vector<std::string>& listed = keys[key.c_str()];
        for (const ZEPH::String& path : paths)
            listed.push_back(path.c_str());
        // Sorted because the order of the paths under one key is not part of what is checked.
        std::sort(listed.begin(), listed.end());
    }
    const std::map<std::string, std::vector<std::string>> expected = {
        {"bgm", {folder + "/bgm.mp3"}},
        {"deep.er.step", {folder + "/deep/er/step10.mp3"}},
        {"ui.click", {folder + "/ui/click1.mp3", folder + "/ui/click2.mp3"}},
    };
    EXPECT_EQ(keys, expected);
    // The unsupported file is missing from the expected keys and causes one warning.
    EXPECT_EQ(LogCapture::countContaining(wavWarning), wavBefore + 1);
    EXPECT_EQ(SoundManager::soundFolder(), tree.str("root/") + "Media/Sound");

    SoundManager::SoundIndex index;
    const std::string outside = "/elsewhere/Sounds/click.mp3";
    const std::size_t outsideBefore = LogCapture::countContaining("file is not under sound directory: " + outside);
    // Feeds paths in directly, without files on disk. The second mixes both kinds of separator,
    // and the part after the sound folder, "ui\tap3.mp3", still becomes "ui.tap"; the first does
    // not contain the folder and is warned about and left out.
    SoundManager::indexSoundFiles({outside.c_str(), "C:\\game\\Media/Sound\\ui\\tap3.mp3"}, index);
    EXPECT_EQ(LogCapture::countContaining("file is not under sound directory: " + outside), outsideBefore + 1);
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index.begin()->first, "ui.tap");
}

TEST_F(SoundSystemTest, ScriptClassReachesTheEngineSoundSystem)
{
    // The instance must exist before the script runs, because SoundSystem.Instance() gives nil
    // without one.
    SoundSystem* sounds = ZEPH::Singleton<SoundSystem>::create();
    auto* engine = new RecordingSoundEngine(calls);
    sounds->setSoundEngine(engine);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    ZEPH::openSoundSystemScriptClass(L);
    const char* script = R"(
        local sounds = SoundSystem.Instance()
        sounds:setEffectsVolume(0.5)
        sounds:setBackgroundMusicVolume(0.25)
        return string.format('%g %d %d', sounds:getEffectsVolume(), sounds:playEffectByType(9999),
                             sounds:playEffectByType(10030))
    )";
    ASSERT_EQ(luaL_dostring(L, script), LUA_OK) << lua_tostring(L, -1);
    // The arguments are evaluated from left to right: volume 0.5, then the id 77 of the effect,
    // then 0 for the type that is not played.
    EXPECT_STREQ(lua_tostring(L, -1), "0.5 77 0");
    EXPECT_EQ(engine->musicVolume, 0.25f);
    lua_close(L);
    ZEPH::Singleton<SoundSystem>::destroy();
    EXPECT_EQ(SoundSystem::Instance(), nullptr);
}

// Sound types are enumerations: a number with a fraction is truncated, not refused as an integer.
TEST_F(SoundSystemTest, ScriptsSeeNoVolumeWithoutAnEngineAndTruncatedSoundTypes)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    ZEPH::openSoundSystemScriptClass(L);
    // The class is registered but no instance exists yet, so the script sees nil.
    ASSERT_EQ(luaL_dostring(L, "return SoundSystem.Instance() == nil"), LUA_OK) << lua_tostring(L, -1);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_settop(L, 0);
    SoundSystem* sounds = ZEPH::Singleton<SoundSystem>::create();
    // The first literal ends in a space, which keeps the two joined Lua statements apart.
    ASSERT_EQ(luaL_dostring(L, "SoundSystem.Instance():setEffectsVolume(0.5) "
                               "return SoundSystem.Instance():getEffectsVolume()"),
              LUA_OK)
        << lua_tostring(L, -1);
    // The volume set in the script is not remembered, as there is no engine to hold it.
    EXPECT_EQ(lua_tonumber(L, -1), 0.0);
    lua_settop(L, 0);

    auto* engine = new RecordingSoundEngine(calls);
    sounds->setSoundEngine(engine);
    // 9999.7 becomes 9999, which plays as an effect; rounding would give 10000, which has no row.
    ASSERT_EQ(luaL_dostring(L, "return SoundSystem.Instance():playEffectByType(9999.7)"), LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_EQ(lua_tointeger(L, -1), 77);
    ASSERT_EQ(engine->effects.size(), 1u);
    EXPECT_NE(engine->effects[0].path.find("fx.mp3"), std::string::npos) << engine->effects[0].path;
    lua_close(L);
    ZEPH::Singleton<SoundSystem>::destroy();
}
}
