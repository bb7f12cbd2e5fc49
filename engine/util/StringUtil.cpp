/*
 * Searches, trims, splits and replaces text, converts it between UTF-8 and local code pages, and
 * turns numbers, vectors, colours and rectangles into text and back. Number parsing runs in two
 * stages: a quick reader takes the plain forms, and a classic-locale stream gets what that reader
 * refuses; both write their result only on success, so a caller's default survives a failure.
 * Vector-like values go through one pair of float list helpers, so what is written separated by
 * spaces can be read again. State kept between calls is small: one parsing stream per thread, an
 * atomic hint of the code page to try first, and a few statics set on first use.
 */
#include "engine/util/StringUtil.h"

#include "engine/util/CharsetEncoding.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>

namespace ZEPH
{
namespace
{
using Platform::CodePage;

// Longest text that Format and AppendJoined leave uncut. A cut text is longer than this by its
// three dots: 4092 + 3 = 4095 characters.
constexpr std::size_t kMaxFormatLength = 4092;

// The double-byte pages tried after the system's, and where the last success was.
constexpr unsigned kLocalCodePages[] = {CodePage::SimplifiedChinese, CodePage::TraditionalChinese, CodePage::Japanese,
                                        CodePage::Korean, CodePage::KoreanJohab};
constexpr unsigned kLocalCodePageCount = sizeof(kLocalCodePages) / sizeof(kLocalCodePages[0]);
// Used directly as an index into kLocalCodePages, so a stored value must stay below
// kLocalCodePageCount. It is only a starting point for the search; threads that overwrite each
// other's value cost extra tries, not a wrong result, which is why relaxed ordering is enough.
std::atomic<unsigned> g_localCodePagePosition{0};

String toString(const std::string& text)
{
    // The explicit length carries zero bytes inside the text across; a copy from the bare pointer
    // would stop at the first one.
    return String(text.data(), text.size());
}

std::string toStdString(const String& text)
{
    return std::string(text.data(), text.size());
}

String lowerCased(const String& text)
{
    String lower(text);
    StringUtil::LowerCase(lower);
    return lower;
}

template <typename T>
String formatNumber(T value, unsigned width, char fill)
{
    // As a classic-locale stream writes it, right-aligned: the fill goes before any sign.
    char digits[24];
    // The longest 64-bit value takes 20 characters with its sign, so 24 always suffice and the
    // error code needs no check. to_chars writes no terminating zero; the length comes from the
    // end pointer.
    const std::size_t length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof(digits), value).ptr - digits);
    String text;
    // The width is a minimum and never cuts digits. With width 4 and fill '0', the value -5
    // becomes "00-5" and 12345 stays as it is.
    if (width > length)
        text.assign(width - length, fill);
    text.append(digits, length);
    return text;
}

template <typename T>
bool extract(const String& text, T& value)
{
    // One stream per thread: building a stream and its locale costs more than the parse.
    thread_local std::istringstream stream = [] {
        std::istringstream made;
        made.imbue(std::locale::classic());
        return made;
    }();
    // The stream is reused, and str() does not reset the state bits. Without clear(), the
    // end-of-text or failure mark of the previous parse would make this one fail too.
    stream.clear();
    stream.str(toStdString(text));
    // Read into a local first, because a failed stream read may still store something, such as the
    // type's limit on overflow. The caller's value must stay untouched then.
    T read{};
    stream >> read;
    if (stream.fail())
        return false;
    value = read;
    return true;
}

