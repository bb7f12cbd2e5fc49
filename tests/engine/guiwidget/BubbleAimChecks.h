#pragma once

#include "engine/guiwidget/GUIBubbleContain.h"

#include <gtest/gtest.h>

namespace BubbleAimChecks
{
// Each bubble aims at its own height and those of the newer bubbles below it.
inline void expectEachAimsAtTheBubblesBelow(const ZEPH::GUIBubbleContain& bubbles)
{
    const std::vector<ZEPH::ElemInfo>& all = bubbles.GetBubbles();
    float below = 0.0f;
    for (std::size_t k = all.size(); k-- > 0;)
    {
        below += all[k].background->GetPixelSize().y;
        EXPECT_FLOAT_EQ(all[k].target, below) << "bubble " << k << " of " << all.size();
    }
}
}
