#pragma once

#include "engine/gui/GUIString.h"

namespace ZEPH::WidgetEvent
{
// The names of the events the widgets fire, made once: touches fire them for every finger event.
inline const GUIString WindowTouchDown("WindowTouchDown");
inline const GUIString WindowTouchMove("WindowTouchMove");
inline const GUIString WindowTouchUp("WindowTouchUp");
inline const GUIString MotionRelease("MotionRelease");
inline const GUIString ButtonClick("ButtonClick");
inline const GUIString CheckStateChanged("CheckStateChanged");
inline const GUIString RadioStateChanged("RadioStateChanged");
inline const GUIString WindowTextChanged("WindowTextChanged");
inline const GUIString EditTextInput("EditTextInput");
inline const GUIString ScrollCardClick("ScrollCardClick");
}