// The plain decimal numbers a classic stream reads the same way ("  -1.5e3", "2.", ".5x"): read
// without building a stream. False for anything else (no digits, a bare exponent, hex, a value
// out of float range or below its normal range), which the stream then reads.
bool extractPlainFloat(const String& text, float& value)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    // The sign is taken off here and put back at the end, since from_chars does not accept a
    // leading '+'.
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+'))
        ++p;
    const char* const start = p;
    std::size_t digits = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p)
        ++digits;
    if (p != end && *p == '.')
        for (++p; p != end && *p >= '0' && *p <= '9'; ++p)
            ++digits;
    // Digits on both sides of the point count together, so "2." and ".5" pass while "." does not.
    // This also keeps out words such as "inf", which from_chars would accept.
    if (digits == 0)
        return false;
    if (p != end && (*p == 'e' || *p == 'E'))
    {
        // An exponent must have at least one digit. "1e" is refused as a whole instead of being
        // read as 1.
        const char* exponent = p + 1;
        if (exponent != end && (*exponent == '-' || *exponent == '+'))
            ++exponent;
        if (exponent == end || *exponent < '0' || *exponent > '9')
            return false;
        for (p = exponent; p != end && *p >= '0' && *p <= '9'; ++p)
        {
        }
    }
    float read = 0.0f;
    // The scan above has fixed the end at p, so trailing text as in "1.5px" is not offered to
    // from_chars, and stopping before p counts as a failure.
    const std::from_chars_result result = std::from_chars(start, p, read);
    if (result.ec != std::errc() || result.ptr != p)
        return false;
    // A non-zero result below the smallest normal float is left to the stream; a true zero passes.
    if (read != 0.0f && !(read >= std::numeric_limits<float>::min()))
        return false;
    value = negative ? -read : read;
    return true;
}

// The same for whole numbers ("  -12px", "+7"): false for no digits, a value out of the type's
// range, or a negative text for an unsigned type, which the stream then reads.
template <typename T>
bool extractPlainInteger(const String& text, T& value)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+'))
        ++p;
    // Even "-0" is left to the stream for an unsigned type.
    if (negative && std::is_unsigned_v<T>)
        return false;
    // Parsed as an unsigned 64-bit magnitude, so one reader serves all the types and a second
    // sign, as in "+-5", is refused.
    std::uint64_t magnitude = 0;
    const std::from_chars_result result = std::from_chars(p, end, magnitude);
    if (result.ec != std::errc() || result.ptr == p)
        return false;
    // The negative side reaches one further than the positive. For a 16-bit type the minimum gives
    // -(-32768 + 1) + 1 = 32768, so "-32768" is accepted and "32768" is not. Adding 1 before
    // negating keeps the negation from overflowing, even for the smallest 64-bit value.
    const std::uint64_t limit = negative ? std::uint64_t(-(std::int64_t(std::numeric_limits<T>::min()) + 1)) + 1
                                         : std::uint64_t(std::numeric_limits<T>::max());
    if (magnitude > limit)
        return false;
    value = negative ? T(-std::int64_t(magnitude)) : T(magnitude);
    return true;
}

// The floats of a text such as "1 0.5 0" or "1, 0.5, 0"; false unless there are exactly count.
bool parseFloats(const String& text, float* values, std::size_t count)
{
    // The comma and the space are two separate delimiters, not one two-character mark.
    const StringVector pieces = StringUtil::Split(text, ", ");
    if (pieces.size() != count)
        return false;
    // Only the number of pieces decides success. A piece that is no number becomes 0, so "1 x 3"
    // yields 1, 0, 3. On a wrong count nothing is written, and callers must not read the array.
    for (std::size_t i = 0; i < count; ++i)
        values[i] = StringUtil::ParseFloat(pieces[i], 0.0f);
    return true;
}

// Uses the stream's default of six significant digits, so a longer value is rounded: 1234567 is
// written as 1.23457e+06. The classic locale keeps the decimal point a '.' whatever the global
// locale is.
String formatFloats(const float* values, std::size_t count)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    for (std::size_t i = 0; i < count; ++i)
        stream << (i == 0 ? "" : " ") << values[i];
    return toString(stream.str());
}

// Languages other than the four listed fall back to the system's page.
unsigned codePageOfLanguage(std::uint16_t language)
{
    switch (language)
    {
    case 1028: return CodePage::TraditionalChinese;
    case 1041: return CodePage::Japanese;
    case 1042: return CodePage::Korean;
    case 2052: return CodePage::SimplifiedChinese;
    default: return CodePage::System;
    }
}

// The bytes of text up to its first zero byte.
std::size_t lengthToZero(const String& text)
{
    return std::strlen(text.c_str());
}
}

