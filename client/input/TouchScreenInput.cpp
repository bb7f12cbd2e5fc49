#include "client/input/InputRecords.h"

#include <algorithm>

namespace QUADRON
{
bool TouchScreenInput::isConsumed(std::int32_t id) const
{
    const auto inlineEnd = m_inlineConsumedIds.begin() + std::min(m_nConsumed, InlineConsumedIds);
    return std::find(m_inlineConsumedIds.begin(), inlineEnd, id) != inlineEnd ||
           std::find(m_moreConsumedIds.begin(), m_moreConsumedIds.end(), id) != m_moreConsumedIds.end();
}

void TouchScreenInput::consumeBeyondInline(std::int32_t id)
{
    if (isConsumed(id))
        return;
    m_moreConsumedIds.push_back(id);
    ++m_nConsumed;
}

bool TouchScreenInput::dropConsumedTouches()
{
    std::erase_if(touches, [this](const SingleTouch& touch) { return isConsumed(touch.id); });
    m_nConsumed = 0;
    m_moreConsumedIds.clear();
    return touches.empty();
}
}
