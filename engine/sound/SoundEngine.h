#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
// The sound back end that the engine's sound system plays through: one background music at a
// time and any number of effects, each known by a sound id (0 is no sound). Paths name sound
// files as the file resource manager resolves them; the two floats of the plays are the repeat
// interval bounds of the sound's setting, passed through unchanged.
//
// Every operation of this base does nothing and answers 0 or false, so an engine overrides only
// what it supports. An override of stopBackgroundMusic(bool) also serves the argument-less form;
// it should bring the base's overloads into scope (using SoundEngine::stopBackgroundMusic).
class SoundEngine : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    SoundEngine() = default;
    virtual ~SoundEngine();

    virtual void end();

    virtual void preloadBackgroundMusic(String path);
    virtual void playBackgroundMusic(String path, bool loop, float repeatIntervalMin, float repeatIntervalMax);
    // Stops without releasing the music's data.
    virtual void stopBackgroundMusic();
    virtual void stopBackgroundMusic(bool releaseData);
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual float getBackgroundMusicVolume();
    virtual void setBackgroundMusicVolume(float volume);

    virtual float getEffectsVolume();
    virtual void setEffectsVolume(float volume);
    virtual std::uint32_t playEffect(String path, bool loop, float repeatIntervalMin, float repeatIntervalMax);
    virtual void pauseEffect(std::uint32_t soundId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(std::uint32_t soundId);
    virtual void resumeAllEffects();
    virtual void stopEffect(std::uint32_t soundId);
    virtual void stopAllEffects();
    virtual void preloadEffect(String path);
    virtual void unloadEffect(String path);
};
}
