// Text in a code page from outside (file names, old packages), as "page byte, text": converted
// to wide text, and back again. Every page the system can convert is reached.
#include "platform/text/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

using Platform::CodePage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static constexpr unsigned kPages[] = {CodePage::System,           CodePage::Utf8,     CodePage::SimplifiedChinese,
                                          CodePage::TraditionalChinese, CodePage::Japanese, CodePage::Korean,
                                          CodePage::KoreanJohab};
    if (size == 0)
        return 0;
    const unsigned page = kPages[data[0] % (sizeof(kPages) / sizeof(kPages[0]))];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::u16string wide;
    if (!CodePage::toWide(page, bytes, wide))
        return 0;
    std::string back;
    bool usedDefault = false;
    CodePage::fromWide(page, wide, back, usedDefault);
    // Wide text straight from the input too: lone and paired surrogates included.
    std::u16string raw(bytes.size() / 2, u'\0');
    std::memcpy(raw.data(), bytes.data(), raw.size() * sizeof(char16_t));
    CodePage::fromWide(page, raw, back, usedDefault);
    return 0;
}
