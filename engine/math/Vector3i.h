#pragma once

#include "engine/math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace ZEPH
{
// An integer position or extent: the voxel and block coordinates of the voxel terrain.
struct Vector3i
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    constexpr Vector3i() = default;
    constexpr Vector3i(std::int32_t ix, std::int32_t iy, std::int32_t iz) : x(ix), y(iy), z(iz) {}
    constexpr explicit Vector3i(std::int32_t all) : x(all), y(all), z(all) {}

    constexpr std::int32_t operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr std::int32_t& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vector3i operator+(const Vector3i& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3i operator-(const Vector3i& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3i operator*(std::int32_t s) const { return {x * s, y * s, z * s}; }
    // Arithmetic shifts: a negative component goes toward negative infinity.
    constexpr Vector3i operator>>(std::uint32_t s) const { return {x >> s, y >> s, z >> s}; }
    constexpr Vector3i operator<<(std::uint32_t s) const
    {
        return {static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << s),
                static_cast<std::int32_t>(static_cast<std::uint32_t>(y) << s),
                static_cast<std::int32_t>(static_cast<std::uint32_t>(z) << s)};
    }
    constexpr Vector3i operator&(std::uint32_t mask) const
    {
        return {static_cast<std::int32_t>(static_cast<std::uint32_t>(x) & mask),
                static_cast<std::int32_t>(static_cast<std::uint32_t>(y) & mask),
                static_cast<std::int32_t>(static_cast<std::uint32_t>(z) & mask)};
    }
    constexpr Vector3i& operator+=(const Vector3i& o) { return *this = *this + o; }
    constexpr Vector3i& operator-=(const Vector3i& o) { return *this = *this - o; }

    constexpr bool operator==(const Vector3i& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vector3i& o) const { return !(*this == o); }
    // Lexicographic on x, then y, then z: the key order of the terrain's ordered maps.
    constexpr bool operator<(const Vector3i& o) const
    {
        if (x != o.x)
            return x < o.x;
        if (y != o.y)
            return y < o.y;
        return z < o.z;
    }

    // The index of this position inside a box of the size: y varies fastest, then x, then z.
    constexpr std::size_t linear_index(const Vector3i& areaSize) const
    {
        return static_cast<std::size_t>(y) +
               static_cast<std::size_t>(areaSize.y) *
                   (static_cast<std::size_t>(x) + static_cast<std::size_t>(areaSize.x) * static_cast<std::size_t>(z));
    }

    // Each component divided by d (positive) and floored.
    constexpr Vector3i div_floor(std::int32_t d) const { return {floorDiv(x, d), floorDiv(y, d), floorDiv(z, d)}; }

    // Each component raised to min's, then lowered to max - 1 (max is exclusive).
    constexpr void clamp_into(const Vector3i& min, const Vector3i& max)
    {
        for (int i = 0; i < 3; ++i)
        {
            std::int32_t& c = (*this)[i];
            if (c < min[i])
                c = min[i];
            if (c >= max[i])
                c = max[i] - 1;
        }
    }

    // Per component, a takes the smaller value and b the larger.
    static constexpr void order_min_max(Vector3i& a, Vector3i& b)
    {
        for (int i = 0; i < 3; ++i)
        {
            if (a[i] > b[i])
                std::swap(a[i], b[i]);
        }
    }

    constexpr Vector3 to_vector3() const
    {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

private:
    static constexpr std::int32_t floorDiv(std::int32_t c, std::int32_t d) { return c < 0 ? (c + 1 - d) / d : c / d; }
};

// The djb2 scheme over x, y and z in unsigned 32-bit arithmetic.
struct BlockPositionHash
{
    constexpr std::size_t operator()(const Vector3i& p) const
    {
        std::uint32_t h = 5381;
        h = h * 33u + static_cast<std::uint32_t>(p.x);
        h = h * 33u + static_cast<std::uint32_t>(p.y);
        h = h * 33u + static_cast<std::uint32_t>(p.z);
        return h;
    }
};
}
