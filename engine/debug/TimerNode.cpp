/*
 * Builds the timer tree and moves its frame rings. m_nHead is the slot to be written next, so the
 * current frame lies just before it: after the first advance the head is 1 and the current slot is
 * 0.
 */
#include "engine/debug/TimerNode.h"

#include <algorithm>

namespace ZEPH
{
TimerNode::TimerNode(const String* key, TimerNode* parent)
    : m_pKey(key)
    , m_frames(FrameCount)
    , m_pParent(parent)
{
}

const String& TimerNode::getName() const
{
    static const String empty;
    return m_pKey != nullptr ? *m_pKey : empty;
}

void TimerNode::advance()
{
    // The ring reuses its slots, so the oldest frame must be zeroed before it becomes the current
    // one.
    m_frames[m_nHead] = TimerFrame{};
    m_nHead = (m_nHead + 1) % FrameCount;
    m_nFilled = std::min(m_nFilled + 1, FrameCount);
}

void TimerNode::advanceTree()
{
    advance();
    for (const auto& child : m_children)
        child->advanceTree();
}

TimerNode* TimerNode::findChild(const String* key) const
{
    for (const auto& child : m_children)
    {
        // Compares pointers, not text, so equal names must come from the same interned string.
        if (child->m_pKey == key)
            return child.get();
    }
    return nullptr;
}

TimerNode* TimerNode::addChild(const String* key)
{
    TimerNode* child = m_children.emplace_back(std::make_unique<TimerNode>(key, this)).get();
    child->advance();
    return child;
}

void TimerNode::invalidateCurrentTree()
{
    current().count = -1;
    for (const auto& child : m_children)
        child->invalidateCurrentTree();
}
}
