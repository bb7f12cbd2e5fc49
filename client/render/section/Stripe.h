#pragma once

#include <cstdint>
#include <map>
#include <utility>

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

// The stripes of one side of a slice, ordered by row, then start column.
using StripeMap = std::map<std::pair<std::int32_t, std::int32_t>, Stripe>;
}
