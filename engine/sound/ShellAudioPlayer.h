#pragma once

#include "platform/audio/AudioSystem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ZEPH
{
class ShellAudioKit;

// One sound file the shell plays: opened, played once or looping, paused, resumed, rewound,
// stopped and closed, with a volume on the 0..1000 scale. Without an audio device it keeps its
// state and plays nothing.
class ShellAudioPlayer
{
public:
    explicit ShellAudioPlayer(ShellAudioKit& kit) : m_kit(kit) {}
    ~ShellAudioPlayer() { close(); }
    ShellAudioPlayer(const ShellAudioPlayer&) = delete;
    ShellAudioPlayer& operator=(const ShellAudioPlayer&) = delete;

    // Closes what was open first. False when the file cannot be read or decoded.
    bool open(const std::string& path);
    void close();
    void play(bool loop);
    void pause();
    void resume();
    void rewind();
    void stop();
    bool isPlaying() const;
    // 0..1000; values outside are clamped.
    void setVolume(std::int32_t volume);
    std::int32_t getVolume() const { return m_nVolume; }
    const std::string& path() const { return m_strPath; }

    // Kept from the play that asked for them; nothing else uses them.
    float repeatIntervalMin = 0.0f;
    float repeatIntervalMax = 0.0f;

private:
    ShellAudioKit& m_kit;
    std::string m_strPath;
    Platform::AudioSound m_sound;
    Platform::AudioChannel m_channel;
    std::int32_t m_nVolume = 1000;
    bool m_bLoop = false;
};

// The shell's shared audio engine: one music player and the effect players keyed by their
// sound id. The device opens on first use; tests may hand in a loopback system first.
class ShellAudioKit
{
public:
    static ShellAudioKit& shared();

    // The system the players play through; null without a device.
    Platform::AudioSystem* system();
    void useSystem(std::unique_ptr<Platform::AudioSystem> system);

    ShellAudioPlayer& music() { return m_music; }
    // The sound id of a path: a hash of its letters without regard to case, never 0.
    static std::uint32_t soundIdOf(const std::string& path);
    // The effect of the path, loaded when new; null when the file does not load.
    ShellAudioPlayer* loadEffect(const std::string& path);
    ShellAudioPlayer* findEffect(std::uint32_t soundId);
    void unloadEffect(const std::string& path);
    std::map<std::uint32_t, std::unique_ptr<ShellAudioPlayer>>& effects() { return m_effects; }
    // Stops and closes the music and releases every effect.
    void end();

private:
    ShellAudioKit() : m_music(*this) {}

    std::unique_ptr<Platform::AudioSystem> m_pSystem;
    bool m_bSystemTried = false;
    Platform::AudioGroup m_group;
    ShellAudioPlayer m_music;
    std::map<std::uint32_t, std::unique_ptr<ShellAudioPlayer>> m_effects;

    friend class ShellAudioPlayer;
};
}
