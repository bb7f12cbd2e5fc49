#pragma once

#include <cstdint>

namespace QUADRON
{
// The person views of the game settings that the client world object treats apart.
namespace PersonViews
{
constexpr std::int32_t FirstPerson = 0;
// Third person from behind the player.
constexpr std::int32_t Behind = 1;
// Third person looking at the player from the front: picks reverse their directions.
constexpr std::int32_t Front = 2;
}
}