const char* const StringUtil::BLANKS = " \t\r\n";

bool StringUtil::Equal(const String& a, const String& b, bool caseSensitive)
{
    if (caseSensitive)
        return a == b;
    // Lowercasing works byte for byte and keeps the length, so texts of different sizes cannot
    // match and the two copies are spared.
    return a.size() == b.size() && lowerCased(a) == lowerCased(b);
}

// Only the start of the text is lowercased, never the prefix. With lowerCase set, the caller must
// pass a lowercase prefix: "Data/a" matches "data" but not "Data". An empty prefix is no match.
bool StringUtil::StartWith(const String& text, const String& prefix, bool lowerCase)
{
    if (prefix.empty() || prefix.size() > text.size())
        return false;
    String start = text.substr(0, prefix.size());
    if (lowerCase)
        LowerCase(start);
    return start == prefix;
}

bool StringUtil::EndWith(const String& text, const String& suffix)
{
    // The size test also protects the unsigned subtraction below from wrapping. As in StartWith,
    // an empty suffix is no match.
    if (suffix.empty() || suffix.size() > text.size())
        return false;
    return text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool StringUtil::Contains(const String& text, const String& part)
{
    return text.find(part) != String::npos;
}

void StringUtil::LowerCase(String& text)
{
    // The cast matters: tolower is undefined for a negative char, which bytes from 0x80 up are
    // where char is signed. The mapping follows the current C locale and sees single bytes, not
    // UTF-8 characters.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void StringUtil::UpperCase(String& text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void StringUtil::Trim(String& text, bool left, bool right, const String& characters)
{
    if (right)
    {
        // When every character is to be trimmed, nothing is found and the text is erased from
        // position 0, leaving it empty.
        const std::size_t last = text.find_last_not_of(characters);
        text.erase(last == String::npos ? 0 : last + 1);
    }
    if (left)
        text.erase(0, std::min(text.find_first_not_of(characters), text.size()));
}

String StringUtil::Replace(const String& text, const String& search, const String& replacement)
{
    String result(text);
    // An empty search text would be found again at every position, so it is turned away before the
    // loop.
    if (search.empty() || search == replacement)
        return result;
    std::size_t position = 0;
    while ((position = result.find(search, position)) != String::npos)
    {
        result.replace(position, search.size(), replacement);
        // Continuing after the inserted text keeps a replacement that contains the search text
        // from being matched again; replacing "a" by "aa" would otherwise never end.
        position += replacement.size();
    }
    return result;
}

// Works in place and answers true only when a replacement was made; equal search and replacement
// texts therefore give false even if the text contains them.
bool StringUtil::ReplaceFirst(String& text, const String& search, const String& replacement)
{
    if (search.empty() || search == replacement)
        return false;
    const std::size_t position = text.find(search);
    if (position == String::npos)
        return false;
    text.replace(position, search.size(), replacement);
    return true;
}

// Only the part before the first zero byte is changed; whatever follows it stays in the result as
// it was.
String StringUtil::ReplaceChar(const String& text, char from, char to)
{
    String result(text);
    const std::size_t end = lengthToZero(result);
    for (std::size_t i = 0; i < end; ++i)
        if (result[i] == from)
            result[i] = to;
    return result;
}

// Unlike ReplaceChar, the result ends at the first zero byte and the rest is dropped.
String StringUtil::RemoveChar(const String& text, char character)
{
    String result;
    const std::size_t end = lengthToZero(text);
    result.reserve(end);
    for (std::size_t i = 0; i < end; ++i)
        if (text[i] != character)
            result.push_back(text[i]);
    return result;
}

bool StringUtil::RemoveBOM(String& text)
{
    if (text.size() < 3 || text.compare(0, 3, "\xEF\xBB\xBF") != 0)
        return false;
    text.erase(0, 3);
    return true;
}

// The answer is a view into the caller's bytes, with no copy, so it must not outlive them. Texts
// shorter than three bytes come back whole.
std::string_view StringUtil::SkipBOM(std::string_view text)
{
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

String StringUtil::WithoutBOM(const String& text)
{
    String result(text);
    RemoveBOM(result);
    return result;
}

// Cuts at the last dot and keeps it in neither part: "a.tar.gz" gives "a.tar" and "gz". Folders
// are not looked at, so a dot in a folder name counts as well. The base must be a different object
// from fileName, which is read again after the base is written.
void StringUtil::SplitExtension(const String& fileName, String& base, String& extension)
{
    const std::size_t dot = fileName.rfind('.');
    if (dot == String::npos)
    {
        base = fileName;
        extension.clear();
        return;
    }
    base = fileName.substr(0, dot);
    extension = fileName.substr(dot + 1);
}

// Each character of delimiters separates on its own, and with no delimiters the whole text is one
// piece. When maxSplits is not 0 and that many splits are done, the next non-empty piece takes the
// whole rest: "a,b,c" split at ',' with a limit of 1 gives "a" and "b,c".
StringVector StringUtil::Split(const String& text, const String& delimiters, unsigned maxSplits, bool keepEmpty)
{
    StringVector pieces;
    if (text.empty())
        return pieces;
    // A large split limit is a cap, not an expected count: room for it would be made per call.
    pieces.reserve(maxSplits != 0 ? std::min(maxSplits + 1, 10u) : 10u);

    std::size_t start = 0;
    unsigned count = 0;
    for (;;)
    {
        const std::size_t delimiter = delimiters.empty() || start >= text.size()
                                          ? String::npos
                                          : text.find_first_of(delimiters, start);
        // When the text ends in delimiters and empty pieces are not kept, start is npos here and
        // equals the missing delimiter, so no last piece is added. With keepEmpty, start is the
        // text's size instead, and "a," gives "a" and an empty piece.
        if (delimiter != start)
        {
            if (delimiter == String::npos || (maxSplits != 0 && count == maxSplits))
            {
                pieces.push_back(text.substr(start));
                return pieces;
            }
            pieces.push_back(text.substr(start, delimiter - start));
        }
        else if (keepEmpty)
        {
            pieces.emplace_back();
        }
        if (delimiter == String::npos)
            return pieces;
        start = delimiter + 1;
        // Skips a whole run of delimiters, so the run counts as one split. A run at the very start
        // counts too: ",a,b" with a limit of 1 gives the single piece "a,b".
        if (!keepEmpty)
            start = text.find_first_not_of(delimiters, start);
        ++count;
    }
}

// Without any "&$[" the text is returned whole; otherwise it is read up to its first zero byte and
// rebuilt from the pieces between the '&' characters, which do not appear in the result
// themselves.
String StringUtil::StripTextMarkup(const String& text)
{
    const String visible(text.c_str());
    if (visible.find("&$[") == String::npos)
        return text;
    String result;
    for (const String& piece : Split(visible, "&"))
    {
        const std::size_t close = piece.find(']');
        if (piece[0] != '$' || close == String::npos)
        {
            result += piece;
            continue;
        }
        // "$[colour](text)": drop through the ']' and the '(' after it, and the last ')'.
        const std::size_t first = close + 2;
        // For "$[red](hi)" the ']' is at 5, so first is 7 and 10 - 7 - 1 = 2 characters, "hi", are
        // kept. The piece's last character is dropped without a look, so the closing ')' has to
        // end the piece. The size test keeps the unsigned count from wrapping on a short piece
        // such as "$[red]".
        if (first < piece.size())
            result.append(piece, first, piece.size() - first - 1);
    }
    return result;
}

// Tries the system's page first and then the double-byte pages, taking the first that converts
// without substitutes. The result does not tell which page that was. Text that cannot be widened
// from UTF-8 gives an empty result.
String StringUtil::Utf8ToLocal(const String& text)
{
    // Most paths and names are ASCII, which the two converters built per call would only copy.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }) &&
        CodePage::systemKeepsAscii())
        return text;
    std::u16string wide;
    if (text.empty() || !CodePage::toWide(CodePage::Utf8, std::string_view(text.data(), text.size()), wide))
        return String();

    std::string local;
    bool usedDefault = false;
    // Both answers matter: a conversion can succeed and still have put substitutes in place of
    // characters that the page lacks.
    if (CodePage::fromWide(CodePage::System, wide, local, usedDefault) && !usedDefault)
        return toString(local);

    unsigned position = g_localCodePagePosition.load(std::memory_order_relaxed);
    for (unsigned tried = 0; tried < kLocalCodePageCount; ++tried)
    {
        // The first round uses the remembered page itself, the later ones step on and wrap around,
        // so each page is tried once: from position 3 the order is 3, 4, 0, 1, 2.
        if (tried != 0)
            position = (position + 1) % kLocalCodePageCount;
        if (CodePage::fromWide(kLocalCodePages[position], wide, local, usedDefault) && !usedDefault)
        {
            g_localCodePagePosition.store(position, std::memory_order_relaxed);
            return toString(local);
        }
    }
    // No page holds every character: the system's page converts, with its substitutes.
    g_localCodePagePosition.store(position, std::memory_order_relaxed);
    CodePage::fromWide(CodePage::System, wide, local, usedDefault);
    return toString(local);
}

String StringUtil::Utf8ToLocal(const char* text)
{
    return text != nullptr ? Utf8ToLocal(String(text)) : String();
}

String StringUtil::LocalToUtf8(const String& text)
{
    // The language is asked for once, on the first call, and its page serves the rest of the run.
    // It is chosen independently of the page Utf8ToLocal ends up with, so converting there and
    // back need not restore the text.
    static const unsigned s_userCodePage = codePageOfLanguage(Platform::Locale::userLanguage());
    std::u16string wide;
    std::string utf8;
    bool usedDefault = false;
    if (text.empty() || !CodePage::toWide(s_userCodePage, std::string_view(text.data(), text.size()), wide) ||
        !CodePage::fromWide(CodePage::Utf8, wide, utf8, usedDefault))
        return String();
    return toString(utf8);
}

String StringUtil::LocalToUtf8(const char* text)
{
    return text != nullptr ? LocalToUtf8(String(text)) : String();
}

void StringUtil::DoubleByteToUtf8(const char* source, std::uint32_t length, char* output, std::uint32_t& outLength)
{
    doubleByteToUtf8(source, length, output, outLength);
}

// Arguments must match the format as for printf, so a String has to be passed through c_str(). A
// formatting error gives an empty text.
String StringUtil::Format(const char* format, ...)
{
    // Room for the mark of a cut text after its first kMaxFormatLength characters, so a cut text
    // is built by one allocation.
    static constexpr std::string_view kCutMark = "...";
    char buffer[kMaxFormatLength + kCutMark.size() + 1];
    va_list arguments;
    va_start(arguments, format);
    // The size passed includes the terminating zero, so at most kMaxFormatLength characters are
    // written. The returned length is that of the full text, which is how a cut is noticed.
    const int length = std::vsnprintf(buffer, kMaxFormatLength + 1, format, arguments);
    va_end(arguments);
    if (length < 0)
        return String();
    if (static_cast<std::size_t>(length) <= kMaxFormatLength)
        return String(buffer, static_cast<std::size_t>(length));
    // The mark overwrites the terminating zero; the String is built from an explicit length and
    // does not need one.
    kCutMark.copy(buffer + kMaxFormatLength, kCutMark.size());
    return String(buffer, kMaxFormatLength + kCutMark.size());
}

String StringUtil::FormatJoined(const String& first, std::string_view separator, const String& second)
{
    String joined;
    joined.reserve(first.size() + separator.size() + second.size());
    joined.append(first);
    AppendJoined(joined, separator, second);
    return joined;
}

// Joins as "%s%s%s" would: the text and the second part each end at their first zero byte, while
// the separator is taken whole.
void StringUtil::AppendJoined(String& text, std::string_view separator, const String& second)
{
    text.resize(std::min(text.size(), text.find('\0')));
    text.append(separator).append(std::string_view(second.c_str()));
    if (text.size() <= kMaxFormatLength)
        return;
    // The length limit and mark are those of Format. Appending to an already cut text removes its
    // old dots and sets new ones, so it stays at 4095 characters instead of growing.
    text.resize(kMaxFormatLength);
    text += "...";
}

String StringUtil::ToHex(std::uint32_t value)
{
    // Filled from the right, one digit per four bits, with leading zeros kept: 255 gives
    // "000000ff". The index is signed because the loop ends at -1.
    static constexpr char kDigits[] = "0123456789abcdef";
    String hex(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4)
        hex[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    return hex;
}

String StringUtil::ToStringBool(bool value, bool yesNo)
{
    static const String s_yes("yes"), s_no("no"), s_true("true"), s_false("false");
    if (yesNo)
        return value ? s_yes : s_no;
    return value ? s_true : s_false;
}

String StringUtil::ToStringInt(std::int32_t value, unsigned width, char fill)
{
    return formatNumber(value, width, fill);
}

String StringUtil::ToStringUInt(std::uint32_t value, unsigned width, char fill)
{
    return formatNumber(value, width, fill);
}

String StringUtil::ToStringInt64(std::int64_t value, unsigned width, char fill)
{
    return formatNumber(value, width, fill);
}

String StringUtil::ToStringUInt64(std::uint64_t value, unsigned width, char fill)
{
    return formatNumber(value, width, fill);
}

String StringUtil::ToStringFloat(float value, unsigned precision, unsigned width, char fill, bool fixed)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    // Precision means decimals when fixed is set and significant digits otherwise: 1.5 with
    // precision 2 gives "1.50" or "1.5".
    stream.precision(static_cast<std::streamsize>(precision));
    if (fixed)
        stream.setf(std::ios::fixed, std::ios::floatfield);
    stream << std::setw(static_cast<int>(width)) << std::setfill(fill) << value;
    return toString(stream.str());
}

String StringUtil::ToStringVec2(const Vector2& value)
{
    const float values[] = {value.x, value.y};
    return formatFloats(values, 2);
}

String StringUtil::ToStringVec3(const Vector3& value)
{
    const float values[] = {value.x, value.y, value.z};
    return formatFloats(values, 3);
}

String StringUtil::ToStringVec4(const Vector4& value)
{
    const float values[] = {value.x, value.y, value.z, value.w};
    return formatFloats(values, 4);
}

String StringUtil::ToStringVec4(const Color& value)
{
    const float values[] = {value.r, value.g, value.b, value.a};
    return formatFloats(values, 4);
}

String StringUtil::ToStringScaleOffset(const UDim& value)
{
    // %g keeps six significant digits and, unlike the stream-based writers, takes its decimal
    // point from the C locale. ParseScaleOffset reads under the same locale rule.
    return Format("{%g,%g}", value.scale, value.offset);
}

String StringUtil::ToStringURect(const URect& value)
{
    // The order is min x, min y, max x, max y, with scale before offset in each pair. ParseURect
    // relies on the same order, so change both together.
    return Format("{{%g,%g},{%g,%g},{%g,%g},{%g,%g}}", value.min.x.scale, value.min.x.offset, value.min.y.scale,
                  value.min.y.offset, value.max.x.scale, value.max.x.offset, value.max.y.scale, value.max.y.offset);
}

bool StringUtil::ParseBool(const String& text, bool defaultValue)
{
    // Case is ignored but blanks are not trimmed: "YES" is true, while " true" gives the default.
    const String lower = lowerCased(text);
    if (lower == "true" || lower == "yes" || lower == "1")
        return true;
    if (lower == "false" || lower == "no" || lower == "0")
        return false;
    return defaultValue;
}

float StringUtil::ParseFloat(const String& text, float defaultValue)
{
    // The by-value parameter doubles as the result slot. Neither reader writes to it on failure,
    // so the default is returned if both fail. Text after the number is ignored: "12px" gives 12.
    if (!extractPlainFloat(text, defaultValue))
        extract(text, defaultValue);
    return defaultValue;
}

std::int32_t StringUtil::ParseInt(const String& text, std::int32_t defaultValue)
{
    if (!extractPlainInteger(text, defaultValue))
        extract(text, defaultValue);
    return defaultValue;
}

std::uint32_t StringUtil::ParseUInt(const String& text, std::uint32_t defaultValue)
{
    if (!extractPlainInteger(text, defaultValue))
        extract(text, defaultValue);
    return defaultValue;
}

std::int16_t StringUtil::ParseShort(const String& text, std::int16_t defaultValue)
{
    // A value outside the 16-bit range fails in both readers, so "40000" gives the default instead
    // of a wrapped number.
    if (!extractPlainInteger(text, defaultValue))
        extract(text, defaultValue);
    return defaultValue;
}

std::uint16_t StringUtil::ParseUShort(const String& text, std::uint16_t defaultValue)
{
    if (!extractPlainInteger(text, defaultValue))
        extract(text, defaultValue);
    return defaultValue;
}

Vector2 StringUtil::ParseVec2(const String& text)
{
    float values[2];
    // The array is read only after parseFloats has succeeded and filled it; a wrong number of
    // values gives the zero vector.
    return parseFloats(text, values, 2) ? Vector2(values[0], values[1]) : Vector2(0.0f, 0.0f);
}

Vector3 StringUtil::ParseVec3(const String& text)
{
    float values[3];
    return parseFloats(text, values, 3) ? Vector3(values[0], values[1], values[2]) : Vector3(0.0f, 0.0f, 0.0f);
}

Vector4 StringUtil::ParseVec4(const String& text)
{
    float values[4];
    return parseFloats(text, values, 4) ? Vector4(values[0], values[1], values[2], values[3])
                                        : Vector4(0.0f, 0.0f, 0.0f, 0.0f);
}

Color StringUtil::ParseColor(const String& text)
{
    float values[4];
    // All four components are required. Three numbers without an alpha count as a failure and give
    // black with alpha 1.
    return parseFloats(text, values, 4) ? Color(values[0], values[1], values[2], values[3])
                                        : Color(0.0f, 0.0f, 0.0f, 1.0f);
}

Quaternion StringUtil::ParseQuaternion(const String& text)
{
    float values[4];
    // Failure gives 1, 0, 0, 0 in constructor order, not all zeros as for the vectors.
    return parseFloats(text, values, 4) ? Quaternion(values[0], values[1], values[2], values[3])
                                        : Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
}

UDim StringUtil::ParseScaleOffset(const String& text)
{
    UDim value;
    // sscanf stops at the first mismatch, so fields not reached keep what the UDim constructor
    // left in them. A blank in the pattern matches any run of blanks, even none, but there is none
    // before the comma: "{0.5 ,10}" sets only the scale.
    std::sscanf(text.c_str(), "{ %g, %g }", &value.scale, &value.offset);
    return value;
}

URect StringUtil::ParseURect(const String& text)
{
    URect value;
    // Blanks in the pattern around each brace and comma make spacing free here. A text that breaks
    // off midway keeps the values read so far, with the rest as constructed.
    std::sscanf(text.c_str(), " { { %g , %g } , { %g , %g } , { %g , %g } , { %g , %g } }", &value.min.x.scale,
                &value.min.x.offset, &value.min.y.scale, &value.min.y.offset, &value.max.x.scale, &value.max.x.offset,
                &value.max.y.scale, &value.max.y.offset);
    return value;
}

IntPair StringUtil::ParseIntPair(const String& text)
{
    IntPair value{0, 0};
    // Blanks are accepted only before a number: "{3, 4}" gives 3 and 4, "{3 ,4}" gives 3 and 0.
    // Without the opening brace both stay 0.
    std::sscanf(text.c_str(), "{%d,%d}", &value.first, &value.second);
    return value;
}

bool StringUtil::ParseIntRect(const String& text, IntPair& first, IntPair& second)
{
    // True needs all four numbers, but the closing braces are not verified, since the count is
    // complete before them. On false, first and second may already be partly overwritten.
    return std::sscanf(text.c_str(), "{{%d,%d},{%d,%d}}", &first.first, &first.second, &second.first,
                       &second.second) == 4;
}
}
