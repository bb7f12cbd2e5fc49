/*
 * Shared support for the sound tests: a fixture that sets up folders and resource lookup, and an
 * engine that records what it is asked to do instead of playing it. Tests write files through the
 * tree member, build sound tables with table(), and read the engine's public vectors afterwards.
 */
#pragma once

#include "engine/resource/FileResourceManager.h"
#include "engine/sound/SoundEngine.h"
#include "engine/sound/SoundSetting.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// An engine root folder, a game folder and a resource cache in a temporary tree, with the file
// resource manager over them. The sound settings are cleared before and after.
class SoundFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        ZEPH::SoundSetting::clearSettings();
    }
    void TearDown() override { ZEPH::SoundSetting::clearSettings(); }

    static std::string table(const std::vector<std::string>& rows)
    {
        // Rows must give their tab-separated cells in this order: "7\t0\t0\t0\tfirst" is id 7, no
        // repeat, both intervals 0 and the file "first".
        std::string text = "SoundId\tIsRepeat\tRepeatInterval_min\tRepeatInterval_max\tSoundFile\r\n";
        for (const std::string& row : rows)
            text += row + "\r\n";
        return text;
    }

    // Members are built in the order they are declared, and roots reads its paths from tree, so
    // tree must stay first.
    TempFolder tree;
    TestRootPaths roots{tree.str("game"), tree.str("root/"), tree.str("cache")};
    ZEPH::FileResourceManager files{"mygame"};
};

// What a sound engine was asked to do.
class RecordingSoundEngine : public ZEPH::SoundEngine
{
public:
    struct Play
    {
        std::string path;
        bool loop;
        float repeatIntervalMin;
        float repeatIntervalMax;
    };

    // Keeps a reference, not a copy, so the vector must outlive the engine: the destructor still
    // writes to it.
    explicit RecordingSoundEngine(std::vector<std::string>& calls) : m_calls(calls) {}
    ~RecordingSoundEngine() override { m_calls.push_back("deleted"); }

    void end() override { m_calls.push_back("end"); }
    void playBackgroundMusic(ZEPH::String path, bool loop, float low, float high) override
    {
        // The text is copied into a std::string, so the record does not depend on the caller's
        // path object.
        music.push_back({path.c_str(), loop, low, high});
    }
    std::uint32_t playEffect(ZEPH::String path, bool loop, float low, float high) override
    {
        effects.push_back({path.c_str(), loop, low, high});
        // A fixed nonzero id, so a test can tell a played effect from the 0 that means none.
        return 77;
    }
    float getEffectsVolume() override { return effectsVolume; }
    void setEffectsVolume(float volume) override { effectsVolume = volume; }
    void setBackgroundMusicVolume(float volume) override { musicVolume = volume; }
    void stopEffect(std::uint32_t soundId) override { stopped.push_back(soundId); }

    std::vector<Play> effects;
    std::vector<Play> music;
    std::vector<std::uint32_t> stopped;
    // Both start values differ from 0 and from what the tests set on them through C++, so a setter
    // that is not passed on shows up.
    float effectsVolume = 0.25f;
    float musicVolume = -1.0f;

private:
    std::vector<std::string>& m_calls;
};
