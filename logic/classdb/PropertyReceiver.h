#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/util/StringName.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
// The per-object value store: the cached text of each property by index, with a modified bit
// (the property counts as changed) and a stale bit (the cached text no longer holds). Sized
// once, on the first mark or cache, to the property count of the object's class; before that
// nothing is modified or stale, so reads give the declared default without calling a getter.
class PropertyReceiver : public ZEPH::AllocatedObject<>
{
public:
    virtual ~PropertyReceiver() = default;

    // The class name under which the object's class is registered.
    virtual const ZEPH::StringName& getTypeName() const = 0;

    void ensureValueStorage();
    bool isModified(std::uint8_t index) const;
    bool isValueStale(std::uint8_t index) const;
    // A copy of the cached text; empty past the store.
    ZEPH::String getCachedValue(std::uint8_t index) const;
    // Writes past the store (a class that gained properties after the store was sized) are
    // dropped: such a property simply stays uncached. Inline for a sized store: every move of
    // every node marks its transform properties.
    void markChanged(std::uint8_t index)
    {
        // Written only when a bit is missing: a node moved every tick keeps its line clean.
        if (index < m_flags.size())
        {
            if ((m_flags[index] & (Modified | Stale)) != (Modified | Stale))
                m_flags[index] |= Modified | Stale;
        }
        else
            markChangedUnsized(index);
    }
    void cacheValue(std::uint8_t index, const ZEPH::String& text);

private:
    // markChanged of a store not sized yet, or of an index past it.
    void markChangedUnsized(std::uint8_t index);

    enum FlagBits : std::uint8_t
    {
        Modified = 0x01,
        Stale = 0x02,
    };

    std::vector<ZEPH::String, ZEPH::SA<ZEPH::String>> m_values;
    // Both bits of a property in one byte: a mark, on every move of thousands of nodes, writes one
    // line of the store, not one of each of two bit arrays.
    std::vector<std::uint8_t, ZEPH::SA<std::uint8_t>> m_flags;
};
}
