#pragma once

namespace QUADRON
{
// The part of a section and a border around it (up to 16 cells wide) that lies in one of the
// 27 sections around it: the section's offset (sx, sy, sz, -1..1 each) and the local
// coordinates of its cells relative to the centre section, half-open on each axis.
struct SectionRegion
{
    int sx;
    int sy;
    int sz;
    int lo[3];
    int hi[3];

    // The cell's coordinates within its own section, 0..15.
    int inSection(int axis, int coordinate) const { return coordinate - (axis == 0 ? sx : axis == 1 ? sy : sz) * 16; }
};

// visit(region) for the 27 regions of the section and a border of the given width, sy
// outermost, then sx, then sz.
template <class Visit>
void forEachSectionRegion(int border, Visit&& visit)
{
    const auto range = [border](int side, int& lo, int& hi) {
        lo = side < 0 ? -border : side > 0 ? 16 : 0;
        hi = side < 0 ? 0 : side > 0 ? 16 + border : 16;
    };
    for (int sy = -1; sy <= 1; ++sy)
        for (int sx = -1; sx <= 1; ++sx)
            for (int sz = -1; sz <= 1; ++sz)
            {
                SectionRegion region{sx, sy, sz, {}, {}};
                range(sx, region.lo[0], region.hi[0]);
                range(sy, region.lo[1], region.hi[1]);
                range(sz, region.lo[2], region.hi[2]);
                visit(region);
            }
}
}
