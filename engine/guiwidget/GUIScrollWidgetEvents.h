#pragma once

#include "engine/gui/GUIString.h"

namespace ZEPH::ScrollWidgetEvent
{
// The events the scrolling widgets fire of their own, made once: some fire every frame.
inline const GUIString ScrollMoveChange("ScrollMoveChange");
inline const GUIString ScrollCardClick("ScrollCardClick");
}
