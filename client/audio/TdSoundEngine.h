#pragma once

#include "engine/sound/SoundEngine.h"

#include <cstdint>

namespace ZEPH
{
// The engine's sound engine on the client: background music and effects play through the
// client audio engine, in its "EFFECT" group, each asking for its file's download when it is
// missing. Music is one piece at a time: a new piece stops the one this adaptor started before.
// Group volumes are the client audio engine's own; the volume operations here do nothing.
class TdSoundEngine : public SoundEngine
{
public:
    using SoundEngine::stopBackgroundMusic;

    static constexpr std::int32_t PlayGroup = 1;

    void end() override;
    void playBackgroundMusic(String path, bool loop, float repeatIntervalMin, float repeatIntervalMax) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    bool isBackgroundMusicPlaying() override;

    std::uint32_t playEffect(String path, bool loop, float repeatIntervalMin, float repeatIntervalMax) override;
    void pauseEffect(std::uint32_t soundId) override;
    void pauseAllEffects() override;
    void resumeEffect(std::uint32_t soundId) override;
    void resumeAllEffects() override;
    void stopEffect(std::uint32_t soundId) override;
    void stopAllEffects() override;

    std::uint32_t getBackgroundMusicId() const { return m_nBackgroundMusicId; }

private:
    std::uint32_t m_nBackgroundMusicId = 0;
};
}
