/*
 * Builds the log configuration from "KEY=value" lines laid over dated defaults. parseFile starts
 * with makeDated and lets each recognised line overwrite one setting, so a missing file or key
 * leaves the default, and the later of two equal keys wins. Unknown keys are ignored.
 */
#include "engine/log/LogConfig.h"

#include "engine/util/StringUtil.h"
#include "platform/log/LocalTime.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace ZEPH
{
namespace
{
constexpr std::size_t MaxLineLength = 255;

String trimmedUpper(String text)
{
    StringUtil::Trim(text);
    StringUtil::UpperCase(text);
    return text;
}

void applyAppenders(LogConfig& config, const String& list)
{
    for (const String& item : StringUtil::Split(list, ",", 0, true))
    {
        const String name = trimmedUpper(item);
        if (name == "CONSOLE")
            config.console = true;
        else if (name == "VSCONSOLE")
            config.vsConsole = true;
        else if (name == "FILE")
            config.file = true;
    }
}

// Key and value arrive trimmed and in upper case, so "true" and "True" both count as TRUE, while
// any other value, such as "1", switches the option off. A file name is upper-cased as well.
void applySetting(LogConfig& config, const String& key, const String& value)
{
    if (key == "APPENDER")
        applyAppenders(config, value);
    else if (key == "LOGFILE")
    {
        // An empty value keeps the dated name.
        if (!value.empty())
            config.fileName = value;
    }
    else if (key == "LOGLEVEL")
        config.level = LogConfig::parseLevel(value);
    else if (key == "TIMESTAMP")
        config.timestamp = value == "TRUE";
    else if (key == "LOGAPPEND")
        config.append = value == "TRUE";
}
}

LogConfig LogConfig::parseFile(const String& path)
{
    LogConfig config = makeDated();
    std::ifstream file(path.c_str());
    if (!file)
        return config;

    std::string line;
    while (std::getline(file, line))
    {
        std::size_t length = line.size();
        if (length > 0 && line[length - 1] == '\r')
            --length;
        // The limit leaves out a trailing carriage return: 255 characters are accepted, 256 end
        // the reading.
        if (length > MaxLineLength)
            break; // an overlong line ends the file; what came before stays
        if (length == 0 || line[0] == '#')
            continue;
        // The first equals sign splits the line, so "LOGFILE=a=b" gives the value "A=B".
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        applySetting(config, trimmedUpper(String(line.data(), equals)),
                     trimmedUpper(String(line.data() + equals + 1, line.size() - equals - 1)));
    }
    return config;
}

LogLevel LogConfig::parseLevel(const String& name)
{
    // The comparison is exact, case included; a name that matches none gives Info.
    for (const LogLevel& level : {LogLevels::Debug, LogLevels::Info, LogLevels::Warning, LogLevels::Error,
                                  LogLevels::Fatal})
    {
        if (name == level.name)
            return level;
    }
    return LogLevels::Info;
}

LogConfig LogConfig::makeDated()
{
    const std::tm now = Platform::LocalTime::now();
    char name[64];
    // tm_mon counts from 0, hence the + 1: 5 March, 14:07:09 gives "ZephLog_0305_140709.txt". Two
    // starts within the same second get the same name.
    std::snprintf(name, sizeof(name), "ZephLog_%02d%02d_%02d%02d%02d.txt", now.tm_mon + 1, now.tm_mday, now.tm_hour,
                  now.tm_min, now.tm_sec);
    LogConfig config;
    config.fileName = name;
    config.console = true;
    config.vsConsole = true;
    config.file = true;
    return config;
}
}
