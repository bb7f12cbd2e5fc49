#pragma once

// Fixtures of the map package tests: zips written by Python's zipfile (so the packages are
// judged by a tool of their own, not by our writer) and checksum lists of given files.

#include "engine/checksum/MD5.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace MapPackageTest
{
// An entry name and its content; no content makes a folder entry.
using Entry = std::pair<std::string, std::optional<std::string>>;

inline std::string md5Hex(const std::string& content)
{
    ZEPH::MD5 md5(content.data(), content.size());
    const ZEPH::String text = md5.hexdigest();
    return std::string(text.data(), text.size());
}

// A list in md5sum's binary form naming the files.
inline std::string checksumList(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::string list;
    for (const auto& [name, content] : files)
        list += md5Hex(content) + " *" + name + "\n";
    return list;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios_base::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios_base::binary) << content;
}

// Writes the zip with Python's zipfile: entries in order, deflated, names exactly as given (no
// folder entries beyond those listed). The contents travel as files beside the zip.
inline bool writeZip(const std::string& path, const std::vector<Entry>& entries)
{
    std::string arguments;
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const std::string part = path + ".part" + std::to_string(i);
        if (entries[i].second)
            writeFile(part, *entries[i].second);
        parts.push_back(part);
        arguments += " '" + entries[i].first + "' " + (entries[i].second ? "'" + part + "'" : std::string("-"));
    }
    const std::string program =
        "import sys, zipfile\n"
        "a = sys.argv[2:]\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for name, part in zip(a[0::2], a[1::2]):\n"
        "        info = zipfile.ZipInfo(name)\n"
        "        info.compress_type = zipfile.ZIP_DEFLATED\n"
        "        z.writestr(info, b'' if part == '-' else open(part, 'rb').read())\n";
    const std::string script = path + ".py";
    writeFile(script, program);
    const bool written = std::system(("python3 '" + script + "' '" + path + "'" + arguments).c_str()) == 0;
    std::remove(script.c_str());
    for (const std::string& part : parts)
        std::remove(part.c_str());
    return written;
}

// A package of the files and a checksum list naming them all.
inline bool writePackage(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<Entry> entries;
    for (const auto& [name, content] : files)
        entries.emplace_back(name, content);
    entries.emplace_back("checksums.md5", checksumList(files));
    return writeZip(path, entries);
}
}
