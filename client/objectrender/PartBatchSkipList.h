#pragma once

#include "engine/debug/Fnv1aHash.h"
#include "engine/memory/String.h"

#include <unordered_map>

namespace QUADRON
{
// The game's list of mesh-name fragments kept out of the static batch, "skipMeshPartBatch.csv"
// in the game folder:
//
//   plain text, taken up to its first zero byte; lines separated by '\n', a trailing '\r'
//   removed; empty lines and lines starting with '#' are ignored; every other line is one
//   fragment, whole (there are no columns).
//
// Read once for the whole process, by whichever thread asks first.
class PartBatchSkipList
{
public:
    using Fragments = std::unordered_map<ZEPH::String, bool, ZEPH::Fnv1aHash, std::equal_to<>>;

    // The fragments of a file's text.
    static Fragments parse(const ZEPH::String& text);
    // Whether a fragment of the process's list occurs anywhere in the name (case-sensitive).
    // The first call reads the file; a missing file leaves the list empty for good.
    static bool excludes(const ZEPH::String& meshName);
    // Reads the file when no call has yet; later calls wait for the first and return.
    static void load();
    // Drops the list read, so that the next call reads the current game folder's file. For tests,
    // which change the game folder that a process otherwise keeps; never while anything batches.
    static void forget();

    static constexpr const char* FileName = "skipMeshPartBatch.csv";

private:
    static Fragments& fragments();
};
}
