#include "client/shell/LauncherArguments.h"

#include "client/shell/ShellLog.h"

#include <algorithm>
#include <cctype>

namespace Pelorin
{
PcArgs pcArgs;

namespace
{
// The decimal reading of the value's leading digits equals 1.
bool launcherValueReadsAsOne(const std::string& value)
{
    std::size_t at = 0;
    while (at < value.size() && std::isspace(static_cast<unsigned char>(value[at])))
        ++at;
    if (at < value.size() && value[at] == '+')
        ++at;
    while (at < value.size() && value[at] == '0')
        ++at;
    if (at >= value.size() || value[at] != '1')
        return false;
    ++at;
    return at >= value.size() || !std::isdigit(static_cast<unsigned char>(value[at]));
}

bool keyHoldsToken(std::string_view key)
{
    constexpr std::string_view word = "token";
    const auto found = std::search(key.begin(), key.end(), word.begin(), word.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return found != key.end();
}

bool endsLauncherKey(char c)
{
    return c == '&' || c == '?' || c == '"' || c == '=' || std::isspace(static_cast<unsigned char>(c));
}
}

std::string maskTokens(std::string_view text)
{
    std::string masked;
    masked.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        if (text[at] != '=')
            continue;
        std::size_t keyStart = at;
        while (keyStart > copied && !endsLauncherKey(text[keyStart - 1]))
            --keyStart;
        if (!keyHoldsToken(text.substr(keyStart, at - keyStart)))
            continue;
        const std::size_t valueEnd = std::min(text.find_first_of("&\"", at + 1), text.size());
        masked.append(text.substr(copied, at + 1 - copied));
        masked.append("***");
        copied = valueEnd;
        at = valueEnd == text.size() ? valueEnd : valueEnd - 1;
    }
    masked.append(text.substr(std::min(copied, text.size())));
    return masked;
}

bool splitQuery(std::string_view text, const char* const* keys, std::size_t count, char separator,
                std::string* values, std::size_t capacity)
{
    if (text.size() < count || keys == nullptr || count == 0 || capacity < count)
        return false;
    std::string_view rest = text;
    std::size_t filled = 0;
    std::string filledKeys(count, '\0');
    while (filled < count)
    {
        const std::size_t end = rest.find(separator);
        const std::string_view pair = rest.substr(0, end);
        const std::size_t equals = pair.find('=');
        const std::string_view key = pair.substr(0, equals);
        for (std::size_t i = 0; i < count; ++i)
        {
            if (filledKeys[i] == 0 && keys[i] != nullptr && key == keys[i])
            {
                values[i] = equals == std::string_view::npos ? std::string() : std::string(pair.substr(equals + 1));
                filledKeys[i] = 1;
                ++filled;
            }
        }
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return true;
}

void setPcStartParam(const std::string& text, PcArgs& args)
{
    writeShellLogLine("[INFO] setPcStartParam, pcArg=" + maskTokens(text));
    if (text.empty())
        return;
    std::string_view query = text;
    if (!query.empty() && query.front() == '"')
        query.remove_prefix(1);
    if (!query.empty() && query.back() == '"')
        query.remove_suffix(1);
    if (const std::size_t question = query.rfind('?'); question != std::string_view::npos)
        query.remove_prefix(question + 1);

    static const char* const keys[] = {"isVisitor", "gameType", "token",   "userId", "nickName", "lang",
                                       "targetId",  "testEnv",  "gameAttr", "isNilo", "preEnv"};
    constexpr std::size_t keyCount = sizeof(keys) / sizeof(keys[0]);
    constexpr std::size_t capacity = 20;
    std::string values[capacity];
    splitQuery(query, keys, keyCount, '&', values, capacity);

    args.isVisitor = values[0];
    args.gameType = values[1];
    args.token = values[2];
    args.userId = values[3];
    args.nickName = values[4];
    args.lang = values[5];
    args.targetId = values[6].empty() ? values[3] : values[6];
    args.testEnv = launcherValueReadsAsOne(values[7]);
    args.gameAttr = values[8];
    args.isNilo = launcherValueReadsAsOne(values[9]);
    args.preEnv = launcherValueReadsAsOne(values[10]);

    writeShellLogLine("[INFO] pcArgs.gameAttr=[" + args.gameAttr + "]");
}
}
