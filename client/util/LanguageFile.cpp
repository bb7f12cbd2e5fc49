/*
 * Parses language text into a key-to-text table. readLanguageText cuts the input at line feeds and
 * readLanguageLine strips, filters and splits each piece, so a bad line costs only itself.
 */
#include "client/util/LanguageFile.h"

namespace QUADRON
{
namespace
{
constexpr std::string_view kLineBlanks = " \t\r\n";

std::string_view stripLineBlanks(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(kLineBlanks);
    if (first == std::string_view::npos)
        return {};
    // The last search cannot fail, since a non-blank was found above.
    return line.substr(first, line.find_last_not_of(kLineBlanks) - first + 1);
}

ZEPH::String unescapeLineFeeds(std::string_view text)
{
    // In memory this is two backslashes and an n; a single backslash before n is left as it is.
    static constexpr std::string_view escape = "\\\\n";
    ZEPH::String out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(escape); at != std::string_view::npos; at = text.find(escape, from))
    {
        out.append(text.substr(from, at - from));
        out.push_back('\n');
        from = at + escape.size();
    }
    out.append(text.substr(from));
    return out;
}

void readLanguageLine(std::string_view line, LanguageTable& table)
{
    line = stripLineBlanks(line);
    if (line.empty() || line.front() == '#' || line.front() == '@')
        return;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0)
        return;
    // "a==b" gives key "a" and text "b", "a=b=c" gives text "b=c", and "a=" is dropped.
    const std::size_t textStart = line.find_first_not_of('=', equals);
    if (textStart == std::string_view::npos)
        return;
    table[ZEPH::String(line.substr(0, equals))] = unescapeLineFeeds(line.substr(textStart));
}
}

void readLanguageText(std::string_view text, LanguageTable& table)
{
    std::size_t from = 0;
    while (from < text.size())
    {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        readLanguageLine(text.substr(from, end - from), table);
        // After a last line without a line feed this passes the size, which ends the loop.
        from = end + 1;
    }
}
}
