/*
 * Stores headers in a map whose order ignores ASCII case, so that lookups, replacements and
 * removals treat Content-Type and content-type as one name. Whether names and values can go on a
 * header line is not checked on insertion; firstUnsafe finds an offender afterwards.
 */
#include "platform/http/HttpHeaders.h"

#include <algorithm>

namespace Platform
{
namespace
{
// Bytes outside A to Z pass unchanged, whatever the locale.
char lowerHeaderChar(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}

bool HttpHeaderNameLess::operator()(std::string_view a, std::string_view b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(lowerHeaderChar(x)) < static_cast<unsigned char>(lowerHeaderChar(y));
    });
}

void HttpHeaders::set(std::string_view name, std::string_view value)
{
    auto found = m_headers.find(name);
    if (found == m_headers.end())
        m_headers.emplace(std::string(name), std::string(value));
    else
        found->second.assign(value);
}

void HttpHeaders::setIfAbsent(std::string_view name, std::string_view value)
{
    if (m_headers.find(name) == m_headers.end())
        m_headers.emplace(std::string(name), std::string(value));
}

void HttpHeaders::remove(std::string_view name)
{
    auto found = m_headers.find(name);
    if (found != m_headers.end())
        m_headers.erase(found);
}

bool HttpHeaders::has(std::string_view name) const
{
    return m_headers.find(name) != m_headers.end();
}

const std::string* HttpHeaders::find(std::string_view name) const
{
    auto found = m_headers.find(name);
    return found == m_headers.end() ? nullptr : &found->second;
}

bool HttpHeaders::isSafeName(std::string_view name)
{
    // The explicit length of 7 keeps the NUL and what follows it in the set; a semicolon is
    // refused too, as libcurl reads "Name;" as a header with an empty value.
    return !name.empty() && name.find_first_of(std::string_view("\r\n\0:; \t", 7)) == std::string_view::npos;
}

bool HttpHeaders::isSafeValue(std::string_view value)
{
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

const HttpHeaders::Map::value_type* HttpHeaders::firstUnsafe() const
{
    for (const auto& header : m_headers)
        if (!isSafeName(header.first) || !isSafeValue(header.second))
            return &header;
    return nullptr;
}
}
