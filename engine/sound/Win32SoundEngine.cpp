/*
 * Carries out the sound engine's operations on the shell's shared audio kit. Music calls go to the
 * kit's one music player; effect calls find their player by sound id or walk all the loaded ones.
 * The class keeps no state of its own, so every instance acts on the same players. Paths are
 * converted to std::string and volumes to the kit's whole-number scale on the way in.
 */
#include "engine/sound/Win32SoundEngine.h"

#include "engine/log/Log.h"
#include "engine/sound/ShellAudioPlayer.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ZEPH
{
namespace
{
ShellAudioKit& shellKit() { return ShellAudioKit::shared(); }

std::string pathText(const String& path) { return std::string(path.data(), path.size()); }

// Scripts give any number: one past either end of the kit's range is held there, and NaN, which
// names no volume, is refused and leaves the volume as it was.
std::optional<std::int32_t> toKitVolume(float volume)
{
    // std::clamp would let NaN through, and casting NaN to an integer is undefined, so it has to
    // be caught before both.
    if (std::isnan(volume))
    {
        ZEPH_LOG_ERROR("A sound volume that is not a number is refused");
        return std::nullopt;
    }
    // The cast cuts the fraction off: 0.3456 becomes 345, 1.7 is held at 1000 and -3 at 0.
    return static_cast<std::int32_t>(std::clamp(volume, 0.0f, 1.0f) * 1000.0f);
}

// Visits the loaded effects in order of sound id. The action must not unload an effect, as erasing
// the current entry would break the loop.
template <typename Action>
void forEachEffect(Action action)
{
    for (auto& [id, player] : shellKit().effects())
        action(*player);
}
}

void Win32SoundEngine::end() { shellKit().end(); }

// Nothing is loaded ahead; playBackgroundMusic opens the file itself.
void Win32SoundEngine::preloadBackgroundMusic(String) {}

void Win32SoundEngine::playBackgroundMusic(String path, bool loop, float repeatIntervalMin, float repeatIntervalMax)
{
    ShellAudioPlayer& music = shellKit().music();
    music.open(pathText(path));
    music.repeatIntervalMin = repeatIntervalMin;
    music.repeatIntervalMax = repeatIntervalMax;
    music.play(loop);
}

// The form without an argument arrives here from the base class with false, so it stops the player
// and does not close it.
void Win32SoundEngine::stopBackgroundMusic(bool releaseData)
{
    if (releaseData)
        shellKit().music().close();
    else
        shellKit().music().stop();
}

void Win32SoundEngine::pauseBackgroundMusic() { shellKit().music().pause(); }

void Win32SoundEngine::resumeBackgroundMusic() { shellKit().music().resume(); }

void Win32SoundEngine::rewindBackgroundMusic() { shellKit().music().rewind(); }

bool Win32SoundEngine::willPlayBackgroundMusic() { return false; }

bool Win32SoundEngine::isBackgroundMusicPlaying() { return shellKit().music().isPlaying(); }

float Win32SoundEngine::getBackgroundMusicVolume()
{
    return static_cast<float>(shellKit().music().getVolume()) * 0.001f;
}

void Win32SoundEngine::setBackgroundMusicVolume(float volume)
{
    if (const std::optional<std::int32_t> kitVolume = toKitVolume(volume))
        shellKit().music().setVolume(*kitVolume);
}

float Win32SoundEngine::getEffectsVolume()
{
    // The map is ordered by sound id, so the volume comes from the effect with the lowest id, not
    // the one loaded first.
    auto& effects = shellKit().effects();
    if (effects.empty())
        return 1.0f;
    return static_cast<float>(effects.begin()->second->getVolume()) * 0.001f;
}

// Reaches only the effects loaded at the time of the call; with none loaded the value is not kept
// here. A refused volume changes no player.
void Win32SoundEngine::setEffectsVolume(float volume)
{
    if (const std::optional<std::int32_t> kitVolume = toKitVolume(volume))
        forEachEffect([kitVolume = *kitVolume](ShellAudioPlayer& player) { player.setVolume(kitVolume); });
}

std::uint32_t Win32SoundEngine::playEffect(String path, bool loop, float repeatIntervalMin, float repeatIntervalMax)
{
    // A path has one player, so playing it again reuses that player and overwrites its repeat
    // intervals.
    ShellAudioPlayer* effect = shellKit().loadEffect(pathText(path));
    if (effect == nullptr)
        return 0;
    effect->repeatIntervalMin = repeatIntervalMin;
    effect->repeatIntervalMax = repeatIntervalMax;
    effect->play(loop);
    // This id is the key that the pause, resume and stop calls look up. It is never 0, which
    // leaves 0 free to mean that loading failed.
    return ShellAudioKit::soundIdOf(pathText(path));
}

void Win32SoundEngine::pauseEffect(std::uint32_t soundId)
{
    if (ShellAudioPlayer* effect = shellKit().findEffect(soundId))
        effect->pause();
}

void Win32SoundEngine::pauseAllEffects()
{
    forEachEffect([](ShellAudioPlayer& player) { player.pause(); });
}

void Win32SoundEngine::resumeEffect(std::uint32_t soundId)
{
    if (ShellAudioPlayer* effect = shellKit().findEffect(soundId))
        effect->resume();
}

void Win32SoundEngine::resumeAllEffects()
{
    forEachEffect([](ShellAudioPlayer& player) { player.resume(); });
}

void Win32SoundEngine::stopEffect(std::uint32_t soundId)
{
    if (ShellAudioPlayer* effect = shellKit().findEffect(soundId))
        effect->stop();
}

void Win32SoundEngine::stopAllEffects()
{
    forEachEffect([](ShellAudioPlayer& player) { player.stop(); });
}

void Win32SoundEngine::preloadEffect(String path) { shellKit().loadEffect(pathText(path)); }

void Win32SoundEngine::unloadEffect(String path) { shellKit().unloadEffect(pathText(path)); }
}
