#include "engine/sound/ShellAudioPlayer.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <vector>

namespace ZEPH
{
namespace
{
constexpr int ShellAudioChannels = 32;

bool readWholeFile(const std::string& path, std::vector<char>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !bytes.empty();
}
}

bool ShellAudioPlayer::open(const std::string& path)
{
    close();
    m_strPath = path;
    std::vector<char> bytes;
    if (!readWholeFile(path, bytes))
        return false;
    Platform::AudioSystem* system = m_kit.system();
    if (system == nullptr)
        return true;
    return system->createSound(bytes.data(), bytes.size(), Platform::AudioMode::TwoD | Platform::AudioMode::LoopOff,
                               m_sound) == Platform::AudioOk;
}

void ShellAudioPlayer::close()
{
    stop();
    Platform::AudioSystem* system = m_kit.m_pSystem.get();
    if (system != nullptr && m_sound)
        system->soundRelease(m_sound);
    m_sound = {};
    m_strPath.clear();
}

void ShellAudioPlayer::play(bool loop)
{
    stop();
    m_bLoop = loop;
    Platform::AudioSystem* system = m_kit.m_pSystem.get();
    if (system == nullptr || !m_sound)
        return;
    system->soundSetMode(m_sound, loop ? Platform::AudioMode::LoopNormal : Platform::AudioMode::LoopOff);
    if (system->playSound(m_sound, m_kit.m_group, true, m_channel) != Platform::AudioOk)
        return;
    system->channelSetVolume(m_channel, static_cast<float>(m_nVolume) * 0.001f);
    system->channelSetPaused(m_channel, false);
}

void ShellAudioPlayer::pause()
{
    if (Platform::AudioSystem* system = m_kit.m_pSystem.get(); system != nullptr && m_channel)
        system->channelSetPaused(m_channel, true);
}

void ShellAudioPlayer::resume()
{
    if (Platform::AudioSystem* system = m_kit.m_pSystem.get(); system != nullptr && m_channel)
        system->channelSetPaused(m_channel, false);
}

void ShellAudioPlayer::rewind() { play(m_bLoop); }

void ShellAudioPlayer::stop()
{
    if (Platform::AudioSystem* system = m_kit.m_pSystem.get(); system != nullptr && m_channel)
        system->channelStop(m_channel);
    m_channel = {};
}

bool ShellAudioPlayer::isPlaying() const
{
    Platform::AudioSystem* system = m_kit.m_pSystem.get();
    bool playing = false;
    if (system == nullptr || !m_channel || system->channelIsPlaying(m_channel, playing) != Platform::AudioOk)
        return false;
    return playing;
}

void ShellAudioPlayer::setVolume(std::int32_t volume)
{
    m_nVolume = std::clamp(volume, 0, 1000);
    if (Platform::AudioSystem* system = m_kit.m_pSystem.get(); system != nullptr && m_channel)
        system->channelSetVolume(m_channel, static_cast<float>(m_nVolume) * 0.001f);
}

ShellAudioKit& ShellAudioKit::shared()
{
    static ShellAudioKit kit;
    return kit;
}

Platform::AudioSystem* ShellAudioKit::system()
{
    if (!m_bSystemTried && m_pSystem == nullptr)
    {
        m_bSystemTried = true;
        useSystem(Platform::AudioSystem::create(Platform::AudioSystem::Device::Default));
    }
    return m_pSystem.get();
}

void ShellAudioKit::useSystem(std::unique_ptr<Platform::AudioSystem> system)
{
    end();
    m_pSystem = std::move(system);
    m_bSystemTried = true;
    m_group = {};
    if (m_pSystem == nullptr)
        return;
    if (m_pSystem->init(ShellAudioChannels, 0) != Platform::AudioOk ||
        m_pSystem->createChannelGroup("shell", m_group) != Platform::AudioOk)
        m_pSystem.reset();
}

std::uint32_t ShellAudioKit::soundIdOf(const std::string& path)
{
    // FNV-1a over the lower-case bytes.
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : path)
    {
        hash ^= static_cast<std::uint32_t>(std::tolower(c));
        hash *= 16777619u;
    }
    return hash != 0 ? hash : 1;
}

ShellAudioPlayer* ShellAudioKit::loadEffect(const std::string& path)
{
    const std::uint32_t id = soundIdOf(path);
    auto found = m_effects.find(id);
    if (found != m_effects.end())
        return found->second.get();
    auto player = std::make_unique<ShellAudioPlayer>(*this);
    if (!player->open(path))
        return nullptr;
    return m_effects.emplace(id, std::move(player)).first->second.get();
}

ShellAudioPlayer* ShellAudioKit::findEffect(std::uint32_t soundId)
{
    auto found = m_effects.find(soundId);
    return found != m_effects.end() ? found->second.get() : nullptr;
}

void ShellAudioKit::unloadEffect(const std::string& path) { m_effects.erase(soundIdOf(path)); }

void ShellAudioKit::end()
{
    m_music.close();
    m_effects.clear();
}
}
