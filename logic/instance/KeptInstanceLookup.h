#pragma once

#include <cstdint>

namespace QUADRON
{
class Instance;

// Instance::getByInstanceId for an id asked again and again (a camera's follow target every
// frame): the answer is kept and the map searched again only once the id asked for or the id
// map has changed. The map's change count starts at 0 with the map empty, so the starting
// state (id 0, count 0, null) is itself a true answer.
class KeptInstanceLookup
{
public:
    Instance* find(std::int64_t id);

private:
    std::int64_t m_nId = 0;
    std::uint64_t m_nMapChanges = 0;
    Instance* m_pInstance = nullptr;
};
}
