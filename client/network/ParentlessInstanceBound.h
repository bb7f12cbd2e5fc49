#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QUADRON
{
class Instance;

// The instances the server's records left without a parent (one still to come, or a parent id
// that names nothing), oldest first. A server whose parents never come would otherwise pile
// them up, held only by the id maps, until the game's end sweeps them: past the limit the
// oldest that still wait are destroyed. Kept by runtime id, which no later instance reuses,
// so what a previous game left is found gone.
class ParentlessInstanceBound
{
public:
    explicit ParentlessInstanceBound(std::size_t limit) : m_nLimit(limit) {}

    // Notes an instance a record left without a parent; answers how many waiting ones it dropped.
    std::size_t note(const Instance& instance);

private:
    // Forgets what has found a parent or gone since, and destroys the oldest past the limit.
    std::size_t compact();

    std::size_t m_nLimit;
    std::vector<std::int64_t> m_runtimeIds;
};
}
