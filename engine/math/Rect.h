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
    // Inline: GUI drawing clips every quad with it.
    static constexpr Rect intersect(const Rect& a, const Rect& b)
    {
        if (!a.hasArea() || !b.hasArea())
            return {};
        // As std::max and std::min choose.
        const Rect r(a.left < b.left ? b.left : a.left, a.top < b.top ? b.top : a.top,
                     b.right < a.right ? b.right : a.right, b.bottom < a.bottom ? b.bottom : a.bottom);
        if (r.left > r.right || r.top > r.bottom)
            return {};
        return r;
    }
    // left <= x < right and top <= y < bottom; in line, as hit searches test many rectangles.
    constexpr bool contains(float x, float y) const { return left <= x && x < right && top <= y && y < bottom; }
    // Shrinks the longer side around the centre to the length of the shorter one.
    void makeSquare();

private:
    // A not-a-number extent compares unequal to everything, so it must be caught explicitly.
    constexpr bool hasArea() const
    {
        const float w = getWidth(), h = getHeight();
        return w == w && h == h && w != 0.0f && h != 0.0f;
    }
};
}
