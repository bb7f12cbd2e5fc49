#pragma once

#include <cstddef>
#include <cstdint>

namespace QUADRON
{
// The main thread's time budget for section uploads. The budget follows what the last frame
// left of a 50 ms allowance; the share of it spent on uploads moves a tenth of the way each
// frame towards what the last upload pass suggested.
class SectionUploadBudget
{
public:
    // The single-precision float one step below the nearest float to 0.2.
    static constexpr float InitialShare = 0.19999999f;
    static constexpr std::int64_t MinimumBudgetUs = 5000;
    static constexpr std::int64_t AllowanceUs = 50000;
    static constexpr float NsPerBudgetUs = 666.6667f;

    // Before the upload pass: gpu is the last pass's time, duration the last whole update and
    // gap the time between the last update's end and this one's start, all in microseconds.
    void update(std::int64_t gpuUs, std::int64_t durationUs, std::int64_t gapUs);
    // After the pass: how many of the work list's renderers had their upload steps run.
    void finishPass(std::size_t processed, std::size_t workListSize);
    // The time the pass's upload steps may take.
    float getLimitNs() const { return float(std::int64_t(float(m_nBudgetUs) * m_fShare)) * NsPerBudgetUs; }

    std::int64_t getBudgetUs() const { return m_nBudgetUs; }
    float getShare() const { return m_fShare; }
    float getProcessedShare() const { return m_fProcessedShare; }

private:
    std::int64_t m_nBudgetUs = MinimumBudgetUs;
    float m_fShare = InitialShare;
    float m_fProcessedShare = 1.0f;
};
}
