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

// No node keeps a name once the nodes go: the names go with them.
void TimerTree::discard()
{
    m_root.resetFilled();
    m_root.removeChildren();
    m_nNodes = 0;
    m_names.clear();
}

void TimerTree::startWalk()
{
    m_pWalkNode = &m_root;
    m_walkStarts.clear();
    m_nFoldedDepth = 0;
}

void TimerTree::enterSection(const char* name, std::int64_t stamp)
{
    if (m_nFoldedDepth > 0 || m_walkStarts.size() >= MaxNesting)
    {
        ++m_nFoldedDepth;
        return;
    }
    // A name is interned only for a node made: the names stay as few as the nodes.
    const auto named = m_names.find(std::string_view(name));
    TimerNode* child = named != m_names.end() ? m_pWalkNode->findChild(&*named) : nullptr;
    if (child == nullptr)
    {
        if (m_nNodes >= MaxNodes)
        {
            ++m_nFoldedDepth;
            return;
        }
        child = m_pWalkNode->addChild(intern(name));
        ++m_nNodes;
    }
    m_walkStarts.push_back(stamp);
    m_pWalkNode = child;
}

void TimerTree::leaveSection(std::int64_t stamp)
{
    if (m_nFoldedDepth > 0)
    {
        --m_nFoldedDepth;
        return;
    }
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
