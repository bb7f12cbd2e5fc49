/*
 * Turns a sound type into a call on the installed sound engine. playEffectByType takes the type's
 * row from SoundSetting, lets it draw a variant file and sends the path to the effect or the music
 * side. The sound index is built at construction and handed out to callers; playing does not
 * consult it.
 */
#include "engine/sound/SoundSystem.h"

#include "engine/log/Log.h"
#include "engine/sound/SoundEngine.h"
#include "engine/sound/SoundSetting.h"

namespace ZEPH
{
SoundSystem::SoundSystem()
{
    SoundManager::scanSounds(m_soundIndex);
}

SoundSystem::~SoundSystem()
{
    delete m_pEngine;
}

void SoundSystem::setSoundEngine(SoundEngine* engine)
{
    // Installing the same engine again must not delete it, or the stored pointer would dangle.
    // Null is accepted and leaves no engine.
    if (engine == m_pEngine)
        return;
    delete m_pEngine;
    m_pEngine = engine;
}

void SoundSystem::destroySoundEngine()
{
    if (m_pEngine == nullptr)
        return;
    m_pEngine->end();
    delete m_pEngine;
    m_pEngine = nullptr;
}

std::uint32_t SoundSystem::playEffectByType(std::int32_t type)
{
    if (type > LastMusicType)
        return 0;
    SoundSetting* setting = SoundSetting::get(type);
    if (setting == nullptr)
    {
        ZEPH_LOG_WARNING("SoundType [%d] does not exist!!!", type);
        return 0;
    }
    const String path = setting->GetRandomPath();
    if (path.empty())
    {
        ZEPH_LOG_WARNING("sound file of sound type %d is not found", type);
        return 0;
    }
    // Checked after the lookups, so a missing setting or file is logged even without an engine.
    if (m_pEngine == nullptr)
        return 0;
    // Type 9999 is still an effect and returns the engine's id; 10000 goes to the music player,
    // which has no id to return.
    if (type < FirstMusicType)
        return m_pEngine->playEffect(path, setting->IsRepeat, setting->RepeatInterval_min, setting->RepeatInterval_max);
    m_pEngine->playBackgroundMusic(path, setting->IsRepeat, setting->RepeatInterval_min, setting->RepeatInterval_max);
    return 0;
}

float SoundSystem::getEffectsVolume()
{
    return m_pEngine != nullptr ? m_pEngine->getEffectsVolume() : 0.0f;
}

void SoundSystem::setBackgroundMusicVolume(float volume)
{
    if (m_pEngine != nullptr)
        m_pEngine->setBackgroundMusicVolume(volume);
}

void SoundSystem::setEffectsVolume(float volume)
{
    if (m_pEngine != nullptr)
        m_pEngine->setEffectsVolume(volume);
}

void SoundSystem::stopEffect(std::uint32_t soundId)
{
    if (m_pEngine != nullptr)
        m_pEngine->stopEffect(soundId);
}
}
