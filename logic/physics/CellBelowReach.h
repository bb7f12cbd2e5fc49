#pragma once

#include <algorithm>

namespace QUADRON
{
// Block colliders may stand half a block taller than their cell, so a walk over the cells a ray
// crosses also searches the cell below the lowest cell it crosses in a column, where the ray
// comes within that reach of the cell's floor. Rising or level, a column's lowest cell is its
// first and the ray is lowest where it enters the column; falling, its last, where it leaves.
// A column's cells follow one another in a walk, so the cell below is never one it crosses.
class CellBelowReach
{
public:
    // The highest cell a block stands in; the lowest is 0.
    static constexpr int HighestCellY = 255;

    CellBelowReach(float fromY, float toY) : m_fromY(fromY), m_riseY(toY - fromY) {}

    bool falling() const { return m_riseY < 0.0f; }

    // Outside the world's height a walk only moves away from it (a floor probe ends below y = 0):
    // from a crossed cell this answers for, neither it, the cell below it nor any later cell holds
    // a block.
    bool leftHeight(int cellY) const { return m_riseY > 0.0f ? cellY - 1 > HighestCellY : cellY < 0; }

    // Asked once for each crossed cell, in walk order, with how the walk leaves it: whether the
    // step is not along y (true for the last cell) and the ray parameter there (1 for the last).
    // True when the cell below cellY is to be searched too.
    bool searchesBelow(int cellY, bool leavesColumn, float leaveT)
    {
        const bool below = falling() ? leavesColumn && reaches(leaveT, cellY) : m_bNewColumn && reaches(m_columnEntry, cellY);
        m_bNewColumn = leavesColumn;
        if (leavesColumn)
            m_columnEntry = leaveT;
        return below;
    }

private:
    bool reaches(float t, int cellY) const
    {
        return m_fromY + m_riseY * std::min(t, 1.0f) < static_cast<float>(cellY) + 0.5001f;
    }

    float m_fromY;
    float m_riseY;
    bool m_bNewColumn = true;
    float m_columnEntry = 0.0f;
};
}
