#include "engine/terrain/TerrainPatch.h"

#include <utility>

namespace ZEPH
{
namespace
{
struct Point
{
    std::int32_t i;
    std::int32_t j;
};

class PatchWriter
{
public:
    PatchWriter(std::int32_t t, std::uint32_t base, std::uint16_t* indices) : m_t(t), m_base(base), m_out(indices) {}

    // Any order in: out in the plain cells' turning.
    void triangle(Point a, Point b, Point c)
    {
        const std::int32_t turn = (b.i - a.i) * (c.j - a.j) - (b.j - a.j) * (c.i - a.i);
        if (turn < 0)
            std::swap(b, c);
        put(a);
        put(b);
        put(c);
    }
    void plainCell(std::int32_t i, std::int32_t j)
    {
        triangle({i, j}, {i + 1, j + 1}, {i, j + 1});
        triangle({i, j}, {i + 1, j}, {i + 1, j + 1});
    }
    std::uint32_t count() const { return m_count; }

private:
    void put(Point p)
    {
        if (m_out != nullptr)
            m_out[m_count] = std::uint16_t(m_base + std::uint32_t(p.j * (m_t + 1) + p.i));
        ++m_count;
    }

    std::int32_t m_t;
    std::uint32_t m_base;
    std::uint16_t* m_out;
    std::uint32_t m_count = 0;
};

// A side as a line of cells k = 0 .. t - 1 with an outer and an inner vertex line.
struct SideFrame
{
    std::int32_t t;
    std::int32_t side;
    Point outer(std::int32_t k) const { return at(k, true); }
    Point inner(std::int32_t k) const { return at(k, false); }
    // The cell of the side at position k.
    Point cell(std::int32_t k) const
    {
        switch (side)
        {
        case 0: return {k, t - 1};
        case 1: return {k, 0};
        case 2: return {0, k};
        default: return {t - 1, k};
        }
    }

private:
    Point at(std::int32_t k, bool onOuter) const
    {
        switch (side)
        {
        case 0: return {k, onOuter ? t : t - 1};
        case 1: return {k, onOuter ? 0 : 1};
        case 2: return {onOuter ? 0 : 1, k};
        default: return {onOuter ? t : t - 1, k};
        }
    }
};

void stitchSide(PatchWriter& writer, const SideFrame& frame, std::int32_t coarser)
{
    const std::int32_t t = frame.t;
    if (coarser <= 0)
    {
        for (std::int32_t k = 1; k + 1 < t; ++k)
        {
            const Point c = frame.cell(k);
            writer.plainCell(c.i, c.j);
        }
        return;
    }
    const std::int32_t w = 1 << coarser;
    for (std::int32_t s = 0; s < t; s += w)
    {
        const Point o0 = frame.outer(s);
        const Point o1 = frame.outer(s + w);
        for (std::int32_t k = s; k < s + w; ++k)
        {
            if (k == s + w / 2)
                writer.triangle(o0, frame.inner(k), o1);
            // The corner cells have triangles of their own.
            if (k == 0 || k == t - 1)
                continue;
            writer.triangle(frame.inner(k), frame.inner(k + 1), k < s + w / 2 ? o0 : o1);
        }
    }
}

// A corner cell at (ci, cj) between two sides: split from its inner to its outer corner when
// one side is coarser, keeping the half against the other side.
void cornerCell(PatchWriter& writer, std::int32_t t, std::int32_t ci, std::int32_t cj, bool zCoarser, bool xCoarser)
{
    if (zCoarser && xCoarser)
        return;
    if (!zCoarser && !xCoarser)
    {
        writer.plainCell(ci, cj);
        return;
    }
    const std::int32_t outerI = ci == 0 ? 0 : t;
    const std::int32_t outerJ = cj == 0 ? 0 : t;
    const std::int32_t innerI = ci == 0 ? 1 : t - 1;
    const std::int32_t innerJ = cj == 0 ? 1 : t - 1;
    const Point outer{outerI, outerJ};
    const Point inner{innerI, innerJ};
    // Against the x side (z coarser): the corner beside the outer one along x's line.
    if (zCoarser)
        writer.triangle(inner, outer, {outerI, innerJ});
    else
        writer.triangle(inner, outer, {innerI, outerJ});
}
}

std::uint32_t buildPatchIndices(std::int32_t t, const std::int32_t coarser[4], std::uint32_t base,
                                std::uint16_t* indices)
{
    PatchWriter writer(t, base, indices);
    if (t == 1)
    {
        writer.plainCell(0, 0);
        return writer.count();
    }
    for (std::int32_t j = 1; j + 1 < t; ++j)
        for (std::int32_t i = 1; i + 1 < t; ++i)
            writer.plainCell(i, j);
    for (std::int32_t side = 0; side < 4; ++side)
        stitchSide(writer, SideFrame{t, side}, coarser[side]);
    const bool plusZ = coarser[0] > 0;
    const bool minusZ = coarser[1] > 0;
    const bool minusX = coarser[2] > 0;
    const bool plusX = coarser[3] > 0;
    cornerCell(writer, t, 0, t - 1, plusZ, minusX);
    cornerCell(writer, t, t - 1, t - 1, plusZ, plusX);
    cornerCell(writer, t, 0, 0, minusZ, minusX);
    cornerCell(writer, t, t - 1, 0, minusZ, plusX);
    return writer.count();
}
}
