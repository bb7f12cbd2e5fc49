/*
 * Reads the text of a scenario one line at a time into settings and an ordered list of steps.
 * parse() starts from a default scenario, cuts each line at its "#" and lets the first word choose
 * how the rest is read. Settings overwrite what an earlier line gave, while steps are appended in
 * the order of the text. number() and bits() convert the operands and report failure to parse(),
 * which stops at the first line it cannot read.
 */
#include "tests/support/gameserver/TestScenario.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace TestSupport
{
namespace
{
// from_chars skips no spaces and may stop early, so the end is compared too: "5x" fails at the x
// and "" fails at once. A minus sign fails for an unsigned T, which is how "clock -1" is refused.
template <typename T>
bool number(const std::string& text, T& value)
{
    const char* end = text.data() + text.size();
    const auto [last, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && last == end;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "[<bits>:] <hex bytes>", spaces anywhere between bytes; at least one bit.
bool bits(std::istringstream& line, std::vector<std::uint8_t>& bytes, std::uint32_t& bitCount)
{
    std::string rest, token;
    bool counted = false;
    bitCount = 0;
    while (line >> token)
    {
        // The count can only be the first word. A later word with a colon joins the digits, where
        // hexDigit() refuses it.
        if (!counted && rest.empty() && token.back() == ':')
        {
            if (!number(token.substr(0, token.size() - 1), bitCount))
                return false;
            counted = true;
            continue;
        }
        // Words are joined before they are paired, so "050E" and "05 0E" give the same two bytes.
        rest += token;
    }
    if (rest.empty() || rest.size() % 2 != 0)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < rest.size(); i += 2)
    {
        const int high = hexDigit(rest[i]);
        const int low = hexDigit(rest[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    const std::uint32_t available = static_cast<std::uint32_t>(bytes.size() * 8);
    if (!counted)
        bitCount = available;
    // The last bit must fall in the last byte: 17 bits need three bytes (17 + 8 > 24), while 3
    // bits with two bytes fail (3 + 8 <= 16). The upper limit is tested first, so the addition
    // cannot wrap for a huge count.
    return bitCount > 0 && bitCount <= available && bitCount + 8 > available;
}
}

bool TestScenario::parse(const std::string& text, TestScenario& scenario, std::string& error)
{
    // A scenario used before keeps no steps or settings from its earlier text.
    scenario = TestScenario{};
    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(lines, raw))
    {
        ++lineNumber;
        const std::size_t comment = raw.find('#');
        // Without a "#" the position is npos and substr takes the whole line. A line left blank is
        // skipped below but has already been counted.
        std::istringstream line(raw.substr(0, comment));
        std::string directive;
        if (!(line >> directive))
            continue;
        bool good = true;
        std::string word, extra;
        ScenarioStep step;
        if (directive == "login")
        {
            std::string show;
            LoginAnswer answer;
            if (line >> word && word == "none")
                scenario.login.reset();
            else if (number(word, answer.resultCode) && line >> show && (show == "0" || show == "1"))
            {
                answer.needShowLuaErrorMessage = show == "1";
                scenario.login = answer;
            }
            else
                good = false;
        }
        else if (directive == "clock")
            good = line >> word && number(word, scenario.clockStart);
        else if (directive == "start")
        {
            good = line >> word && (word == "connect" || word == "login");
            scenario.startAtConnect = word == "connect";
        }
        else if (directive == "packet" || directive == "raw")
        {
            step.kind = directive == "packet" ? ScenarioStep::Kind::Packet : ScenarioStep::Kind::Raw;
            good = bits(line, step.bytes, step.bitCount);
            // The step is appended even when its operands failed; parse() then returns false, so
            // the scenario is only meaningful after a true result.
            scenario.steps.push_back(step);
        }
        else if (directive == "wait")
        {
            step.kind = ScenarioStep::Kind::Wait;
            good = line >> word && number(word, step.milliseconds);
            scenario.steps.push_back(step);
        }
        else if (directive == "loss")
        {
            step.kind = ScenarioStep::Kind::Loss;
            good = line >> word && number(word, step.rate) && std::isfinite(step.rate) && step.rate >= 0.0 &&
                   step.rate <= 1.0;
            scenario.steps.push_back(step);
        }
        else if (directive == "game")
        {
            SharedGameRules rules;
            std::string players, map, x, y, z;
            // from_chars reads "nan" and "inf" as valid floats, hence the separate test that the
            // spawn point is finite.
            good = line >> players >> map >> x >> y >> z && number(players, rules.players) && rules.players > 0 &&
                   number(map, rules.mapId) && number(x, rules.spawnX) && number(y, rules.spawnY) &&
                   number(z, rules.spawnZ) && std::isfinite(rules.spawnX) && std::isfinite(rules.spawnY) &&
                   std::isfinite(rules.spawnZ);
            // The sixth operand is optional and leaves the default refusal when absent. Zero is
            // refused because it is the result code of an accepted login.
            if (good && line >> word)
                good = number(word, rules.refusal) && rules.refusal != 0;
            scenario.game = rules;
        }
        else if (directive == "flush" || directive == "close" || directive == "silent")
        {
            step.kind = directive == "flush"   ? ScenarioStep::Kind::Flush
                        : directive == "close" ? ScenarioStep::Kind::Close
                                               : ScenarioStep::Kind::Silent;
            scenario.steps.push_back(step);
        }
        else
            good = false;
        // One check for all directives: a word left over makes the line bad, as in "close now".
        if (good && line >> extra)
            good = false;
        if (!good)
        {
            error = "line " + std::to_string(lineNumber) + ": cannot read \"" + raw + "\"";
            return false;
        }
    }
    return true;
}
}
