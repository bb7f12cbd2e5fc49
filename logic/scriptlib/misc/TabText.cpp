/*
 * Converts between tab-separated text and rows of cells. decodeLine walks a text line by line
 * through the offset it hands back, parseTable reads a whole table at once, and both share
 * readQuoted for quoted cells. They treat odd input differently: decodeLine keeps what it can,
 * while parseTable drops or cuts it.
 */
#include "logic/scriptlib/misc/TabText.h"

namespace QUADRON
{
namespace
{
// Reads a quoted part whose opening quote is at pos; pos ends just past the closing quote, or
// at the end of the text. False when the text ended inside the quotes.
bool readQuoted(std::string_view text, std::size_t& pos, std::string& cell)
{
    ++pos;
    while (pos < text.size())
    {
        const char c = text[pos];
        if (c != '"')
        {
            cell += c;
            ++pos;
            continue;
        }
        // A doubled quote is data: the source "x""y" with its outer quotes yields x"y. The bound
        // test makes a quote at the very end of the text a closing one.
        if (pos + 1 < text.size() && text[pos + 1] == '"')
        {
            cell += '"';
            pos += 2;
            continue;
        }
        ++pos;
        return true;
    }
    return false;
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Steps over a line end at pos (CR LF counts as one).
void skipLineEnd(std::string_view text, std::size_t& pos)
{
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')
        ++pos;
    ++pos;
}
}

// An empty line gives true with one empty cell. When the result is false, next is left as it was.
bool TabText::decodeLine(std::string_view text, std::size_t offset, Row& cells, std::size_t& next)
{
    cells.clear();
    if (offset >= text.size())
        return false;
    std::size_t pos = offset;
    // pos is inside the text at the start of every round, since the loop ends once it reaches the
    // end; text[pos] relies on this.
    for (;;)
    {
        std::string cell;
        bool lineEnded = false;
        // The result is ignored, so a cell with no closing quote is kept up to the end of the
        // text. Characters after a closing quote are appended by the loop below: "a"b reads as ab.
        if (text[pos] == '"')
            readQuoted(text, pos, cell);
        while (pos < text.size())
        {
            const char c = text[pos];
            if (c == '\t')
            {
                ++pos;
                break;
            }
            if (isLineEnd(c))
            {
                skipLineEnd(text, pos);
                lineEnded = true;
                break;
            }
            cell += c;
            ++pos;
        }
        cells.push_back(std::move(cell));
        if (lineEnded || pos >= text.size())
            break;
    }
    next = pos;
    return true;
}

std::string TabText::encodeLine(const Row& cells)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        if (i != 0)
            line += '\t';
        const std::string& cell = cells[i];
        // The comma separates nothing here, yet it too causes quoting. A cell a"b is written as
        // "a""b".
        if (cell.find_first_of("\t\n\r\",") == std::string::npos)
        {
            line += cell;
            continue;
        }
        line += '"';
        for (const char c : cell)
        {
            if (c == '"')
                line += '"';
            line += c;
        }
        line += '"';
    }
    return line;
}

std::vector<TabText::Row> TabText::parseTable(std::string_view text)
{
    std::vector<Row> rows;
    std::size_t pos = 0;
    while (pos < text.size() && !isLineEnd(text[pos]))
    {
        Row row;
        for (;;)
        {
            std::string cell;
            if (text[pos] == '"')
            {
                if (!readQuoted(text, pos, cell))
                    return rows;
            }
            else
            {
                // A quote that is not the first character of its cell is ordinary data here.
                while (pos < text.size() && text[pos] != '\t' && !isLineEnd(text[pos]))
                    cell += text[pos++];
            }
            row.push_back(std::move(cell));
            if (pos >= text.size())
                break;
            const char c = text[pos];
            if (c == '\t')
            {
                ++pos;
                if (pos < text.size())
                    continue;
                // The text ended right after a tab, which here still means one more, empty cell:
                // "a" and a tab give two cells, where decodeLine gives one.
                row.emplace_back();
                break;
            }
            if (!isLineEnd(c))
            {
                // Reached only after a closing quote followed by other text. The rest of the line
                // goes, including any further cells on it.
                while (pos < text.size() && !isLineEnd(text[pos]))
                    ++pos;
                if (pos >= text.size())
                    break;
            }
            skipLineEnd(text, pos);
            break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}
}
