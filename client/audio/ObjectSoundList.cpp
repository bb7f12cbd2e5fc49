#include "client/audio/ObjectSoundList.h"

#include "client/audio/TdAudioEngine.h"

#include <algorithm>

namespace QUADRON
{
std::uint32_t ObjectSoundList::play(const ZEPH::String& file, const ZEPH::Vector3& position, bool loop)
{
    TdAudioEngine* engine = TdAudioEngine::Instance();
    if (engine == nullptr || position == ZEPH::Vector3::INVALID)
        return 0;
    return remember(engine->play3dSound(file, position, loop, EffectGroup));
}

std::uint32_t ObjectSoundList::play2d(const ZEPH::String& file, bool loop)
{
    TdAudioEngine* engine = TdAudioEngine::Instance();
    return engine != nullptr ? remember(engine->play2dSound(file, loop, EffectGroup)) : 0;
}

std::uint32_t ObjectSoundList::remember(std::uint32_t soundId)
{
    if (soundId != 0)
        m_soundIds.push_back(soundId);
    return soundId;
}

void ObjectSoundList::updatePosition(const ZEPH::Vector3& position)
{
    TdAudioEngine* engine = TdAudioEngine::Instance();
    if (m_soundIds.empty() || position == ZEPH::Vector3::INVALID)
        return;
    if (engine == nullptr)
    {
        m_soundIds.clear();
        return;
    }
    // The engine frees an id when its sound ends; a freed id is refused.
    m_soundIds.erase(std::remove_if(m_soundIds.begin(), m_soundIds.end(),
                                    [&](std::uint32_t id) { return !engine->setSound3DPosition(id, position); }),
                     m_soundIds.end());
}

void ObjectSoundList::stopAll()
{
    if (TdAudioEngine* engine = TdAudioEngine::Instance())
        for (const std::uint32_t id : m_soundIds)
            engine->stopSound(id);
    m_soundIds.clear();
}
}
