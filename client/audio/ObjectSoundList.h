#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
// The sounds an object plays through the client audio engine, by their ids in start order, so
// that they follow the object and stop with it. An id of 0 (a sound the engine did not start, or
// no engine) stays in the list and is passed over. A position is not set when each component is
// the largest float or NaN. Main thread only.
class ObjectSoundList
{
public:
    // Sounds of the effect group.
    static constexpr std::int32_t EffectGroup = 1;

    ObjectSoundList() = default;
    ObjectSoundList(const ObjectSoundList&) = delete;
    ObjectSoundList& operator=(const ObjectSoundList&) = delete;

    // A 3-D sound at the position; 0, and nothing played or remembered, at a position not set.
    std::uint32_t play(const ZEPH::String& file, const ZEPH::Vector3& position, bool loop);
    // A sound without position.
    std::uint32_t play2D(const ZEPH::String& file, bool loop);
    // Every remembered sound moves there; every entry of an id the engine no longer knows (the
    // sound ended or was stopped) is forgotten. Nothing at a position not set.
    void updatePosition(const ZEPH::Vector3& position);
    // Asks the engine to stop every remembered sound; the list stays, as it goes with its owner.
    void stopAll();

    const std::vector<std::uint32_t>& getSoundIds() const { return m_soundIds; }

    static bool isPositionSet(const ZEPH::Vector3& position);

private:
    std::uint32_t remember(std::uint32_t soundId);

    std::vector<std::uint32_t> m_soundIds;
};
}
