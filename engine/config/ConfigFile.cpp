/*
 * Parses sectioned key-value text into a vector of named multimaps. Loading by file name wraps the
 * text in a memory stream and hands it to the stream overload, which sends each setting to the
 * section opened last. findOrAddSection merges headers of the same name and keeps m_nCapacity in
 * step with the vector's reservation.
 */
#include "engine/config/ConfigFile.h"

#include "engine/resource/FileResourceManager.h"
#include "engine/stream/MemoryDataStream.h"
#include "engine/util/StringUtil.h"

namespace ZEPH
{
namespace
{
const char* const kTrimmed = " \t\r\n";

bool isComment(const String& line)
{
    // Reads the first character unchecked, so the caller rules out empty lines first.
    return line[0] == '#' || line[0] == '@';
}

bool isSectionHeader(const String& line)
{
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

void removeByteOrderMark(String& line)
{
    if (line.size() > 2 && static_cast<unsigned char>(line[0]) == 0xEF && static_cast<unsigned char>(line[1]) == 0xBB &&
        static_cast<unsigned char>(line[2]) == 0xBF)
        line.erase(0, 3);
}
}

ConfigFile::ConfigFile()
{
    m_nCapacity = InitialCapacity;
    m_sections.reserve(static_cast<std::size_t>(m_nCapacity));
}

ConfigFile::~ConfigFile() = default;

void ConfigFile::clear()
{
    m_sections.clear();
    m_sections.shrink_to_fit();
    m_nCapacity = 0;
}

void ConfigFile::load(const String& fileName, const String& separators, bool trim)
{
    String text;
    if (FileResourceManager* manager = FileResourceManager::Instance())
        text = manager->OpenResourceAsStrInMedia(fileName);
    MemoryDataStream stream(text.data(), text.size(), false, true);
    load(stream, separators, trim);
}

void ConfigFile::load(DataStream& stream, const String& separators, bool trim)
{
    m_sections.clear();
    // After clear the count is 0, and doubling 0 in findOrAddSection would leave it at 0.
    if (m_nCapacity == 0)
    {
        m_nCapacity = InitialCapacity;
        m_sections.reserve(static_cast<std::size_t>(m_nCapacity));
    }
    // Points into m_sections, which may move when it grows; each header therefore takes a fresh
    // pointer from findOrAddSection.
    Section* current = &findOrAddSection(String());
    bool firstLine = true;
    while (!stream.eof())
    {
        String line = stream.readLineString(true);
        if (firstLine)
        {
            removeByteOrderMark(line);
            firstLine = false;
        }
        if (line.empty() || isComment(line))
            continue;
        if (isSectionHeader(line))
        {
            // "[]" yields the empty name and so returns to the section of the lines before any
            // header.
            current = &findOrAddSection(line.substr(1, line.size() - 2));
            continue;
        }
        String key;
        String value;
        if (parseSetting(line, separators, trim, key, value))
            current->settings->emplace(std::move(key), std::move(value));
    }
}

ConfigFile::Section& ConfigFile::findOrAddSection(const String& name)
{
    for (Section& section : m_sections)
    {
        if (section.name == name)
            return section;
    }
    if (static_cast<std::int64_t>(m_sections.size()) == m_nCapacity)
    {
        m_nCapacity *= 2;
        m_sections.reserve(static_cast<std::size_t>(m_nCapacity));
    }
    m_sections.push_back(Section{name, std::make_unique<Settings>()});
    return m_sections.back();
}

bool ConfigFile::parseSetting(const String& line, const String& separators, bool trim, String& key, String& value)
{
    const std::size_t keyEnd = line.find_first_of(separators);
    if (keyEnd == String::npos)
        return false;
    key = line.substr(0, keyEnd);
    // Only the first run of separators is skipped: with the default set, "a:=b=c" gives key "a"
    // and value "b=c", while "a=" gives an empty value.
    const std::size_t valueStart = line.find_first_not_of(separators, keyEnd);
    value = valueStart == String::npos ? String() : line.substr(valueStart);
    if (trim)
    {
        StringUtil::Trim(key, true, true, kTrimmed);
        StringUtil::Trim(value, true, true, kTrimmed);
    }
    return true;
}
}
