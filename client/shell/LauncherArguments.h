#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Pelorin
{
// The launcher's arguments, from the query text it passes with --pc.
struct PcArgs
{
    std::string isVisitor;
    std::string gameType;
    std::string token;
    std::string userId;
    std::string nickName;
    std::string lang;
    std::string targetId; // the userId when the launcher gives none
    bool testEnv = false;
    bool preEnv = false;
    std::string gameAttr;
    bool isNilo = false;
};

// The launcher's arguments of this process, read by the analytics and crash-report start and
// by the start flow.
extern PcArgs pcArgs;

// Decodes the launcher text: surrounding double quotes dropped, the query after its last '?'
// (the whole text without one), its '&'-separated pairs matched to the eleven keys. A switch
// is set when its value reads as the integer 1 ("1", "01"; not "true").
void setPcStartParam(const std::string& text, PcArgs& args);

// Reads the separator-separated key=value pairs of text into the slots of the keys that match
// a pair's key exactly; a pair without '=' has the empty value, the first pair of a key wins
// and a key without a pair leaves its slot as it was. False, with nothing changed, when the
// text is shorter than count characters, there are no keys or capacity is below count.
bool splitQuery(std::string_view text, const char* const* keys, std::size_t count, char separator,
                std::string* values, std::size_t capacity);

// The text with the value of every key=value pair whose key holds "token" (any case) written
// as "***"; the value runs to the next '&', double quote or the end.
std::string maskTokens(std::string_view text);
}
