/*
 * Splits a name at each '&', replaces coded pieces by their text and joins the results without the
 * separators.
 */
#include "logic/world/EntityOriginalName.h"

namespace QUADRON
{
namespace
{
// "$[key]=text;" gives "text": from the second character after the first ']' to before the last.
std::string_view decodePiece(std::string_view piece)
{
    if (piece.empty() || piece.front() != '$')
        return piece;
    const std::size_t close = piece.find(']');
    if (close == std::string_view::npos)
        return piece;
    // Skips the ']' and the '=' after it: in "$[key]=Red;" the bracket is at 5, so three
    // characters from 7 give "Red". A piece too short to hold text yields nothing.
    const std::size_t begin = close + 2;
    const std::size_t end = piece.size() - 1;
    return begin < end ? piece.substr(begin, end - begin) : std::string_view();
}
}

ZEPH::String entityOriginalName(const ZEPH::String& name)
{
    if (name.find("&$[") == ZEPH::String::npos)
        return name;
    const std::string_view text(name.data(), name.size());
    ZEPH::String original;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t amp = text.find('&', start);
        // On the last piece npos serves as the length, meaning the rest of the text.
        const std::string_view piece = decodePiece(text.substr(start, amp == std::string_view::npos ? amp : amp - start));
        original.append(piece.data(), piece.size());
        if (amp == std::string_view::npos)
            return original;
        start = amp + 1;
    }
}
}
