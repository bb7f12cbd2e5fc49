#pragma once

#include <cstdint>

namespace ZEPH
{
// The text of the engine GUI: 16-bit code units, one a character up to U+FFFF, with UTF-8 at
// every boundary (files, scripts, fonts). Up to 31 units live in the object itself; longer
// texts take a heap buffer of exactly the size asked. c_str keeps the last UTF-8 form in a
// cache owned by the string, reused while it is large enough and never shrunk; a copy starts
// without one. Not shared between threads while it changes (c_str counts as a change). The
// conversion rules are those of GUIUtf8.h: a four-byte character becomes a space.
class GUIString
{
public:
    using value_type = std::uint16_t;
    using size_type = std::uint64_t;
    using iterator = value_type*;
    using const_iterator = const value_type*;

    // As an index or a count: to the end.
    static constexpr size_type npos = ~size_type(0);
    static constexpr size_type InlineCapacity = 32;
    static constexpr size_type MaxLength = (size_type(1) << 63) - 2;

    // The order of GUI-string keyed maps: shorter strings first, then the unit arrays compared
    // byte by byte in memory order (cheaper than the text order of compare).
    struct FastLessCompare
    {
        bool operator()(const GUIString& a, const GUIString& b) const noexcept
        {
            if (a.m_length != b.m_length)
                return a.m_length < b.m_length;
            return lessInMemory(a.data(), b.data(), a.m_length);
        }
    };

    // Whether both hold the same units: the cheap equality of lookups by name.
    bool sameUnits(const GUIString& other) const noexcept
    {
        return m_length == other.m_length && equalInMemory(data(), other.data(), m_length);
    }
    // The same for units kept elsewhere, e.g. beside a lookup table's entries.
    bool sameUnits(const value_type* units, size_type length) const noexcept
    {
        return m_length == length && equalInMemory(data(), units, length);
    }

    // One shared empty string, for defaults that should not build one per call.
    static const GUIString& emptyString() { return s_emptyString; }

    GUIString() noexcept;
    // UTF-8 text ending with a 0 byte; null is the empty text.
    GUIString(const char* utf8);
    GUIString(const GUIString& other);
    GUIString(GUIString&& other) noexcept;
    GUIString(value_type unit, const GUIString& rest);
    ~GUIString()
    {
        if (m_heapUnits != nullptr || m_utf8Cache != nullptr)
            releaseBuffers();
    }

    GUIString& operator=(const GUIString& other);
    GUIString& operator=(GUIString&& other) noexcept;
    GUIString& operator=(const char* utf8);

    GUIString& assign(const char* utf8, size_type byteCount);
    GUIString& assignSubstring(const GUIString& source, size_type index, size_type count = npos);
    GUIString substr(size_type index = 0, size_type count = npos) const;
    // The source may be this string.
    GUIString& append(const GUIString& source, size_type index = 0, size_type count = npos);
    GUIString& append(const char* utf8);
    GUIString& push_back(value_type unit);
    GUIString& erase(size_type index, size_type count = npos);
    void clear() noexcept;

    // -1, 0 or 1 for units [index, index + count) against the other range.
    int compare(size_type index, size_type count, const GUIString& other, size_type otherIndex = 0,
                size_type otherCount = npos) const;
    // Against the first codePoints characters of 0-terminated UTF-8 text, decoded as above.
    int compare(size_type index, size_type count, const char* utf8, size_type codePoints) const;
    int compare(const GUIString& other) const;
    int compare(const char* utf8) const;

    // The UTF-8 form, 0-terminated; valid until the string changes or is converted again.
    const char* c_str() const;
    // The byte count of the last c_str, its terminator included (0 before the first).
    size_type utf8CacheLength() const noexcept { return m_utf8CacheLength; }

    // Room for n units (exactly n + 1 with the terminator when it must grow).
    void grow(size_type n);
    // Gives back spare room of a heap buffer, returning to the inline one when it fits.
    void trim();

