#pragma once

#include "engine/sound/SoundManager.h"
#include "engine/util/Singleton.h"

#include <cstdint>

namespace ZEPH
{
class SoundEngine;

// The engine's sound front end: plays sounds by sound type through the installed sound engine.
// A type below 10000 is an effect, 10000 to 10029 background music; higher types never play.
// The engine root creates the one instance; the application installs the engine, which the
// sound system then owns.
class SoundSystem : public Singleton<SoundSystem>
{
public:
    static constexpr std::int32_t FirstMusicType = 10000;
    static constexpr std::int32_t LastMusicType = 10029;

    // Indexes the sound files under "Media/Sound".
    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Replaces (and deletes) an installed engine.
    void setSoundEngine(SoundEngine* engine);
    SoundEngine* getSoundEngine() const { return m_pEngine; }
    // Ends and deletes the installed engine.
    void destroySoundEngine();

    // An effect's sound id, or 0: for music, for a type without a setting or a file, and
    // without an engine.
    std::uint32_t playEffectByType(std::int32_t type);
    // 0 without an engine.
    float getEffectsVolume();
    void setBackgroundMusicVolume(float volume);
    void setEffectsVolume(float volume);
    void stopEffect(std::uint32_t soundId);

    const SoundManager::SoundIndex& getSoundIndex() const { return m_soundIndex; }

private:
    SoundEngine* m_pEngine = nullptr;
    SoundManager::SoundIndex m_soundIndex;
};
}
