#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace ZEPH
{
// Whether two values made only of floats (matrices, transforms) hold equal elements as floats
// compare them (NaN unequal, -0 equal to 0), four at a time and without a branch each: the
// renderers ask "unchanged since the last frame?" of every drawn object's world matrix, where
// an element-by-element test pays a branch an element.
template <typename Floats>
bool floatsEqual(const Floats& a, const Floats& b)
{
    using Lanes = float __attribute__((vector_size(16)));
    using Words = unsigned long long __attribute__((vector_size(16)));
    static_assert(std::is_trivially_copyable_v<Floats>);
    static_assert(sizeof(Floats) % sizeof(Lanes) == 0 && sizeof(Floats) >= sizeof(Lanes));
    const auto row = [](const Floats& value, std::size_t i) {
        Lanes lanes;
        std::memcpy(&lanes, reinterpret_cast<const char*>(&value) + i * sizeof(Lanes), sizeof lanes);
        return lanes;
    };
    auto equal = row(a, 0) == row(b, 0);
    // Unrolled: a loop branch would bring back the branch the lanes save.
#pragma GCC unroll 4
    for (std::size_t i = 1; i < sizeof(Floats) / sizeof(Lanes); ++i)
        equal &= row(a, i) == row(b, i);
    Words all;
    std::memcpy(&all, &equal, sizeof all);
    return (all[0] & all[1]) == ~0ull;
}
}
