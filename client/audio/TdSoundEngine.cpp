/*
 * Forwards the sound engine's operations to TdAudioEngine, looked up anew on each call; without
 * one, nothing happens and queries answer 0 or false. The only state is m_nBackgroundMusicId, set
 * by playBackgroundMusic and used by the other music operations, while the ids of effects are kept
 * by the callers.
 */
#include "client/audio/TdSoundEngine.h"

#include "client/audio/TdAudioEngine.h"

namespace ZEPH
{
namespace
{
using QUADRON::TdAudioEngine;
}

void TdSoundEngine::end()
{
}

// The two repeat intervals are ignored.
void TdSoundEngine::playBackgroundMusic(String path, bool loop, float, float)
{
    TdAudioEngine* engine = TdAudioEngine::Instance();
    if (engine == nullptr)
        return;
    // Without this a looping piece would play on with no id left to stop it by.
    if (m_nBackgroundMusicId != 0)
        engine->stopSound(m_nBackgroundMusicId);
    // The answer may be 0, for an empty path for example; the next call then has nothing to stop.
    m_nBackgroundMusicId = engine->play2dSound(path, loop, PlayGroup);
}

void TdSoundEngine::stopBackgroundMusic(bool)
{
    if (TdAudioEngine* engine = TdAudioEngine::Instance())
        engine->stopSound(m_nBackgroundMusicId);
}

void TdSoundEngine::pauseBackgroundMusic()
{
    if (TdAudioEngine* engine = TdAudioEngine::Instance())
        engine->pauseSound(m_nBackgroundMusicId);
}

void TdSoundEngine::resumeBackgroundMusic()
{
    if (TdAudioEngine* engine = TdAudioEngine::Instance())
        engine->resumeSound(m_nBackgroundMusicId);
}

void TdSoundEngine::rewindBackgroundMusic()
{
}

// Also false while the piece waits for its download, since it has no channel until it starts.
bool TdSoundEngine::isBackgroundMusicPlaying()
{
    TdAudioEngine* engine = TdAudioEngine::Instance();
    return engine != nullptr && engine->isPlaying(m_nBackgroundMusicId);
}

std::uint32_t TdSoundEngine::playEffect(String path, bool loop, float, float)
{
    TdAudioEngine* engine = TdAudioEngine::Instance();
    return engine != nullptr ? engine->play2dSound(path, loop, PlayGroup) : 0;
}

void TdSoundEngine::pauseEffect(std::uint32_t soundId)
{
    if (TdAudioEngine* engine = TdAudioEngine::Instance())
        engine->pauseSound(soundId);
}

// Mutes rather than pauses: no channel is paused, and the mute covers both groups, so the
// background music falls silent too.
void TdSoundEngine::pauseAllEffects()
{
    if (TdAudioEngine* engine = TdAudioEngine::Instance())
        engine->allMute(true);
}

void TdSoundEngine::resumeEffect(std::uint32_t soundId)
{
    if (TdAudioEngine* engine = TdAudioEngine::Instance())
        engine->resumeSound(soundId);
}

// Lifts the mute from both groups; a sound paused by pauseEffect stays paused until resumeEffect.
void TdSoundEngine::resumeAllEffects()
{
    if (TdAudioEngine* engine = TdAudioEngine::Instance())
        engine->allMute(false);
}

void TdSoundEngine::stopEffect(std::uint32_t soundId)
{
    if (TdAudioEngine* engine = TdAudioEngine::Instance())
        engine->stopSound(soundId);
}

void TdSoundEngine::stopAllEffects()
{
    if (TdAudioEngine* engine = TdAudioEngine::Instance())
        engine->stopAllSounds();
}
}
