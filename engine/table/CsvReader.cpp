// Tab-separated table: UTF-8 text, one row a line.
//
//   part        form                                       meaning
//   (BOM)       optional EF BB BF before the header        ignored
//   header      cells separated by one tab each            the column names, index 0, 1, 2, ...
//   rows        cells separated by one tab each            one value per column, in header order
//   line end    "\n" or "\r\n"; a carriage return anywhere else in a line is dropped
//
// Cells are taken as they stand: no quoting or escapes, so a quote is an ordinary character.
// k tabs give k + 1 cells; blanks at the ends of a line are trimmed, tabs never, so empty first
// and last cells keep their columns. Empty lines and rows with fewer cells than the header are
// skipped; extra cells are ignored.

#include "engine/table/CsvReader.h"

#include "engine/stream/DataStream.h"
#include "engine/util/StringUtil.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
constexpr char kSeparator = '\t';
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
}

bool CsvReader::Load(DataStream* stream)
{
    if (m_bLoaded)
        Reset();
    if (stream == nullptr)
        return false;
    m_bLoaded = true;
    if (!ReadLine(stream))
        return false;
    if (m_row[0].compare(0, sizeof(kUtf8Bom) - 1, kUtf8Bom) == 0)
        m_row[0].erase(0, sizeof(kUtf8Bom) - 1);
    for (std::size_t i = 0; i < m_row.size(); ++i)
        m_columns[m_row[i]] = static_cast<std::int32_t>(i);
    m_nHeaderCells = m_row.size();
    return true;
}

bool CsvReader::ReadLine(DataStream* stream)
{
    while (m_bLoaded && stream != nullptr && !stream->eof())
    {
        String line = stream->readLineString(false);
        // A carriage return is part of a line end; kept inside a cell it could never be written
        // back (CsvWriter refuses it), so none is kept anywhere.
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        StringUtil::Trim(line, true, true, " \n");
        if (line.empty())
            continue;
        m_strLine.assign(line.data(), line.size());

        std::vector<std::string> cells;
        splitLine(m_strLine, kSeparator, cells);
        if (cells.size() >= m_nHeaderCells)
        {
            m_row.swap(cells);
            return true;
        }
    }
    return false;
}

void CsvReader::Reset()
{
    m_row.clear();
    m_columns.clear();
    m_nHeaderCells = 0;
    m_bLoaded = false;
}

std::int32_t CsvReader::GetColumnIndex(const std::string& name) const
{
    const auto column = m_columns.find(name);
    return column != m_columns.end() ? column->second : -1;
}

const std::string* CsvReader::findCell(const std::string& name) const
{
    const std::int32_t index = GetColumnIndex(name);
    if (index < 0 || static_cast<std::size_t>(index) >= m_row.size())
        return nullptr;
    return &m_row[index];
}

bool CsvReader::GetString(const std::string& name, std::string& value) const
{
    const std::string* cell = findCell(name);
    if (cell == nullptr)
        return false;
    value = *cell;
    return true;
}

bool CsvReader::GetString(const std::string& name, String& value) const
{
    const std::string* cell = findCell(name);
    if (cell == nullptr)
        return false;
    value.assign(cell->data(), cell->size());
    return true;
}

template <typename T>
bool CsvReader::readNumber(const std::string& name, T& value)
{
    value = 0;
    const std::string* cell = findCell(name);
    if (cell == nullptr)
        return false;
    m_converter.clear();
    m_converter.str(*cell);
    T number = 0;
    if (m_converter >> number)
        value = number;
    return true;
}

bool CsvReader::GetInt(const std::string& name, std::int32_t& value)
{
    return readNumber(name, value);
}

bool CsvReader::GetFloat(const std::string& name, float& value)
{
    return readNumber(name, value);
}

bool CsvReader::GetBool(const std::string& name, bool& value)
{
    std::int32_t number = 0;
    const bool found = readNumber(name, number);
    value = number > 0;
    return found;
}

void CsvReader::splitLine(const std::string& line, char separator, std::vector<std::string>& cells)
{
    if (line.empty())
        return;
    std::size_t position = 0;
    for (std::size_t found; (found = line.find(separator, position)) != std::string::npos; position = found + 1)
        cells.emplace_back(line, position, found - position);
    const std::size_t zero = line.find('\0', position);
    cells.emplace_back(line, position, zero == std::string::npos ? std::string::npos : zero - position);
}
}
