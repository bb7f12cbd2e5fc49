#pragma once

namespace GUI
{
// Registers the client's image, font and widget types with the library, once its system exists.
void registerClientTypes();
}
