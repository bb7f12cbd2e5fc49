#include "client/gui/GUITypeRegistration.h"

namespace GUI
{
// The client's own types are not built yet: the library's own ones serve ("FreeType" is the
// library's FreeType font).
void registerClientTypes()
{
}
}
