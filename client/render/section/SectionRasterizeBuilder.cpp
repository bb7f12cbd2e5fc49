/*
 * Turns a grid of marked cells into few, large face quads for the occluder mesh. build packs the
 * grid into 16-bit rows, then walks the slices of each axis: a cell's face counts where the
 * neighbouring slice is unmarked, adjoining faces in a row become stripes, equal stripes in
 * successive rows become rectangles, and each rectangle is added to the mesh as one quad. The
 * grid, with its one-cell border, has to be filled before build runs.
 */
#include "client/render/section/SectionRasterizeBuilder.h"

#include "engine/tessrasterize/TessRasterize.h"

#include <bit>

namespace QUADRON
{
namespace
{
constexpr int SectionSide = 16;

// Adds the stripes of one side along a row: runs of consecutive columns that all have the face.
void collectRowStripes(int row, int slice, StripeMap& stripes, std::uint32_t faces)
{
    int column = 0;
    // Faces 0b1100111 give a stripe at column 0 of length 3, then one at column 5 of length 2.
    // Only the low 16 bits are ever set, so column stops at 16 at most and the shift stays
    // defined.
    while ((faces >> column) != 0)
    {
        column += std::countr_zero(faces >> column);
        const int length = std::countr_one(faces >> column);
        stripes.insert(Stripe{row, column, length, slice});
        column += length;
    }
}
}

SectionRasterizeBuilder::SectionRasterizeBuilder(ZEPH::TessRasterize& mesh, std::int32_t sectionX,
                                                 std::int32_t sectionY, std::int32_t sectionZ)
    : m_mesh(mesh), m_nSectionX(sectionX), m_nSectionY(sectionY), m_nSectionZ(sectionZ)
{
}

void SectionRasterizeBuilder::fillRows()
{
    // The rows are built up with OR below, so bits of an earlier build would otherwise remain.
    for (auto& rows : m_overX)
        rows.fill(0);
    for (auto& rows : m_overZ)
        rows.fill(0);
    // Each cell of the section and a one-cell border, its row over x and its row over z.
    for (int y = -1; y <= SectionSide; ++y)
        for (int x = -1; x <= SectionSide; ++x)
            for (int z = -1; z <= SectionSide; ++z)
            {
                if (m_grid[std::size_t(gridIndex(x, y, z))] == 0)
                    continue;
                // A row has bits for columns 0 to 15 only. Border cells still count as the rows
                // and slices at -1 and 16, which is why those indices are shifted by one.
                if (x >= 0 && x < SectionSide)
                    m_overX[std::size_t(y + 1)][std::size_t(z + 1)] |= std::uint16_t(1u << x);
                if (z >= 0 && z < SectionSide)
                    m_overZ[std::size_t(y + 1)][std::size_t(x + 1)] |= std::uint16_t(1u << z);
            }
}

// Accepts slices -1 to 16; the two outer ones come from the border and tell whether faces on the
// section's boundary are covered.
SectionRasterizeBuilder::SliceRows SectionRasterizeBuilder::sliceRows(Axis axis, int slice) const
{
    // Z: rows y, columns x; X: rows y, columns z; Y: rows z, columns x.
    SliceRows rows{};
    for (int row = 0; row < SectionSide; ++row)
        rows[std::size_t(row)] = axis == Axis::Z   ? m_overX[std::size_t(row + 1)][std::size_t(slice + 1)]
                                 : axis == Axis::X ? m_overZ[std::size_t(row + 1)][std::size_t(slice + 1)]
                                                   : m_overX[std::size_t(slice + 1)][std::size_t(row + 1)];
    return rows;
}

void SectionRasterizeBuilder::build()
{
    m_mesh.reset();
    m_mesh.setSectionPosition(m_nSectionX, m_nSectionY, m_nSectionZ);
    fillRows();
    for (Axis axis : {Axis::Z, Axis::X, Axis::Y})
    {
        // Each slice's rows are read once, for itself and for its two neighbours.
        SliceRows before = sliceRows(axis, -1);
        SliceRows cubes = sliceRows(axis, 0);
        for (int slice = 0; slice < SectionSide; ++slice)
        {
            const SliceRows after = sliceRows(axis, slice + 1);
            StripeMap negative;
            StripeMap positive;
            findStripes(slice, before, cubes, after, negative, positive);
            mergeStripes(axis, negative, false);
            mergeStripes(axis, positive, true);
            // Moves the window on by one slice, so that only the slice after it has to be read
            // next time.
            before = cubes;
            cubes = after;
        }
    }
}

void SectionRasterizeBuilder::findStripes(int slice, const SliceRows& before, const SliceRows& cubes,
                                          const SliceRows& after, StripeMap& negative, StripeMap& positive)
{
    for (std::size_t row = 0; row < cubes.size(); ++row)
    {
        // A face exists where the cell is marked and its neighbour is not: cells 0b0111 against
        // neighbours 0b0010 leave 0b0101, two stripes of length 1. The high bits set by the
        // complement vanish in the AND with the 16-bit row.
        collectRowStripes(int(row), slice, negative, std::uint32_t(cubes[row] & ~before[row]));
        collectRowStripes(int(row), slice, positive, std::uint32_t(cubes[row] & ~after[row]));
    }
}

// Grows each stripe over the following rows while they hold one of the same start and length, and
// removes those it takes in. This needs forEach to allow removal of stripes still ahead and to
// visit lower rows first: a stripe already visited stays in the map, so an earlier row coming
// later would cover it a second time.
void SectionRasterizeBuilder::mergeStripes(Axis axis, StripeMap& stripes, bool positive)
{
    stripes.forEach([&](const Stripe& stripe) {
        int rows = 1;
        for (int next = stripe.row + 1; next < SectionSide; ++next)
        {
            // The lookup is by start column, so a stripe that starts elsewhere ends the rectangle
            // even if it overlaps.
            const Stripe* below = stripes.find(next, stripe.startColumn);
            if (below == nullptr || below->slice != stripe.slice || below->length != stripe.length)
                break;
            stripes.remove(next, stripe.startColumn);
            ++rows;
        }
        emit(axis, {stripe.startColumn, stripe.length, stripe.row, rows, stripe.slice, positive});
    });
}

void SectionRasterizeBuilder::emit(Axis axis, const Rectangle& r)
{
    // Cell s spans s to s + 1, so its positive face lies on s + 1. Ends are exclusive in the same
    // way: start row 2 with 3 rows reaches from 2 to 5.
    const int plane = r.positive ? r.slice + 1 : r.slice;
    const int row0 = r.startRow;
    const int row1 = r.startRow + r.rowCount;
    const int column0 = r.startColumn;
    const int column1 = r.startColumn + r.length;
    switch (axis)
    {
    case Axis::Z:
        addFaceQuad(m_mesh, column0, row0, plane, column1, row1, plane,
                    r.positive ? ZEPH::TessRasterize::FacePosZ : ZEPH::TessRasterize::FaceNegZ);
        return;
    // The meaning of row and column must match sliceRows: here rows run along y and columns along
    // z, while for Y rows run along z.
    case Axis::X:
        addFaceQuad(m_mesh, plane, row0, column0, plane, row1, column1,
                    r.positive ? ZEPH::TessRasterize::FacePosX : ZEPH::TessRasterize::FaceNegX);
        return;
    case Axis::Y:
        addFaceQuad(m_mesh, column0, plane, row0, column1, plane, row1,
                    r.positive ? ZEPH::TessRasterize::FacePosY : ZEPH::TessRasterize::FaceNegY);
        return;
    }
}

void SectionRasterizeBuilder::addFaceQuad(ZEPH::TessRasterize& mesh, int x0, int y0, int z0, int x1, int y1,
                                          int z1, std::uint8_t faceType)
{
    // Per face type, per corner: whether x, y and z take the max corner (1) or the min (0).
    static constexpr std::uint8_t kCornerPicks[6][4][3] = {
        {{0, 0, 0}, {0, 1, 0}, {1, 1, 1}, {0, 0, 1}}, // -X
        {{0, 1, 0}, {1, 1, 1}, {0, 0, 1}, {0, 0, 0}}, // +X
        {{0, 1, 0}, {1, 1, 1}, {1, 0, 0}, {0, 0, 0}}, // -Z
        {{0, 0, 0}, {0, 1, 0}, {1, 1, 1}, {1, 0, 0}}, // +Z
        {{0, 0, 0}, {0, 0, 1}, {1, 1, 1}, {1, 0, 0}}, // +Y
        {{0, 0, 1}, {1, 1, 1}, {1, 0, 0}, {0, 0, 0}}, // -Y
    };
    // The face type indexes the table, so its rows must keep the order of the face constants.
    if (faceType > ZEPH::TessRasterize::FaceNegY)
        return;
    ZEPH::TessRasterize::Corner corners[4];
    for (int k = 0; k < 4; ++k)
    {
        // On the face's own axis both bounds are the same plane, so that pick has no effect; the
        // other two choose the corner, and the order of the four sets the winding.
        const std::uint8_t* pick = kCornerPicks[faceType][k];
        corners[k] = {float(pick[0] ? x1 : x0), float(pick[1] ? y1 : y0), float(pick[2] ? z1 : z0)};
    }
    mesh.addQuad(corners[0], corners[1], corners[2], corners[3], faceType);
}
}
