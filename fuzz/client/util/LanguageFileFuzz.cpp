// A language file of a game, as the language manager reads it.
#include "client/util/LanguageFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QUADRON::LanguageTable table;
    QUADRON::readLanguageText(std::string_view(reinterpret_cast<const char*>(data), size), table);
    std::size_t bytes = 0;
    for (const auto& [key, text] : table)
        bytes += key.size() + text.size();
    return bytes > size ? 1 : 0;
}
