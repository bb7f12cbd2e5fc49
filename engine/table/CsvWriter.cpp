#include "engine/table/CsvWriter.h"

#include "engine/log/Log.h"
#include "platform/fs/DurableFile.h"

#include <cstdio>

namespace ZEPH
{
namespace
{
constexpr char kCellSeparator = '\t';

template <typename Text>
bool fitsInCell(const Text& text)
{
    return text.find_first_of("\t\r\n") == Text::npos;
}
}

CsvWriter::CsvWriter(std::string fileName, std::vector<std::string> columns)
    : m_strFileName(std::move(fileName)),
      m_columns(std::move(columns))
{
}

CsvWriter::~CsvWriter()
{
    close();
}

std::string CsvWriter::temporaryPath() const
{
    return m_strFileName + ".tmp";
}

bool CsvWriter::open()
{
    std::string header;
    for (std::size_t i = 0; i < m_columns.size(); ++i)
    {
        if (!fitsInCell(m_columns[i]))
        {
            ZEPH_LOG_ERROR("CsvWriter: column name \"%s\" of %s holds a tab or line break", m_columns[i].c_str(),
                           m_strFileName.c_str());
            return false;
        }
        if (i > 0)
            header += kCellSeparator;
        header += m_columns[i];
    }
    m_file.open(temporaryPath(), std::ios_base::out | std::ios_base::trunc);
    if (!m_file.is_open())
    {
        ZEPH_LOG_ERROR("CsvWriter: cannot create %s", m_strFileName.c_str());
        return false;
    }
    return writeLine(std::move(header));
}

bool CsvWriter::writeRow(const Row& row)
{
    std::string line;
    for (std::size_t i = 0; i < m_columns.size(); ++i)
    {
        if (i > 0)
            line += kCellSeparator;
        const auto cell = row.find(String(m_columns[i].data(), m_columns[i].size()));
        if (cell == row.end())
            continue;
        if (!fitsInCell(cell->second))
        {
            ZEPH_LOG_ERROR("CsvWriter: the cell of column \"%s\" in %s holds a tab or line break",
                           m_columns[i].c_str(), m_strFileName.c_str());
            return false;
        }
        line.append(cell->second.data(), cell->second.size());
    }
    return writeLine(std::move(line));
}

bool CsvWriter::writeLine(std::string line)
{
    if (!m_file.is_open())
    {
        ZEPH_LOG_ERROR("CsvWriter: %s is not open", m_strFileName.c_str());
        return false;
    }
    line += "\r\n";
    m_file.write(line.data(), static_cast<std::streamsize>(line.size()));
    m_file.flush();
    if (!m_file)
    {
        ZEPH_LOG_ERROR("CsvWriter: writing %s failed", m_strFileName.c_str());
        return false;
    }
    return true;
}

bool CsvWriter::close()
{
    if (!m_file.is_open())
        return true;
    m_file.close();
    if (m_file.fail())
    {
        std::remove(temporaryPath().c_str());
        ZEPH_LOG_ERROR("CsvWriter: writing %s failed", m_strFileName.c_str());
        return false;
    }
    if (!Platform::DurableFile::commit(temporaryPath(), m_strFileName))
    {
        ZEPH_LOG_ERROR("CsvWriter: %s could not be replaced", m_strFileName.c_str());
        return false;
    }
    return true;
}
}
