#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/UDim.h"
#include "engine/math/URect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace ZEPH
{
using StringVector = std::vector<String, SA<String>>;
using IntPair = std::pair<std::int32_t, std::int32_t>;

// Static string helpers, and the text forms in which configuration, scene and GUI files store
// numbers, vectors, colours, quaternions and GUI rectangles. All work byte-wise on the string's
// length unless a zero byte is said to end the text.
class StringUtil
{
public:
    // The blank, tab, carriage return and line feed that callers trim.
    static const char* const BLANKS;

    // Comparison and search.
    static bool Equal(const String& a, const String& b, bool caseSensitive = true);
    static bool StartWith(const String& text, const String& prefix, bool lowerCase = false);
    static bool EndWith(const String& text, const String& suffix);
    static bool Contains(const String& text, const String& part);

    // Case folding in place, byte by byte with the C library's tolower / toupper.
    static void LowerCase(String& text);
    static void UpperCase(String& text);

    // Editing.
    static void Trim(String& text, bool left = true, bool right = true, const String& characters = BLANKS);
    static String Replace(const String& text, const String& search, const String& replacement);
    static bool ReplaceFirst(String& text, const String& search, const String& replacement);
    static String ReplaceChar(const String& text, char from, char to);
    static String RemoveChar(const String& text, char character);
    static bool RemoveBOM(String& text);
    static String WithoutBOM(const String& text);
    // The text after a UTF-8 byte-order mark, without copying it.
    static std::string_view SkipBOM(std::string_view text);
    static void SplitExtension(const String& fileName, String& base, String& extension);
    static StringVector Split(const String& text, const String& delimiters = BLANKS, unsigned maxSplits = 0,
                              bool keepEmpty = false);
    // Removes the "&$[colour](text)&" markup of GUI texts, keeping the text.
    static String StripTextMarkup(const String& text);
    // The name the markup of an entity name stands for: the same reading as StripTextMarkup,
    // under the name the game code calls it by.
    static String getOriginText(const String& text) { return StripTextMarkup(text); }
    // The same reading under the name the GUI's text measuring calls it by.
    static String StripRichText(const String& text) { return StripTextMarkup(text); }

    // Character sets. Utf8ToLocal picks the first code page that holds every character: the
    // system's, then the double-byte pages 936, 950, 932, 949, 1361 in a cycle that remembers
    // where the last success was. LocalToUtf8 reads the code page of the user's language.
    static String Utf8ToLocal(const String& text);
    static String Utf8ToLocal(const char* text);
    static String LocalToUtf8(const String& text);
    static String LocalToUtf8(const char* text);
    // GBK to UTF-8; output holds length + (length + 1) / 2 + 1 bytes.
    static void DoubleByteToUtf8(const char* source, std::uint32_t length, char* output, std::uint32_t& outLength);

    // Formatting.
    static String Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // What Format("%s<separator>%s", first.c_str(), second.c_str()) gives, without the formatting
    // pass that a path join asked for per file look cannot afford: each part ends at its first
    // zero byte and a result past Format's limit is cut as Format cuts it.
    static String FormatJoined(const String& first, std::string_view separator, const String& second);
    // FormatJoined(text, separator, second) made in text itself, which keeps its block.
    static void AppendJoined(String& text, std::string_view separator, const String& second);
    static String ToHex(std::uint32_t value);
    static String ToStringBool(bool value, bool yesNo = false);
    static String ToStringInt(std::int32_t value, unsigned width = 0, char fill = ' ');
    static String ToStringUInt(std::uint32_t value, unsigned width = 0, char fill = ' ');
    static String ToStringInt64(std::int64_t value, unsigned width = 0, char fill = ' ');
    static String ToStringUInt64(std::uint64_t value, unsigned width = 0, char fill = ' ');
    static String ToStringFloat(float value, unsigned precision = 6, unsigned width = 0, char fill = ' ',
                                bool fixed = false);
    static String ToStringVec2(const Vector2& value);
    static String ToStringVec3(const Vector3& value);
    static String ToStringVec4(const Vector4& value);
    static String ToStringVec4(const Color& value);
    static String ToStringScaleOffset(const UDim& value);
    static String ToStringURect(const URect& value);

    // Parsing: a text that cannot be read gives the default.
    static bool ParseBool(const String& text, bool defaultValue = false);
    static float ParseFloat(const String& text, float defaultValue = 0.0f);
    static std::int32_t ParseInt(const String& text, std::int32_t defaultValue = 0);
    static std::uint32_t ParseUInt(const String& text, std::uint32_t defaultValue = 0);
    static std::int16_t ParseShort(const String& text, std::int16_t defaultValue = 0);
    static std::uint16_t ParseUShort(const String& text, std::uint16_t defaultValue = 0);
    static Vector2 ParseVec2(const String& text);
    static Vector3 ParseVec3(const String& text);
    static Vector4 ParseVec4(const String& text);
    static Color ParseColor(const String& text);
    static Quaternion ParseQuaternion(const String& text);
    // The fields that the text does not supply are 0.
    static UDim ParseScaleOffset(const String& text);
    static URect ParseURect(const String& text);
    static IntPair ParseIntPair(const String& text);
    // True only when all four numbers were read.
    static bool ParseIntRect(const String& text, IntPair& first, IntPair& second);
};
}
