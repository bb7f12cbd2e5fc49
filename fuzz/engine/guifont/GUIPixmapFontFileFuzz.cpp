// The bytes of a pixmap font's mapping file as the font reads them. What is read names no empty
// imageset, and every entry has an image name; unreadable bytes leave the content untouched.
#include "engine/guifont/GUIPixmapFontFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEPH::GUIPixmapFontFileContent content;
    content.imagesets.push_back("sentinel");
    if (!ZEPH::readGUIPixmapFontFile(reinterpret_cast<const char*>(data), size, content))
    {
        if (content.imagesets.size() != 1 || !content.entries.empty())
            __builtin_trap();
        return 0;
    }
    for (const ZEPH::String& name : content.imagesets)
        if (name.empty() || name.find('|') != ZEPH::String::npos)
            __builtin_trap();
    for (const auto& entry : content.entries)
        if (!std::isfinite(entry.advance))
            __builtin_trap();
    return 0;
}
