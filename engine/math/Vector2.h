/*
 * Gives two floats the arithmetic of a plane vector, all in line. The plain operators return new
 * values, while the compound ones and normalise change the vector in place. Lengths build on
 * squaredLength, and normalise on length.
 */
#pragma once

#include <cmath>

namespace ZEPH
{
// Two-dimensional point or direction: screen positions, texture coordinates, flat outlines.
struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float fx, float fy) : x(fx), y(fy) {}
    // Explicit, so that a lone float does not silently become a vector with two equal components.
    constexpr explicit Vector2(float scalar) : x(scalar), y(scalar) {}

    // Index 0 is x and 1 is y, which relies on y following x in memory; i must be 0 or 1.
    float operator[](int i) const { return (&x)[i]; }
    float& operator[](int i) { return (&x)[i]; }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(const Vector2& o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2 operator/(const Vector2& o) const { return {x / o.x, y / o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }

    constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }

    constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vector2& o) const { return !(*this == o); }

    constexpr float dot(const Vector2& o) const { return x * o.x + y * o.y; }
    // z of the three-dimensional cross product: positive when o lies counter-clockwise of this.
    constexpr float cross(const Vector2& o) const { return x * o.y - y * o.x; }
    // Enough for comparing lengths without a square root: (3, 4) gives 25, where length gives 5.
    constexpr float squaredLength() const { return x * x + y * y; }
    float length() const { return std::sqrt(squaredLength()); }

    // Same rule as Vector3::normalise: a vector of length 1e-8 or less stays as it is.
    float normalise()
    {
        const float len = length();
        if (static_cast<double>(len) > 1e-8)
        {
            // For (3, 4) inv is 0.2, the vector becomes (0.6, 0.8) and the caller gets the old
            // length, 5.
            const float inv = 1.0f / len;
            x *= inv;
            y *= inv;
        }
        return len;
    }
};

constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }
}
