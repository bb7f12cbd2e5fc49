#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ZEPH
{
// Writes a tab-separated table in the form that CsvReader reads: a header line of column names,
// then one line per row; every line ends with "\r\n". The lines go to "<file>.tmp", which
// close (or the destructor) durably replaces the file with, so the old table stays whole until
// the new one is complete.
class CsvWriter
{
public:
    // Cell values by column name; missing columns are written empty, unknown names ignored.
    using Row = std::map<String, String, std::less<String>, SA<std::pair<const String, String>>>;

    CsvWriter(std::string fileName, std::vector<std::string> columns);
    ~CsvWriter();

    CsvWriter(const CsvWriter&) = delete;
    CsvWriter& operator=(const CsvWriter&) = delete;

    // Creates or truncates the temporary file and writes the header; false when either fails.
    bool open();
    // False, and nothing written, when a cell holds a tab or a line break (it would shift the
    // table's columns) or when the line could not be written.
    bool writeRow(const Row& row);
    // Puts the table in place; false (the old file kept) when it could not be written whole.
    bool close();

private:
    bool writeLine(std::string line);
    std::string temporaryPath() const;

    std::string m_strFileName;
    std::vector<std::string> m_columns;
    std::ofstream m_file;
};
}
