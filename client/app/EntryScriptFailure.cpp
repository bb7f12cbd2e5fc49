#include "client/app/EntryScriptFailure.h"

#include <string_view>

namespace GameClient
{
namespace
{
// What the traceback handler appends to a run error.
constexpr std::string_view kTracebackStart = "\nstack traceback:";

// Lua names the chunk "@<path>" by the path, or by its tail after "..." when the path is long.
bool namesFile(std::string_view path, std::string_view name)
{
    if (name == path || (name.size() == path.size() + 1 && name.front() == '@' && name.substr(1) == path))
        return true;
    return name.size() > 3 && name.starts_with("...") && path.ends_with(name.substr(3));
}

// The message with the whole path in place of the file's name it begins with (before a ':');
// empty when it begins with no name of the file.
ZEPH::String withWholePath(std::string_view path, std::string_view message)
{
    for (std::size_t colon = message.find(':'); colon != std::string_view::npos; colon = message.find(':', colon + 1))
    {
        if (namesFile(path, message.substr(0, colon)))
        {
            const std::string_view rest = message.substr(colon);
            return ZEPH::String(path.data(), path.size()) + ZEPH::String(rest.data(), rest.size());
        }
    }
    return ZEPH::String();
}
}

ZEPH::String describeEntryScriptFailure(const ZEPH::String& path, bool compileError, const ZEPH::String& error)
{
    const ZEPH::String start = "the game's entry script ";
    if (error.empty())
        return start + path + " is missing or empty";
    std::string_view message(error.data(), error.size());
    if (const std::size_t traceback = message.find(kTracebackStart); traceback != std::string_view::npos)
        message = message.substr(0, traceback);
    const char* what = compileError ? "does not compile" : "stopped on an error";
    const ZEPH::String placed = withWholePath(std::string_view(path.data(), path.size()), message);
    if (!placed.empty())
        return start + what + ": " + placed;
    return start + path + " " + what + ": " + ZEPH::String(message.data(), message.size());
}
}
