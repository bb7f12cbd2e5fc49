#pragma once

#include "engine/sound/SoundEngine.h"

namespace ZEPH
{
// The desktop shell's own sound engine, used for its debug keys and handed to the game in the
// start record: every operation goes to the shell's shared audio kit (ShellAudioPlayer.h).
// Volumes are 0..1 here and 0..1000 in the kit. Main thread only.
class Win32SoundEngine : public SoundEngine
{
public:
    using SoundEngine::stopBackgroundMusic;

    void end() override;

    void preloadBackgroundMusic(String path) override;
    void playBackgroundMusic(String path, bool loop, float repeatIntervalMin, float repeatIntervalMax) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    bool willPlayBackgroundMusic() override;
    bool isBackgroundMusicPlaying() override;
    float getBackgroundMusicVolume() override;
    void setBackgroundMusicVolume(float volume) override;

    // The first effect's volume; 1 before any effect is loaded.
    float getEffectsVolume() override;
    void setEffectsVolume(float volume) override;
    // The effect's sound id, the same for the path in any letter case; 0 when it does not load.
    std::uint32_t playEffect(String path, bool loop, float repeatIntervalMin, float repeatIntervalMax) override;
    void pauseEffect(std::uint32_t soundId) override;
    void pauseAllEffects() override;
    void resumeEffect(std::uint32_t soundId) override;
    void resumeAllEffects() override;
    void stopEffect(std::uint32_t soundId) override;
    void stopAllEffects() override;
    void preloadEffect(String path) override;
    void unloadEffect(String path) override;
};
}
