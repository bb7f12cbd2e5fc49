#include "platform/text/CodePage.h"

#include <bit>
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace Platform
{
namespace
{
static_assert(std::endian::native == std::endian::little, "wide text is converted as UTF-16LE");
constexpr const char* kWideName = "UTF-16LE";
constexpr char16_t kReplacement = u'\uFFFD';

const char* systemCharacterSet()
{
    static const std::string name = [] {
        // The locale of the user's environment, not whatever the process has switched to.
        locale_t environment = newlocale(LC_CTYPE_MASK, "", locale_t(0));
        if (environment == locale_t(0))
            environment = newlocale(LC_CTYPE_MASK, "C", locale_t(0));
        std::string codeset = nl_langinfo_l(CODESET, environment);
        freelocale(environment);
        return codeset;
    }();
    return name.c_str();
}

const char* characterSetOf(unsigned codePage)
{
    switch (codePage)
    {
    case CodePage::System: return systemCharacterSet();
    case CodePage::Utf8: return "UTF-8";
    case CodePage::SimplifiedChinese: return "CP936";
    case CodePage::TraditionalChinese: return "CP950";
    case CodePage::Japanese: return "CP932";
    case CodePage::Korean: return "CP949";
    case CodePage::KoreanJohab: return "CP1361";
    default: return nullptr;
    }
}

class Converter
{
public:
    Converter(const char* to, const char* from)
        : m_handle(to != nullptr && from != nullptr ? iconv_open(to, from) : invalid())
    {
    }
    ~Converter()
    {
        if (isOpen())
            iconv_close(m_handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool isOpen() const { return m_handle != invalid(); }

    enum class Step { Done, Invalid, Incomplete };

    // Converts as much as it can, growing out as needed; stops at the first byte it cannot take.
    Step convert(const char*& input, std::size_t& inputLeft, std::string& out)
    {
        while (inputLeft > 0)
        {
            const std::size_t used = out.size();
            out.resize(used + inputLeft * 4 + 16);
            char* output = out.data() + used;
            std::size_t outputLeft = out.size() - used;
            const std::size_t result = iconv(m_handle, const_cast<char**>(&input), &inputLeft, &output, &outputLeft);
            const int error = errno;
            out.resize(out.size() - outputLeft);
            if (result != static_cast<std::size_t>(-1))
                break;
            if (error == EILSEQ)
                return Step::Invalid;
            if (error == EINVAL)
                return Step::Incomplete;
            if (error != E2BIG)
                return Step::Invalid;
        }
        return Step::Done;
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

    iconv_t m_handle;
};

std::size_t lengthOfWideCharacter(const char* input, std::size_t left)
{
    if (left >= 4)
    {
        const char16_t first = static_cast<char16_t>(static_cast<unsigned char>(input[0]) | static_cast<unsigned char>(input[1]) << 8);
        const char16_t second = static_cast<char16_t>(static_cast<unsigned char>(input[2]) | static_cast<unsigned char>(input[3]) << 8);
        if (first >= 0xD800 && first < 0xDC00 && second >= 0xDC00 && second < 0xE000)
            return 4;
    }
    return left < 2 ? left : 2;
}
}

bool CodePage::isAvailable(unsigned codePage)
{
    return Converter(kWideName, characterSetOf(codePage)).isOpen();
}

bool CodePage::systemKeepsAscii()
{
    static const bool keeps = [] {
        std::u16string wide;
        std::string ascii;
        for (int c = 0; c < 0x80; ++c)
        {
            wide.push_back(static_cast<char16_t>(c));
            ascii.push_back(static_cast<char>(c));
        }
        std::string bytes;
        bool usedDefault = false;
        return fromWide(System, wide, bytes, usedDefault) && !usedDefault && bytes == ascii;
    }();
    return keeps;
}

bool CodePage::toWide(unsigned codePage, std::string_view bytes, std::u16string& wide)
{
    Converter converter(kWideName, characterSetOf(codePage));
    if (!converter.isOpen())
        return false;
    wide.clear();
    std::string units;
    const char* input = bytes.data();
    std::size_t left = bytes.size();
    while (converter.convert(input, left, units) != Converter::Step::Done)
    {
        units.append(reinterpret_cast<const char*>(&kReplacement), sizeof(kReplacement));
        ++input;
        --left;
    }
    wide.resize(units.size() / 2);
    units.copy(reinterpret_cast<char*>(wide.data()), wide.size() * 2);
    return true;
}

bool CodePage::fromWide(unsigned codePage, std::u16string_view wide, std::string& bytes, bool& usedDefault)
{
    Converter converter(characterSetOf(codePage), kWideName);
    if (!converter.isOpen())
        return false;
    bytes.clear();
    usedDefault = false;
    const char* input = reinterpret_cast<const char*>(wide.data());
    std::size_t left = wide.size() * 2;
    while (converter.convert(input, left, bytes) != Converter::Step::Done)
    {
        bytes.push_back('?');
        usedDefault = true;
        const std::size_t skipped = lengthOfWideCharacter(input, left);
        input += skipped;
        left -= skipped;
    }
    return true;
}
}
