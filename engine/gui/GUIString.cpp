/*
 * Stores GUI text as 16-bit units and converts it from and to UTF-8. The units lie in the inline
 * array while m_capacity is InlineCapacity and on the heap when it is larger; data() chooses by
 * that number alone, so buffer and capacity have to change together. Writers first make room,
 * through grow when the old text is kept or reserveDiscarding when it is replaced, then fill
 * data() and finish with setLength, which writes the terminator. m_capacity counts the terminator,
 * so a text of n units needs n + 1.
 */
#include "engine/gui/GUIString.h"

#include "engine/gui/GUIUtf8.h"
#include "engine/memory/EngineMemory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace ZEPH
{
namespace
{
using GUIStringSize = GUIString::size_type;

const char* const GUIStringIndexError = "Index is out of range for CEGUI::GUIString";
const char* const GUIStringUtf8NposError = "Length for utf8 encoded string can not be 'npos'";

// Texts up to this size are converted through a buffer on the stack in one pass; longer ones
// are measured first.
constexpr GUIStringSize GUIStringScratchBytes = 1024;

// Three-way result by comparison, because a difference of unsigned 64-bit sizes would wrap and not
// fit an int.
inline int guiCompareLengths(GUIStringSize a, GUIStringSize b)
{
    return a < b ? -1 : a == b ? 0 : 1;
}
}

const GUIString GUIString::s_emptyString;

GUIString::GUIString() noexcept
    : m_length(0)
    , m_capacity(InlineCapacity)
    , m_utf8Cache(nullptr)
    , m_utf8CacheLength(0)
    , m_utf8CacheCapacity(0)
    , m_heapUnits(nullptr)
{
    m_inlineUnits[0] = 0;
}

GUIString::GUIString(const char* utf8)
    : GUIString()
{
    if (utf8 != nullptr)
        assign(utf8, std::strlen(utf8));
}

GUIString::GUIString(const GUIString& other)
    : GUIString()
{
    assignSubstring(other, 0, npos);
}

GUIString::GUIString(GUIString&& other) noexcept
    : GUIString()
{
    takeFrom(other);
}

GUIString::GUIString(value_type unit, const GUIString& rest)
    : GUIString()
{
    // One allocation at most: room for the whole result is made before either part is written.
    grow(rest.m_length + 1);
    value_type* units = data();
    units[0] = unit;
    std::memcpy(units + 1, rest.data(), rest.m_length * sizeof(value_type));
    setLength(rest.m_length + 1);
}

// For the destructor: the lengths and capacities stay as they were, so a string whose heap buffer
// is gone must not be read afterwards.
void GUIString::releaseBuffers() noexcept
{
    releaseHeap();
    engineFree(m_utf8Cache);
    m_utf8Cache = nullptr;
}


GUIString& GUIString::operator=(const GUIString& other)
{
    return assignSubstring(other, 0, npos);
}

GUIString& GUIString::operator=(GUIString&& other) noexcept
{
    // Without this test a self-move would free the very buffers it is about to take.
    if (&other != this)
    {
        releaseHeap();
        engineFree(m_utf8Cache);
        m_utf8Cache = nullptr;
        m_utf8CacheLength = 0;
        m_utf8CacheCapacity = 0;
        takeFrom(other);
    }
    return *this;
}

GUIString& GUIString::operator=(const char* utf8)
{
    return assign(utf8, utf8 != nullptr ? std::strlen(utf8) : 0);
}

// Replaces the text with byteCount bytes of UTF-8, choosing among three ways by size so that the
// heap buffer is never larger than the decoded text needs. A null text counts as zero bytes, but
// npos is refused before that.
GUIString& GUIString::assign(const char* utf8, size_type byteCount)
{
    if (byteCount == npos)
        throw std::length_error(GUIStringUtf8NposError);
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
    if (bytes == nullptr)
        byteCount = 0;
    if (m_capacity > byteCount)
    {
        // Never more units than bytes: decode in place.
        setLength(GUIUtf8::decode(bytes, byteCount, data()));
        return *this;
    }
    // The byte count may overstate the need: 40 bytes holding 20 two-byte characters exceed the
    // inline capacity of 32, yet decoded they need 21 units and stay inline.
    if (byteCount <= GUIStringScratchBytes)
    {
        value_type scratch[GUIStringScratchBytes];
        const size_type codePoints = GUIUtf8::decode(bytes, byteCount, scratch);
        reserveDiscarding(codePoints);
        std::memcpy(data(), scratch, codePoints * sizeof(value_type));
        setLength(codePoints);
        return *this;
    }
    // Two passes over the text: the first gives the exact size to reserve, the second decodes
    // straight into the buffer.
    const size_type codePoints = GUIUtf8::countCodePoints(bytes, byteCount);
    reserveDiscarding(codePoints);
    GUIUtf8::decode(bytes, byteCount, data());
    setLength(codePoints);
    return *this;
}

GUIString& GUIString::assignSubstring(const GUIString& source, size_type index, size_type count)
{
    if (index > source.m_length)
        throw std::out_of_range("Index was out of range for CEGUI::GUIString object");
    // Clamping by subtraction cannot overflow, as index + count would for npos. An index equal to
    // the length is allowed and yields an empty range.
    count = std::min(count, source.m_length - index);
    // Taking a part of itself never needs more room, and the ranges can overlap, hence memmove and
    // no reserve.
    if (&source == this)
    {
        std::memmove(data(), data() + index, count * sizeof(value_type));
        setLength(count);
        return *this;
    }
    reserveDiscarding(count);
    std::memcpy(data(), source.data() + index, count * sizeof(value_type));
    setLength(count);
    return *this;
}

GUIString GUIString::substr(size_type index, size_type count) const
{
    if (index > m_length)
        throw std::out_of_range("Index is out of range for this CEGUI::GUIString");
    GUIString result;
    result.assignSubstring(*this, index, count);
    return result;
}

GUIString& GUIString::append(const GUIString& source, size_type index, size_type count)
{
    if (index > source.m_length)
        throw std::out_of_range(GUIStringIndexError);
    count = std::min(count, source.m_length - index);
    const size_type oldLength = m_length;
    grow(oldLength + count);
    // Read after growing: the source may be this string.
    std::memmove(data() + oldLength, source.data() + index, count * sizeof(value_type));
    setLength(oldLength + count);
    return *this;
}

GUIString& GUIString::append(const char* utf8)
{
    if (utf8 == nullptr)
        return *this;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
    const size_type byteCount = std::strlen(utf8);
    // Counted first because grow must know the final length before the new units are decoded
    // behind the old ones.
    const size_type codePoints = GUIUtf8::countCodePoints(bytes, byteCount);
    const size_type oldLength = m_length;
    grow(oldLength + codePoints);
    GUIUtf8::decode(bytes, byteCount, data() + oldLength);
    setLength(oldLength + codePoints);
    return *this;
}

GUIString& GUIString::push_back(value_type unit)
{
    // grow takes exactly what is asked, so on a full buffer each call reallocates and copies; grow
    // to the final length first when adding many units.
    grow(m_length + 1);
    data()[m_length] = unit;
    setLength(m_length + 1);
    return *this;
}

GUIString& GUIString::erase(size_type index, size_type count)
{
    if (index > m_length)
        throw std::out_of_range(GUIStringIndexError);
    count = std::min(count, m_length - index);
    value_type* units = data();
    // Moves only the units behind the gap: erasing 2 at index 1 of a 5-unit text moves 5 - 1 - 2 =
    // 2 units. setLength then ends the text anew.
    std::memmove(units + index, units + index + count, (m_length - index - count) * sizeof(value_type));
    setLength(m_length - count);
    return *this;
}

void GUIString::clear() noexcept
{
    // Buffer and UTF-8 cache are kept for the next text; trim gives back the heap buffer.
    setLength(0);
}

int GUIString::compare(size_type index, size_type count, const GUIString& other, size_type otherIndex,
                       size_type otherCount) const
{
    if (index > m_length || otherIndex > other.m_length)
        throw std::out_of_range(GUIStringIndexError);
    count = std::min(count, m_length - index);
    otherCount = std::min(otherCount, other.m_length - otherIndex);
    const value_type* mine = data() + index;
    const value_type* theirs = other.data() + otherIndex;
    const size_type common = std::min(count, otherCount);
    for (size_type i = 0; i < common; ++i)
    {
        if (mine[i] != theirs[i])
            return mine[i] < theirs[i] ? -1 : 1;
    }
    return guiCompareLengths(count, otherCount);
}

// Decodes the text one character at a time while comparing, so it needs no buffer and stops at the
// first difference. Units "ab" against "abc" with codePoints 3 match twice, then the text goes on
// and the result is -1; with codePoints 2 it is 0.
int GUIString::compare(size_type index, size_type count, const char* utf8, size_type codePoints) const
{
    if (codePoints == npos)
        throw std::length_error(GUIStringUtf8NposError);
    if (index > m_length)
        throw std::out_of_range(GUIStringIndexError);
    count = std::min(count, m_length - index);
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8 != nullptr ? utf8 : "");
    // Bounded by the text's terminator as well: a count beyond the text ends with the text.
    const size_type byteCount = std::strlen(reinterpret_cast<const char*>(bytes));
    const value_type* mine = data() + index;
    size_type offset = 0;
    size_type compared = 0;
    for (; compared < count && compared < codePoints && offset < byteCount; ++compared)
    {
        value_type theirs = 0;
        offset += GUIUtf8::decodeOne(bytes + offset, byteCount - offset, theirs);
        if (mine[compared] != theirs)
            return mine[compared] < theirs ? -1 : 1;
    }
    if (compared < count)
        return 1; // the text ended or its count was reached first
    const bool textGoesOn = compared < codePoints && offset < byteCount;
    return textGoesOn ? -1 : 0;
}