    size_type length() const noexcept { return m_length; }
    size_type size() const noexcept { return m_length; }
    size_type capacity() const noexcept { return m_capacity; }
    bool empty() const noexcept { return m_length == 0; }
    bool isInline() const noexcept { return m_capacity <= InlineCapacity; }

    const value_type* data() const noexcept { return isInline() ? m_inlineUnits : m_heapUnits; }
    value_type* data() noexcept { return isInline() ? m_inlineUnits : m_heapUnits; }
    value_type operator[](size_type index) const noexcept { return data()[index]; }
    value_type& operator[](size_type index) noexcept { return data()[index]; }
    value_type at(size_type index) const;
    value_type& at(size_type index);

    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + m_length; }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + m_length; }

private:
    // Whether units a come before units b compared byte by byte as they lie in memory.
    static bool lessInMemory(const value_type* a, const value_type* b, size_type length) noexcept
    {
        const auto* left = reinterpret_cast<const unsigned char*>(a);
        const auto* right = reinterpret_cast<const unsigned char*>(b);
        const size_type bytes = length * sizeof(value_type);
        if (bytes < 8)
        {
            for (size_type i = 0; i < bytes; ++i)
            {
                if (left[i] != right[i])
                    return left[i] < right[i];
            }
            return false;
        }
        // Whole words, the last one overlapping the one before: equal bytes compare alike.
        for (size_type offset = 0;; offset += 8)
        {
            if (offset > bytes - 8)
                offset = bytes - 8;
            std::uint64_t x;
            std::uint64_t y;
            __builtin_memcpy(&x, left + offset, 8);
            __builtin_memcpy(&y, right + offset, 8);
            if (x != y)
                return __builtin_bswap64(x) < __builtin_bswap64(y); // the first byte most significant
            if (offset == bytes - 8)
                return false;
        }
    }

    // Four units a word, the last word overlapping the one before (no loop over a tail); units
    // one by one only in texts shorter than a word.
    static bool equalInMemory(const value_type* a, const value_type* b, size_type length) noexcept
    {
        if (length < 4)
        {
            for (size_type index = 0; index < length; ++index)
            {
                if (a[index] != b[index])
                    return false;
            }
            return true;
        }
        const size_type last = length - 4;
        for (size_type index = 0; index < last; index += 4)
        {
            if (loadWord(a + index) != loadWord(b + index))
                return false;
        }
        return loadWord(a + last) == loadWord(b + last);
    }
    static std::uint64_t loadWord(const value_type* units) noexcept
    {
        std::uint64_t word;
        __builtin_memcpy(&word, units, 8);
        return word;
    }

    static value_type* allocateUnits(size_type count);
    // Room for n units whose current contents need not survive.
    void reserveDiscarding(size_type n);
    void setLength(size_type length) noexcept;
    void releaseHeap() noexcept;
    void releaseBuffers() noexcept;
    void takeFrom(GUIString& other) noexcept;

    static const GUIString s_emptyString;

    size_type m_length;
    size_type m_capacity;
    mutable char* m_utf8Cache;
    mutable size_type m_utf8CacheLength;
    mutable size_type m_utf8CacheCapacity;
    value_type m_inlineUnits[InlineCapacity];
    value_type* m_heapUnits;
};

GUIString operator+(const GUIString& a, const GUIString& b);
GUIString operator+(const GUIString& a, GUIString::value_type unit);
GUIString operator+(const GUIString& a, const char* utf8);
GUIString operator+(GUIString::value_type unit, const GUIString& b);
GUIString operator+(const char* utf8, const GUIString& b);

bool operator==(const GUIString& a, const GUIString& b);
bool operator!=(const GUIString& a, const GUIString& b);
bool operator==(const GUIString& a, const char* utf8);
bool operator!=(const GUIString& a, const char* utf8);
bool operator<(const GUIString& a, const GUIString& b);
}
