#pragma once

#include "client/input/InputHandler.h"

namespace QUADRON
{
// The GUI library's handler. Until its own behaviour is built it passes every event on, so the
// chain already has its final shape and order.
class CEGUIInputHandler : public InputHandler {};
}
