#pragma once

#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/System.h>

#include <string>

namespace GUITest
{
// The library's Debian data package (test data only) for the groups a scheme reads, under the
// running library's provider.
inline void useLibraryData()
{
    auto& provider =
        *dynamic_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
    for (const char* entry : {"_schemes_:schemes", "_imagesets_:imagesets", "_looknfeels_:looknfeel", "_fonts_:fonts"})
    {
        const std::string text(entry);
        const std::size_t colon = text.find(':');
        provider.setResourceGroupDirectory(text.substr(0, colon),
                                           "/usr/share/cegui-0.8.7/" + text.substr(colon + 1) + "/");
    }
}
}
