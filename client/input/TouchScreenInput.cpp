#include "client/input/InputRecords.h"

#include <algorithm>

namespace QUADRON
{
void TouchScreenInput::consumeTouch(const SingleTouch& touch)
{
    if (std::find(m_consumedIds.begin(), m_consumedIds.end(), touch.id) == m_consumedIds.end())
        m_consumedIds.push_back(touch.id);
}

bool TouchScreenInput::removeConsumedTouches()
{
    // Equal counts leave the event whole: a handler that took every finger stops the chain.
    if (touches.size() == m_consumedIds.size())
        return true;
    // Nothing taken: the event goes on as it is.
    if (m_consumedIds.empty())
        return false;
    std::erase_if(touches, [this](const SingleTouch& touch) {
        return std::find(m_consumedIds.begin(), m_consumedIds.end(), touch.id) != m_consumedIds.end();
    });
    m_consumedIds.clear();
    return touches.empty();
}
}
