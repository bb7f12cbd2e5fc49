#pragma once

#include <map>
#include <string>
#include <string_view>

namespace Platform
{
struct HttpHeaderNameLess
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// Request headers: one value a name, names compared ignoring ASCII case. The first spelling of
// a name is the one sent.
class HttpHeaders
{
public:
    using Map = std::map<std::string, std::string, HttpHeaderNameLess>;

    // Adds the header or replaces the value of the one of the same name.
    void set(std::string_view name, std::string_view value);
    // Adds the header only when no header of that name is there.
    void setIfAbsent(std::string_view name, std::string_view value);
    void remove(std::string_view name);
    bool has(std::string_view name) const;
    // Null when absent.
    const std::string* find(std::string_view name) const;

    Map::const_iterator begin() const { return m_headers.begin(); }
    Map::const_iterator end() const { return m_headers.end(); }
    std::size_t size() const { return m_headers.size(); }
    bool empty() const { return m_headers.empty(); }

    // A CR, LF or NUL would end the header line early and let the rest pass for headers of its
    // own; a name also needs a character and no colon.
    static bool isSafeName(std::string_view name);
    static bool isSafeValue(std::string_view value);
    // The first unsafe header, or null.
    const Map::value_type* firstUnsafe() const;

private:
    Map m_headers;
};
}
