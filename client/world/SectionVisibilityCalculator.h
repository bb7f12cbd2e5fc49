#pragma once

#include <array>
#include <cstdint>

namespace QUADRON
{
class ChunkClient;
class World;

// Works out which faces of a section see each other through its open blocks. One per client
// world; its work area (one bit a block) is not safe for concurrent use.
class SectionVisibilityCalculator
{
public:
    struct Result
    {
        std::uint32_t word = 0;
        bool complete = false;
    };

    explicit SectionVisibilityCalculator(World* world)
        : m_pWorld(world)
    {
    }

    // Until the block renderer computes visibility, the section keeps its word and stays marked
    // for another try.
    Result compute(const ChunkClient& chunk, int section);

    World* getWorld() const { return m_pWorld; }

private:
    World* m_pWorld;
    std::array<std::uint8_t, 512> m_workArea{};
};
}
