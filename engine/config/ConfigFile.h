#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ZEPH
{
class DataStream;

// A text file of "[section]" headers and key-value lines, read whole into memory. The resource
// configuration is one: every section a resource group, every line an archive type and a
// location.
//
// Grammar, one trimmed line at a time:
//   - a leading UTF-8 byte-order mark on the first line is dropped;
//   - empty lines and lines starting with '#' or '@' are skipped;
//   - "[name]" opens (or continues) a section; lines before any header belong to the section
//     with the empty name;
//   - otherwise the key runs up to the first separator character and the value starts after
//     the run of separators that follows it; a line without a separator is skipped.
class ConfigFile
{
public:
    // Equal keys keep their file order; different keys are ordered by key.
    using Settings = std::multimap<String, String, std::less<String>, SA<std::pair<const String, String>>>;

    struct Section
    {
        String name;
        std::unique_ptr<Settings> settings;
    };
    using Sections = std::vector<Section, SA<Section>>;

    static constexpr std::int64_t InitialCapacity = 16;

    ConfigFile();
    virtual ~ConfigFile();
    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    // Reads the file through the file resource manager; a missing file reads as an empty text
    // and leaves the one empty section.
    void load(const String& fileName, const String& separators = "\t:=", bool trim = true);
    // Parses the stream from its current position, replacing any previous content.
    void load(DataStream& stream, const String& separators = "\t:=", bool trim = true);
    void clear();

    // The sections in file order of first appearance.
    const Sections& getSections() const { return m_sections; }
    std::int64_t getSectionCount() const { return static_cast<std::int64_t>(m_sections.size()); }
    // Records the section array holds room for; doubles when full.
    std::int64_t getCapacity() const { return m_nCapacity; }

private:
    Section& findOrAddSection(const String& name);
    static bool parseSetting(const String& line, const String& separators, bool trim, String& key, String& value);

    Sections m_sections;
    std::int64_t m_nCapacity = 0;
};
}
