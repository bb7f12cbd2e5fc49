#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QUADRON
{
// A fixed count of bits, all clear at first: the flood's windows, the search's revisit bits.
class TileBits
{
public:
    TileBits() = default;
    explicit TileBits(std::size_t count) { reset(count); }

    // count clear bits, dropping the old ones.
    void reset(std::size_t count)
    {
        m_nCount = count;
        m_words.assign((count + 63) / 64, 0);
    }
    std::size_t size() const { return m_nCount; }
    bool test(std::size_t bit) const { return (m_words[bit >> 6] >> (bit & 63)) & 1u; }
    void set(std::size_t bit) { m_words[bit >> 6] |= std::uint64_t(1) << (bit & 63); }

private:
    std::vector<std::uint64_t> m_words;
    std::size_t m_nCount = 0;
};
}
