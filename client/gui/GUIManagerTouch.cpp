#include "client/gui/GUIManager.h"

namespace GUI
{
bool GUIManager::injectTouchEnd(ZEPH::Touch* /*touch*/) { return false; }
}
