/*
 * Checks the base sound engine used directly as a silent engine, and how a stop call without an
 * argument reaches a derived class. Calls go through a base reference, as a caller that knows just
 * the interface would make them.
 */
#include "engine/sound/SoundEngine.h"

#include <gtest/gtest.h>

namespace
{
using ZEPH::SoundEngine;

TEST(SoundEngine, BaseEnginePlaysNothing)
{
    SoundEngine silent;
    SoundEngine& engine = silent;
    EXPECT_EQ(engine.playEffect("a.mp3", true, 1.0f, 2.0f), 0u);
    EXPECT_FALSE(engine.willPlayBackgroundMusic());
    EXPECT_FALSE(engine.isBackgroundMusicPlaying());
    engine.setBackgroundMusicVolume(0.7f);
    engine.setEffectsVolume(0.7f);
    // The base keeps no volume: 0.7 was set just above and 0 comes back.
    EXPECT_EQ(engine.getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(engine.getEffectsVolume(), 0.0f);
    engine.playBackgroundMusic("b.mp3", false, 0.0f, 0.0f);
    engine.stopBackgroundMusic();
    engine.end();
}

TEST(SoundEngine, StopWithoutArgumentReachesTheOverrideWithFalse)
{
    struct Stopper : SoundEngine
    {
        using SoundEngine::stopBackgroundMusic;
        void stopBackgroundMusic(bool releaseData) override { released.push_back(releaseData); }
        std::vector<bool> released;
    } stopper;
    SoundEngine& engine = stopper;
    // The call names no flag, yet the override receives false; the explicit call passes its true
    // through.
    engine.stopBackgroundMusic();
    engine.stopBackgroundMusic(true);
    EXPECT_EQ(stopper.released, std::vector<bool>({false, true}));
}
}
