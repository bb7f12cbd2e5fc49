/*
 * Keeps a list of functions that can supply the text for an exception before its own what() is
 * used.
 */
#include "engine/script/CallWrapper.h"

#include <algorithm>
#include <vector>

namespace LUA_REGISTER
{
namespace
{
std::vector<ExceptionMessageRule>& exceptionMessageRules()
{
    static std::vector<ExceptionMessageRule> s_rules;
    return s_rules;
}
}

void addExceptionMessageRule(ExceptionMessageRule rule)
{
    auto& rules = exceptionMessageRules();
    if (rule != nullptr && std::find(rules.begin(), rules.end(), rule) == rules.end())
        rules.push_back(rule);
}

const char* scriptExceptionMessage(const std::exception& exception)
{
    // Rules are asked in the order they were added, and the first non-null text wins, so an
    // earlier rule hides later ones.
    for (ExceptionMessageRule rule : exceptionMessageRules())
    {
        if (const char* message = rule(exception))
            return message;
    }
    return exception.what();
}
}
