#pragma once

#include "engine/guiwidget/GUIBubbleContain.h"

#include <vector>

namespace BubbleAimChecks
{
// The heights the bubbles rise to, oldest first, to compare with a fixture's hand-counted ones.
inline std::vector<float> targetsOf(const ZEPH::GUIBubbleContain& bubbles)
{
    std::vector<float> targets;
    for (const ZEPH::ElemInfo& bubble : bubbles.GetBubbles())
        targets.push_back(bubble.target);
    return targets;
}
}
