#pragma once

#include "client/render/section/Stripe.h"

#include <array>
#include <cstdint>

namespace ZEPH
{
class TessRasterize;
}

namespace QUADRON
{
// Turns the opaque full cubes around one section into its occluder mesh: the faces exposed
// to non-opaque cells, merged greedily into rectangles, one axis at a time. Faces against a
// neighbour section's cubes are not produced, so the meshes of adjacent sections meet without
// doubled walls. Short-lived, one per build.
class SectionRasterizeBuilder
{
public:
    // Section-local coordinates -2..17 on each axis.
    static constexpr int GridMin = -2;
    static constexpr int GridSide = 20;
    static constexpr int GridCells = GridSide * GridSide * GridSide;

    static constexpr int gridIndex(int x, int y, int z)
    {
        return (y + 2) * GridSide * GridSide + (x + 2) * GridSide + (z + 2);
    }

    SectionRasterizeBuilder(ZEPH::TessRasterize& mesh, std::int32_t sectionX, std::int32_t sectionY,
                            std::int32_t sectionZ);

    void setOpaque(int x, int y, int z) { m_grid[gridIndex(x, y, z)] = 1; }
    void setOpaqueAt(int index) { m_grid[index] = 1; }
    bool isOpaque(int x, int y, int z) const { return m_grid[gridIndex(x, y, z)] != 0; }

    // Resets the mesh and fills it: the Z, then X, then Y slices.
    void build();

    // Adds the quad from min to max corner (the plane coordinate equal in both) in the corner
    // order of its face type.
    static void addFaceQuad(ZEPH::TessRasterize& mesh, int x0, int y0, int z0, int x1, int y1, int z1,
                            std::uint8_t faceType);

private:
    enum class Axis
    {
        Z,
        X,
        Y,
    };
    struct Rectangle
    {
        int startColumn;
        int length;
        int startRow;
        int rowCount;
        int slice;
        bool positive;
    };

    // Bit c of entry r: whether the cell of row r, column c in the slice is solid.
    using SliceRows = std::array<std::uint16_t, 16>;

    // The rows of every slice from the grid, once a build.
    void fillRows();
    SliceRows sliceRows(Axis axis, int slice) const;
    // The faces of the slice's cubes towards the slice before (negative) and after (positive).
    static void findStripes(int slice, const SliceRows& before, const SliceRows& cubes, const SliceRows& after,
                            StripeMap& negative, StripeMap& positive);
    void mergeStripes(Axis axis, StripeMap& stripes, bool positive);
    void emit(Axis axis, const Rectangle& rectangle);

    ZEPH::TessRasterize& m_mesh;
    std::int32_t m_nSectionX;
    std::int32_t m_nSectionY;
    std::int32_t m_nSectionZ;
    std::array<std::uint8_t, GridCells> m_grid{};
    // Bit x of [y + 1][z + 1], and bit z of [y + 1][x + 1]: whether cell (x, y, z) is solid,
    // for x, y, z of -1..16 (the bits 0..15).
    std::array<std::array<std::uint16_t, 18>, 18> m_overX{};
    std::array<std::array<std::uint16_t, 18>, 18> m_overZ{};
};
}
