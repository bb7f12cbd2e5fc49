// A game's word list ("Media/Setting/words.txt") and a text that a script filters: the input is
// "list\0text". Filtering must end, and the filtered text must pass unchanged a second time
// only when nothing is left to replace; the check copy must agree with the filter.
#include "logic/wordfilter/SensitiveWordFilter.h"

#include "fuzz/support/TwoTexts.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto [list, text] = splitAtZero(data, size, "so bad a text, really bad!");
    QUADRON::SensitiveWordFilter filter;
    std::size_t start = 0;
    while (start < list.size())
    {
        std::size_t end = list.find('\n', start);
        if (end == ZEPH::String::npos)
            end = list.size();
        filter.addWord(list.substr(start, end - start));
        start = end + 1;
    }
    const bool contains = filter.containsSensitiveWord(text);
    ZEPH::String filtered = text;
    if (filter.filter(filtered) != contains)
        __builtin_trap();
    if (!contains && filtered != text)
        __builtin_trap();
    return 0;
}
