/*
 * Starts sounds through the audio engine and keeps each returned id in one list, which moving and
 * stopping walk. Ended sounds are noticed only when the engine refuses them a new position, so the
 * list shrinks in updatePosition alone.
 */
#include "client/audio/ObjectSoundList.h"

#include "client/audio/TdAudioEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QUADRON
{
bool ObjectSoundList::isPositionSet(const ZEPH::Vector3& position)
{
    // One usable component is enough: (largest, 5, NaN) counts as set, and so does an infinite
    // component.
    constexpr float largest = std::numeric_limits<float>::max();
    for (const float component : {position.x, position.y, position.z})
        if (component != largest && !std::isnan(component))
            return true;
    return false;
}

std::uint32_t ObjectSoundList::play(const ZEPH::String& file, const ZEPH::Vector3& position, bool loop)
{
    if (!isPositionSet(position))
        return 0;
    TdAudioEngine* engine = TdAudioEngine::Instance();
    return remember(engine != nullptr ? engine->play3dSound(file, position, loop, EffectGroup) : 0);
}

std::uint32_t ObjectSoundList::play2D(const ZEPH::String& file, bool loop)
{
    TdAudioEngine* engine = TdAudioEngine::Instance();
    return remember(engine != nullptr ? engine->play2dSound(file, loop, EffectGroup) : 0);
}

std::uint32_t ObjectSoundList::remember(std::uint32_t soundId)
{
    m_soundIds.push_back(soundId);
    return soundId;
}

void ObjectSoundList::updatePosition(const ZEPH::Vector3& position)
{
    if (!isPositionSet(position))
        return;
    TdAudioEngine* engine = TdAudioEngine::Instance();
    // The engine frees an id when its sound ends; a freed id is refused.
    std::vector<std::uint32_t> ended;
    // Ids are gathered first, as erasing here would invalidate the running loop. With {7, 0, 7, 9}
    // and 7 refused, the list ends as {0, 9}; without an engine, every id but 0 goes.
    for (const std::uint32_t id : m_soundIds)
        if (id != 0 && (engine == nullptr || !engine->setSound3DPosition(id, position)))
            ended.push_back(id);
    // Every entry of an ended id goes: the engine may have given the id again.
    for (const std::uint32_t id : ended)
        std::erase(m_soundIds, id);
}

void ObjectSoundList::stopAll()
{
    TdAudioEngine* engine = TdAudioEngine::Instance();
    if (engine == nullptr)
        return;
    for (const std::uint32_t id : m_soundIds)
        if (id != 0)
            engine->stopSound(id);
}
}
