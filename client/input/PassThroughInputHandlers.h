#pragma once

#include "client/input/InputHandler.h"

namespace QUADRON
{
// The built-in handlers behind the recorder. Until their own behaviour is built they pass every
// event on, so the chain already has its final shape and order.
class CEGUIInputHandler : public InputHandler {};
class LegacyUIInputHandler : public InputHandler {};
class SceneInputHandler : public InputHandler {};
}
