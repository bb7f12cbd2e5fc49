#pragma once

namespace ZEPH
{
// Registers the creators of this module's window types with the window factory, and their
// rectangle hit tests; types already registered are left as they are, so a second call does
// nothing.
void registerWidgetTypes();
}
