#pragma once

namespace ZEPH
{
// Axis-aligned screen rectangle; y grows downwards. Containment is half open.
struct Rect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    constexpr float getWidth() const { return right - left; }
    constexpr float getHeight() const { return bottom - top; }

    constexpr bool operator==(const Rect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }

    // The overlap of a and b; (0, 0, 0, 0) when either has zero (or not-a-number) width or
    // height, or when they do not meet. Rectangles that only touch give a zero-width edge.
    static Rect intersect(const Rect& a, const Rect& b);
    // left <= x < right and top <= y < bottom; in line, as hit searches test many rectangles.
    constexpr bool contains(float x, float y) const { return left <= x && x < right && top <= y && y < bottom; }
    // Shrinks the longer side around the centre to the length of the shorter one.
    void makeSquare();
};
}
