#include "client/render/sectiongrid/SectionUploadBudget.h"

#include <algorithm>

namespace QUADRON
{
void SectionUploadBudget::update(std::int64_t gpuUs, std::int64_t durationUs, std::int64_t gapUs)
{
    m_nBudgetUs = std::max(MinimumBudgetUs, gpuUs + AllowanceUs - durationUs - gapUs);
    // gpu / (gpu x processed share), which has no value when the last pass took no time.
    const float gpu = float(gpuUs);
    const float raw = gpuUs != 0 ? gpu / (gpu * m_fProcessedShare) : InitialShare;
    const float share = std::max(std::min(raw, 0.9f), 0.1f);
    m_fShare = 0.1f * share + 0.9f * m_fShare;
}

void SectionUploadBudget::finishPass(std::size_t processed, std::size_t workListSize)
{
    if (workListSize == 0)
        return;
    m_fProcessedShare = float(processed != 0 ? processed : 1) / float(workListSize);
}
}
