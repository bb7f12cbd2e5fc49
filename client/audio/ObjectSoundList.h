#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
// The sounds an object plays through the client audio engine, by their ids, so that they follow
// the object and stop with it. Without an audio engine nothing plays. Main thread only.
class ObjectSoundList
{
public:
    // Sounds of the effect group.
    static constexpr std::int32_t EffectGroup = 1;

    ObjectSoundList() = default;
    ObjectSoundList(const ObjectSoundList&) = delete;
    ObjectSoundList& operator=(const ObjectSoundList&) = delete;

    // A 3-D sound at the position; 0, and nothing played, at the invalid position.
    std::uint32_t play(const ZEPH::String& file, const ZEPH::Vector3& position, bool loop);
    // A sound without position.
    std::uint32_t play2d(const ZEPH::String& file, bool loop);
    // Every remembered sound moves there; those that ended are forgotten. Nothing at the
    // invalid position.
    void updatePosition(const ZEPH::Vector3& position);
    void stopAll();

    const std::vector<std::uint32_t>& getSoundIds() const { return m_soundIds; }

private:
    std::uint32_t remember(std::uint32_t soundId);

    std::vector<std::uint32_t> m_soundIds;
};
}
