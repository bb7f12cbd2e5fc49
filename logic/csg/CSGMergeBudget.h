#pragma once

#include <cstdint>

namespace QUADRON
{
// The work one combination of brushes may do, in steps: each face of an operand copied or pooled,
// each pair of faces whose boxes are compared, each triangle, vertex and chain entry a face's cut
// walks. A script asks for a whole combination (a part operation's children, the editor's
// combined shape) in one call, and the script time bound sees none of the program's own work, so
// one budget spans every merge of the combination: past it the combination is refused rather
// than holding the game for seconds or hours.
class CSGMergeBudget
{
public:
    // Some forty times the most that plausible models were measured to need: a part operation of
    // 200 overlapping boxes (a staircase) takes 2.5e8 steps, two overlapping spheres of 19,200
    // faces 1.5e8, a small sphere cut from one of 480,000 faces 1.2e8, sixteen overlapping
    // spheres of 2,000 faces 6.8e7. A step is some 5 ns of the sanitizer build.
    static constexpr std::uint64_t DefaultSteps = 10'000'000'000ull;

    explicit CSGMergeBudget(std::uint64_t steps = DefaultSteps) : m_nLimit(steps) {}
    // One of many combinations that share the enclosing budget too (the saved operations of one
    // map): every step is taken from both, and a refusal of either refuses this one. The
    // enclosing budget outlives this one.
    CSGMergeBudget(std::uint64_t steps, CSGMergeBudget& enclosing) : m_nLimit(steps), m_pEnclosing(&enclosing) {}

    // False once the steps asked for so far pass the limit; the budget then stays exceeded.
    bool take(std::uint64_t steps)
    {
        if (m_bExceeded)
            return false;
        if (steps > m_nLimit - m_nTaken || (m_pEnclosing != nullptr && !m_pEnclosing->take(steps)))
            m_bExceeded = true;
        else
            m_nTaken += steps;
        return !m_bExceeded;
    }
    bool isExceeded() const { return m_bExceeded; }
    std::uint64_t taken() const { return m_nTaken; }
    std::uint64_t limit() const { return m_nLimit; }

private:
    std::uint64_t m_nLimit;
    CSGMergeBudget* m_pEnclosing = nullptr;
    // Never more than the limit: a refused take is not added.
    std::uint64_t m_nTaken = 0;
    bool m_bExceeded = false;
};
}
