/*
 * Walks the text once, building the current argument piece by piece and storing it at a blank
 * outside quotes or at the end.
 */
#include "platform/process/CommandLine.h"

namespace Platform
{
std::vector<std::string> CommandLine::split(std::string_view parameters)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    std::size_t i = 0;
    while (i < parameters.size())
    {
        const char c = parameters[i];
        if ((c == ' ' || c == '\t') && !quoted)
        {
            if (inArgument)
                arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        // Set by quotes too, so an empty pair "" yields an empty argument while a run of blanks
        // yields none.
        inArgument = true;
        if (c == '\\')
        {
            std::size_t backslashes = 0;
            while (i < parameters.size() && parameters[i] == '\\')
            {
                ++backslashes;
                ++i;
            }
            if (i < parameters.size() && parameters[i] == '"')
            {
                // Two backslashes before a quote add one and leave i on the quote, which the next
                // round takes as grouping: a\\"b c" becomes the single argument a\b c. With an odd
                // count the quote is added and stepped over here.
                current.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1)
                {
                    current += '"';
                    ++i;
                }
            }
            else
            {
                current.append(backslashes, '\\');
            }
            continue;
        }
        if (c == '"')
        {
            // Inside a group, a doubled quote is one literal quote.
            if (quoted && i + 1 < parameters.size() && parameters[i + 1] == '"')
            {
                current += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // The last argument may have no blank after it; a group left open also ends here.
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}
}
