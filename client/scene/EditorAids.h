#pragma once

#include "client/debug/DebugDraw.h"

#include <algorithm>
#include <vector>

namespace QUADRON
{
// Small helpers that the moving and vertex aids share.
namespace EditorAids
{
// Nothing without a debug drawing.
inline void setDebugSwitch(DebugDraw::Switch which, bool on)
{
    if (DebugDraw* debug = DebugDraw::Instance())
        debug->setSwitch(which, on);
}

template <typename Node, typename Item>
bool listed(const std::vector<Node*>& nodes, const Item* item)
{
    return std::find(nodes.begin(), nodes.end(), item) != nodes.end();
}
}
}
