#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace QUADRON
{
// The ids of the entities an interpolation has passed through, so that a chain of riders or
// hitched entities that loops back ends. Chains are short: the first few ids cost no allocation.
class VisitedEntities
{
public:
    // Marks the entity as passed; false when it was already.
    bool visit(std::int32_t id)
    {
        const auto inline_end = m_inline.begin() + static_cast<std::ptrdiff_t>(std::min(m_count, m_inline.size()));
        if (std::find(m_inline.begin(), inline_end, id) != inline_end ||
            std::find(m_overflow.begin(), m_overflow.end(), id) != m_overflow.end())
            return false;
        if (m_count < m_inline.size())
            m_inline[m_count] = id;
        else
            m_overflow.push_back(id);
        ++m_count;
        return true;
    }

private:
    std::array<std::int32_t, 8> m_inline{};
    std::size_t m_count = 0;
    std::vector<std::int32_t> m_overflow;
};
}
