#pragma once

#include <cstddef>
#include <string_view>

namespace Platform
{
// Rewrites of a whole file that survive a crash or a power loss: afterwards the path holds
// either its old bytes or the new ones, never an empty or half-written file. Nothing here logs.
class DurableFile
{
public:
    // Writes the bytes to temporary (created or truncated), flushes them to the disk, renames
    // temporary over path and flushes path's folder, so that the rename itself is on the disk.
    // False on any failure: temporary is removed and path keeps what it held.
    static bool replace(std::string_view path, std::string_view temporary, const void* data, std::size_t size);

    // replace with the temporary file beside path, named path + ".tmp".
    static bool replace(std::string_view path, const void* data, std::size_t size);

    // The second half of replace, for a temporary the caller wrote and closed itself: flushes it
    // to the disk, renames it over path and flushes path's folder. False on any failure, the
    // temporary then removed.
    static bool commit(std::string_view temporary, std::string_view path);
};
}
