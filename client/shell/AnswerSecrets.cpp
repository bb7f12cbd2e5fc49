#include "client/shell/AnswerSecrets.h"

#include <cctype>
#include <charconv>
#include <string>

namespace Pelorin
{
namespace
{
bool isSecretName(std::string_view name)
{
    const auto equalsIgnoringCase = [name](std::string_view word) {
        if (name.size() != word.size())
            return false;
        for (std::size_t i = 0; i < name.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(name[i])) != word[i])
                return false;
        return true;
    };
    // The map package's addresses may carry a signed token; the flow logs them redacted apart.
    return equalsIgnoringCase("token") || equalsIgnoringCase("signature") || equalsIgnoringCase("durl") ||
           equalsIgnoringCase("downurl");
}

// The name as JSON reads it, so an escaped spelling ("tok\u0065n") is no way past the mask;
// escapes of characters beyond ASCII stay as written, since no secret name holds one.
std::string unescapeName(std::string_view raw)
{
    std::string name;
    for (std::size_t at = 0; at < raw.size(); ++at)
    {
        if (raw[at] != '\\' || at + 1 >= raw.size())
        {
            name.push_back(raw[at]);
            continue;
        }
        const char escaped = raw[++at];
        unsigned code = 0;
        const char* digits = raw.data() + at + 1;
        if (escaped == 'u' && at + 4 < raw.size() && std::from_chars(digits, digits + 4, code, 16).ptr == digits + 4 &&
            code < 0x80)
        {
            name.push_back(static_cast<char>(code));
            at += 4;
        }
        else
            name.push_back(escaped);
    }
    return name;
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Past the closing quote of the string whose opening quote is at start (the end when none).
std::size_t skipString(std::string_view text, std::size_t start)
{
    std::size_t at = start + 1;
    while (at < text.size() && text[at] != '"')
        at += text[at] == '\\' ? 2 : 1;
    return at < text.size() ? at + 1 : text.size();
}

std::size_t skipSpace(std::string_view text, std::size_t at)
{
    while (at < text.size() && isJsonSpace(text[at]))
        ++at;
    return at;
}

// Past the value that starts at start: a string, a nested object or array, or a scalar.
std::size_t skipValue(std::string_view text, std::size_t start)
{
    if (start >= text.size())
        return start;
    if (text[start] == '"')
        return skipString(text, start);
    if (text[start] == '{' || text[start] == '[')
    {
        std::size_t depth = 0;
        std::size_t at = start;
        while (at < text.size())
        {
            const char c = text[at];
            if (c == '"')
            {
                at = skipString(text, at);
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return at + 1;
            ++at;
        }
        return at;
    }
    std::size_t at = start;
    while (at < text.size() && text[at] != ',' && text[at] != '}' && text[at] != ']' && !isJsonSpace(text[at]))
        ++at;
    return at;
}
}

std::string maskAnswerSecrets(std::string_view body)
{
    std::string masked;
    masked.reserve(body.size());
    std::size_t at = 0;
    while (at < body.size())
    {
        if (body[at] != '"')
        {
            masked.push_back(body[at++]);
            continue;
        }
        const std::size_t nameEnd = skipString(body, at);
        masked.append(body.substr(at, nameEnd - at));
        const std::size_t colon = skipSpace(body, nameEnd);
        const bool named = nameEnd - at >= 2 && body[nameEnd - 1] == '"';
        if (!named || colon >= body.size() || body[colon] != ':' ||
            !isSecretName(unescapeName(body.substr(at + 1, nameEnd - at - 2))))
        {
            at = nameEnd;
            continue;
        }
        const std::size_t value = skipSpace(body, colon + 1);
        masked.append(body.substr(nameEnd, value - nameEnd));
        masked.append("\"***\"");
        at = skipValue(body, value);
    }
    return masked;
}
}
