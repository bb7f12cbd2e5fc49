#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace QUADRON
{
// A run of exposed faces along one row of a slice.
struct Stripe
{
    std::int32_t row;
    std::int32_t startColumn;
    std::int32_t length;
    std::int32_t slice;
};

// The stripes of one side of a 16 x 16 slice, keyed by (row, start column) and walked in that
// order. Which keys hold a stripe is kept as one bit a start column for each row, so that an
// empty map costs nothing to make and a walk visits only the stripes.
class StripeMap
{
public:
    static constexpr int Side = 16;

    // A key already present is not replaced.
    void insert(const Stripe& stripe)
    {
        const std::uint16_t bit = std::uint16_t(1u << stripe.startColumn);
        std::uint16_t& starts = m_starts[std::size_t(stripe.row)];
        if ((starts & bit) != 0)
            return;
        starts = std::uint16_t(starts | bit);
        m_slots[std::size_t(stripe.row * Side + stripe.startColumn)] = stripe;
    }
    // Null where no stripe starts.
    const Stripe* find(int row, int startColumn) const
    {
        return (m_starts[std::size_t(row)] >> startColumn & 1) != 0 ? &m_slots[std::size_t(row * Side + startColumn)]
                                                                      : nullptr;
    }
    void remove(int row, int startColumn)
    {
        m_starts[std::size_t(row)] = std::uint16_t(m_starts[std::size_t(row)] & ~(1u << startColumn));
    }
    // visit(stripe) in key order; a stripe removed by an earlier visit is not visited.
    template <class Visit>
    void forEach(Visit&& visit) const
    {
        for (int row = 0; row < Side; ++row)
            for (std::uint32_t starts = m_starts[std::size_t(row)]; starts != 0; starts &= starts - 1)
            {
                const int column = std::countr_zero(starts);
                if ((m_starts[std::size_t(row)] >> column & 1) != 0)
                    visit(m_slots[std::size_t(row * Side + column)]);
            }
    }

private:
    std::array<std::uint16_t, Side> m_starts{};
    // Only the slots whose bit is set hold a stripe.
    std::array<Stripe, Side * Side> m_slots;
};
}