int GUIString::compare(const GUIString& other) const
{
    return compare(0, m_length, other, 0, other.m_length);
}

int GUIString::compare(const char* utf8) const
{
    const char* text = utf8 != nullptr ? utf8 : "";
    const size_type codePoints =
        GUIUtf8::countCodePoints(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
    return compare(0, m_length, text, codePoints);
}

const char* GUIString::c_str() const
{
    const value_type* units = data();
    // A 16-bit unit takes at most three bytes in UTF-8, plus one for the terminator. encode is
    // only given buffers with this much room; encodeExact serves a cache that has just the
    // measured size.
    const size_type worstCase = 3 * m_length + 1;
    if (m_utf8CacheCapacity >= worstCase)
    {
        m_utf8CacheLength = GUIUtf8::encode(units, m_length, reinterpret_cast<unsigned char*>(m_utf8Cache));
        return m_utf8Cache;
    }
    unsigned char scratch[3 * GUIStringScratchBytes + 1];
    // The stack buffer holds 3073 bytes, so texts up to 1024 units are encoded once and copied.
    // Ten ASCII units have a worst case of 31 but a size of 11: the cache gets 11 bytes, and
    // converting the same text again reuses it.
    const bool throughScratch = worstCase <= sizeof scratch;
    const size_type size = throughScratch ? GUIUtf8::encode(units, m_length, scratch) : GUIUtf8::encodedSize(units, m_length);
    if (m_utf8CacheCapacity < size)
    {
        // Exactly the size: the cache never shrinks, so it need not grow ahead.
        engineFree(m_utf8Cache);
        // Cleared before allocating, so that a failed allocation does not leave a freed pointer
        // behind for the destructor.
        m_utf8Cache = nullptr;
        m_utf8CacheCapacity = 0;
        m_utf8Cache = static_cast<char*>(engineMalloc(size));
        if (m_utf8Cache == nullptr)
            throw std::bad_alloc();
        m_utf8CacheCapacity = size;
    }
    if (throughScratch)
        std::memcpy(m_utf8Cache, scratch, size);
    else if (m_utf8CacheCapacity >= worstCase)
        GUIUtf8::encode(units, m_length, reinterpret_cast<unsigned char*>(m_utf8Cache));
    else
        GUIUtf8::encodeExact(units, m_length, reinterpret_cast<unsigned char*>(m_utf8Cache));
    m_utf8CacheLength = size;
    return m_utf8Cache;
}

// Keeps the text, and on a throw leaves the string as it was, since the old buffer is released
// only after the copy. The limit keeps the byte count in range: at most 2^63 - 1 units with the
// terminator, which is 2^64 - 2 bytes.
void GUIString::grow(size_type n)
{
    if (n >= MaxLength + 1)
        throw std::length_error("Resulting CEGUI::GUIString would be too big");
    if (m_capacity >= n + 1)
        return;
    value_type* units = allocateUnits(n + 1);
    std::memcpy(units, data(), (m_length + 1) * sizeof(value_type));
    releaseHeap();
    m_heapUnits = units;
    m_capacity = n + 1;
}

void GUIString::trim()
{
    const size_type needed = m_length + 1;
    if (m_capacity <= InlineCapacity || needed >= m_capacity)
        return;
    value_type* old = m_heapUnits;
    // A 40-unit text cut to 35 moves to a heap buffer of 36; cut to 31 it needs 32 and returns to
    // the inline array.
    if (needed > InlineCapacity)
    {
        value_type* units = allocateUnits(needed);
        std::memcpy(units, old, needed * sizeof(value_type));
        m_heapUnits = units;
        m_capacity = needed;
    }
    else
    {
        std::memcpy(m_inlineUnits, old, needed * sizeof(value_type));
        m_heapUnits = nullptr;
        m_capacity = InlineCapacity;
    }
    engineFree(old);
}

GUIString::value_type GUIString::at(size_type index) const
{
    // The terminator's position is refused as well, unlike in operator[], which checks nothing.
    if (index >= m_length)
        throw std::out_of_range(GUIStringIndexError);
    return data()[index];
}

GUIString::value_type& GUIString::at(size_type index)
{
    if (index >= m_length)
        throw std::out_of_range(GUIStringIndexError);
    return data()[index];
}

GUIString::value_type* GUIString::allocateUnits(size_type count)
{
    void* block = engineMalloc(count * sizeof(value_type));
    if (block == nullptr)
        throw std::bad_alloc();
    return static_cast<value_type*>(block);
}

// As grow, but without copying. The units are unset after a reallocation until the caller fills
// them and calls setLength.
void GUIString::reserveDiscarding(size_type n)
{
    if (n >= MaxLength + 1)
        throw std::length_error("Resulting CEGUI::GUIString would be too big");
    if (m_capacity >= n + 1)
        return;
    value_type* units = allocateUnits(n + 1);
    releaseHeap();
    m_heapUnits = units;
    m_capacity = n + 1;
}

// The caller must have made room: m_capacity has to exceed length, or the terminator lands behind
// the buffer.
void GUIString::setLength(size_type length) noexcept
{
    m_length = length;
    data()[length] = 0;
}

// Leaves m_capacity alone, so the caller must set a new buffer or capacity before data() is used
// again.
void GUIString::releaseHeap() noexcept
{
    engineFree(m_heapUnits);
    m_heapUnits = nullptr;
}

void GUIString::takeFrom(GUIString& other) noexcept
{
    // This string holds no heap buffer and no cache here.
    if (other.isInline())
        std::memcpy(m_inlineUnits, other.m_inlineUnits, (other.m_length + 1) * sizeof(value_type));
    else
        m_heapUnits = other.m_heapUnits;
    m_length = other.m_length;
    m_capacity = other.m_capacity;
    m_utf8Cache = other.m_utf8Cache;
    m_utf8CacheLength = other.m_utf8CacheLength;
    m_utf8CacheCapacity = other.m_utf8CacheCapacity;
    other.m_heapUnits = nullptr;
    other.m_utf8Cache = nullptr;
    other.m_utf8CacheLength = 0;
    other.m_utf8CacheCapacity = 0;
    // Must come before setLength, which writes through data(): with the old heap capacity it would
    // write to the null m_heapUnits.
    other.m_capacity = InlineCapacity;
    other.setLength(0);
}

GUIString operator+(const GUIString& a, const GUIString& b)
{
    GUIString result(a);
    result.append(b);
    return result;
}

GUIString operator+(const GUIString& a, GUIString::value_type unit)
{
    GUIString result(a);
    result.push_back(unit);
    return result;
}

GUIString operator+(const GUIString& a, const char* utf8)
{
    GUIString result(a);
    result.append(utf8);
    return result;
}

GUIString operator+(GUIString::value_type unit, const GUIString& b)
{
    // Built by the constructor in one buffer, where a push_back followed by an append could need
    // two.
    return GUIString(unit, b);
}

GUIString operator+(const char* utf8, const GUIString& b)
{
    GUIString result(utf8);
    result.append(b);
    return result;
}

bool operator==(const GUIString& a, const GUIString& b)
{
    return a.compare(b) == 0;
}

bool operator!=(const GUIString& a, const GUIString& b)
{
    return a.compare(b) != 0;
}

bool operator==(const GUIString& a, const char* utf8)
{
    return a.compare(utf8) == 0;
}

bool operator!=(const GUIString& a, const char* utf8)
{
    return a.compare(utf8) != 0;
}

// Text order, unlike FastLessCompare: "aa" comes before "b" here, while there the shorter "b"
// comes first. The two must not be mixed for one sorted container.
bool operator<(const GUIString& a, const GUIString& b)
{
    return a.compare(b) < 0;
}
}
