#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace QUADRON
{
// The tab-separated text of the scripts' tables: one line at a time, or a whole file of rows.
// Cells are separated by tabs; a cell that starts with a double quote runs to the next single
// double quote, and two double quotes inside it stand for one. Lines end with LF, CR or CR LF.
class TabText
{
public:
    using Row = std::vector<std::string>;

    // The cells of the line that starts at offset and the offset of the next line; false when
    // offset is at or past the end. A tab at the end of the text starts no further cell.
    static bool decodeLine(std::string_view text, std::size_t offset, Row& cells, std::size_t& next);

    // One line without a line end; a cell holding a tab, line break, double quote or comma is
    // quoted, its double quotes doubled.
    static std::string encodeLine(const Row& cells);

    // Every row up to the first empty line or the end. A quoted cell that the text ends inside
    // drops its row and ends the table; text after a closing quote other than a separator is
    // skipped to the end of its line.
    static std::vector<Row> parseTable(std::string_view text);
};
}
