#include "engine/debug/TimerTree.h"

#include <algorithm>
#include <string_view>

namespace ZEPH
{
namespace
{
constexpr std::size_t ReservedNesting = 20;
}

TimerTree::TimerTree()
    : m_root(nullptr, nullptr)
{
    m_walkStarts.reserve(ReservedNesting);
}

const String* TimerTree::intern(const char* name)
{
    const std::string_view text(name);
    auto found = m_names.find(text);
    if (found == m_names.end())
        found = m_names.emplace(text).first;
    return &*found;
}

void TimerTree::discard()
{
    m_root.resetFilled();
    m_root.removeChildren();
}

void TimerTree::startWalk()
{
    m_pWalkNode = &m_root;
    m_walkStarts.clear();
}

void TimerTree::enterSection(const char* name, std::int64_t stamp)
{
    const String* key = intern(name);
    TimerNode* child = m_pWalkNode->findChild(key);
    if (child == nullptr)
        child = m_pWalkNode->addChild(key);
    m_walkStarts.push_back(stamp);
    m_pWalkNode = child;
}

void TimerTree::leaveSection(std::int64_t stamp)
{
    if (m_walkStarts.empty())
        return;
    TimerFrame& frame = m_pWalkNode->current();
    frame.time += static_cast<std::uint64_t>(stamp - m_walkStarts.back());
    frame.count += 1;
    m_pWalkNode = m_pWalkNode->getParent();
    m_walkStarts.pop_back();
}

void TimerTree::print(std::ostream& stream, int frameCount, NodePrinter printer) const
{
    const std::uint32_t frames = std::min(static_cast<std::uint32_t>(frameCount), m_root.getFilled());
    if (frames == 0)
        return;
    printNode(stream, m_root, 0, frames, printer);
}

void TimerTree::printNode(std::ostream& stream, const TimerNode& node, std::uint32_t depth, std::uint32_t frames,
                          NodePrinter printer) const
{
    stream << '\n';
    for (std::uint32_t i = 0; i < depth; ++i)
        stream << "  ";
    stream << node.getName() << ": ";
    printer(stream, node, frames);
    for (const auto& child : node.getChildren())
        printNode(stream, *child, depth + 1, frames, printer);
}
}
