// A game's word list ("Media/Setting/words.txt") built into the character tree; every word of
// it, taken from its line as the loader takes it, must then be found.
#include "logic/wordfilter/FilterWord.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using QUADRON::FilterWord;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ZEPH::String text(reinterpret_cast<const char*>(data), size);
    FilterWord::loadWords(text);
    std::string_view rest(text);
    while (!rest.empty())
    {
        const std::size_t end = rest.find('\n');
        std::string_view word = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        ZEPH::String line(word);
        if (const std::size_t carriageReturn = line.rfind('\r'); carriageReturn != ZEPH::String::npos)
            line.erase(carriageReturn, 1);
        if (!line.empty() && !FilterWord::findNode(line))
            __builtin_trap();
    }
    FilterWord::unloadSetting();
    return 0;
}
