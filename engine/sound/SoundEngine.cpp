/*
 * Gives the sound engine interface its silent base behaviour: operations ignore their arguments,
 * and queries answer 0 or false. SoundSystem calls through these virtual methods, so whatever an
 * engine leaves alone stays quiet.
 */
#include "engine/sound/SoundEngine.h"

namespace ZEPH
{
// SoundSystem deletes engines through a SoundEngine pointer, which needs this destructor to be
// virtual.
SoundEngine::~SoundEngine() = default;

void SoundEngine::end() {}

void SoundEngine::preloadBackgroundMusic(String) {}

void SoundEngine::playBackgroundMusic(String, bool, float, float) {}

// The call is virtual, so a derived engine's bool version runs here, with false to keep the
// music's data.
void SoundEngine::stopBackgroundMusic() { stopBackgroundMusic(false); }

void SoundEngine::stopBackgroundMusic(bool) {}

void SoundEngine::pauseBackgroundMusic() {}

void SoundEngine::resumeBackgroundMusic() {}

void SoundEngine::rewindBackgroundMusic() {}

bool SoundEngine::willPlayBackgroundMusic() { return false; }

bool SoundEngine::isBackgroundMusicPlaying() { return false; }

float SoundEngine::getBackgroundMusicVolume() { return 0.0f; }

void SoundEngine::setBackgroundMusicVolume(float) {}

float SoundEngine::getEffectsVolume() { return 0.0f; }

void SoundEngine::setEffectsVolume(float) {}

std::uint32_t SoundEngine::playEffect(String, bool, float, float) { return 0; }

void SoundEngine::pauseEffect(std::uint32_t) {}

void SoundEngine::pauseAllEffects() {}

void SoundEngine::resumeEffect(std::uint32_t) {}

void SoundEngine::resumeAllEffects() {}

void SoundEngine::stopEffect(std::uint32_t) {}

void SoundEngine::stopAllEffects() {}

void SoundEngine::preloadEffect(String) {}

void SoundEngine::unloadEffect(String) {}
}
