#pragma once

#include <array>
#include <cstdint>

namespace QUADRON
{
// A run of exposed faces along one row of a slice.
struct Stripe
{
    std::int32_t row = 0;
    std::int32_t startColumn = 0;
    std::int32_t length = 0;
    std::int32_t slice = 0;
};

// The stripes of one side of a 16 x 16 slice, keyed by (row, start column) and walked in that
// order; a slot of length 0 holds no stripe (or one consumed by a merge).
class StripeMap
{
public:
    static constexpr int Side = 16;

    // A key already present is not replaced.
    void insert(const Stripe& stripe)
    {
        Stripe& slot = at(stripe.row, stripe.startColumn);
        if (slot.length == 0)
            slot = stripe;
    }
    Stripe& at(int row, int startColumn) { return m_slots[std::size_t(row * Side + startColumn)]; }
    std::array<Stripe, Side * Side>& slots() { return m_slots; }

private:
    std::array<Stripe, Side * Side> m_slots{};
};
}
