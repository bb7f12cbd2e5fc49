#include <CEGUI/String.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Any bytes, as char text under the UTF-8 switch: decoded without reading past their end, and
// encoded back into no more code points than were decoded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CEGUI::String::setUTF8Enabled(true);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const CEGUI::String text(bytes);
    const CEGUI::String again(std::string(text.c_str()));
    CEGUI::String::setUTF8Enabled(false);
    if (text.length() > size || again.length() > text.length())
        std::abort();
    return 0;
}
