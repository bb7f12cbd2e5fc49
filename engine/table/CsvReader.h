#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ZEPH
{
class DataStream;

// Reads a tab-separated table ("sound.csv", "UrlConfig.csv"): the first line names the columns,
// then rows are read one at a time and their cells looked up by column name. The text format is
// described in CsvReader.cpp.
class CsvReader
{
public:
    CsvReader() = default;
    virtual ~CsvReader() = default;

    // Reads the header; false for a null stream or a table without a line.
    bool Load(DataStream* stream);
    // Moves to the next row that has a cell for every column; false at the end of the stream.
    bool ReadLine(DataStream* stream);
    void Reset();

    std::int32_t GetColumnIndex(const std::string& name) const;
    // False, the output unchanged, when the column is missing.
    bool GetString(const std::string& name, std::string& value) const;
    bool GetString(const std::string& name, String& value) const;
    // The cell read as a number (0 when it is not one); false, and 0, when the column is missing.
    bool GetInt(const std::string& name, std::int32_t& value);
    bool GetFloat(const std::string& name, float& value);
    // True for an integer above 0.
    bool GetBool(const std::string& name, bool& value);

    // Appends the cells of line: k separators always give k + 1 cells, none for an empty line.
    static void splitLine(const std::string& line, char separator, std::vector<std::string>& cells);

private:
    const std::string* findCell(const std::string& name) const;
    template <typename T>
    bool readNumber(const std::string& name, T& value);

    std::map<std::string, std::int32_t> m_columns;
    std::vector<std::string> m_row;
    bool m_bLoaded = false;
    std::string m_strLine;
    std::istringstream m_converter;
    std::size_t m_nHeaderCells = 0;
};
}
