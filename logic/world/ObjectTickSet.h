#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace QUADRON
{
class Object;

// 64-bit FNV-1a over the pointer's bytes in memory order: objects enter and leave the tick
// sets every tick, so the hash must be cheap and spread the aligned addresses well.
struct ObjectPointerHash
{
    std::size_t operator()(const Object* object) const;
};

// A set of objects with constant-time insert and erase that walks as one contiguous array, so
// the world's per-tick walk over thousands of objects does not chase hash nodes. Erasing moves
// the last member into the hole: the order is that of no particular rule.
class ObjectTickSet
{
public:
    ObjectTickSet();

    bool insert(Object* object);
    std::size_t erase(Object* object);
    std::size_t count(Object* object) const { return m_slotOf.count(object); }
    std::size_t size() const { return m_members.size(); }
    bool empty() const { return m_members.empty(); }
    void clear();

    std::vector<Object*>::const_iterator begin() const { return m_members.begin(); }
    std::vector<Object*>::const_iterator end() const { return m_members.end(); }
    const std::vector<Object*>& members() const { return m_members; }

private:
    std::vector<Object*> m_members;
    std::unordered_map<Object*, std::size_t, ObjectPointerHash> m_slotOf;
};
}
