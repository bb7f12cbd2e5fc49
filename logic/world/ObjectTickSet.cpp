/*
 * Keeps an array of object pointers and a hash map from pointer to array slot in step: membership
 * is decided by the map, walks go over the array, and each change updates both.
 */
#include "logic/world/ObjectTickSet.h"

#include <cstring>

namespace QUADRON
{
std::size_t ObjectPointerHash::operator()(const Object* object) const
{
    unsigned char bytes[sizeof(object)];
    std::memcpy(bytes, &object, sizeof(object));
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char byte : bytes)
    {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return static_cast<std::size_t>(hash);
}

ObjectTickSet::ObjectTickSet()
    : m_slotOf(8)
{
    m_slotOf.max_load_factor(1.0f);
}

bool ObjectTickSet::insert(Object* object)
{
    if (!m_slotOf.emplace(object, m_members.size()).second)
        return false;
    m_members.push_back(object);
    return true;
}

std::size_t ObjectTickSet::erase(Object* object)
{
    const auto found = m_slotOf.find(object);
    if (found == m_slotOf.end())
        return 0;
    const std::size_t slot = found->second;
    m_slotOf.erase(found);
    Object* last = m_members.back();
    m_members.pop_back();
    // With members A, B, C, erasing A puts C into slot 0 and records that; erasing C finds slot 2
    // equal to the new size and moves nothing.
    if (slot < m_members.size())
    {
        m_members[slot] = last;
        m_slotOf[last] = slot;
    }
    return 1;
}

void ObjectTickSet::clear()
{
    m_members.clear();
    m_slotOf.clear();
}
}
