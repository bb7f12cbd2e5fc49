#pragma once

#include "logic/chunk/ChunkBuffer.h"
#include "logic/chunk/SectionData.h"

#include <cstdint>
#include <memory>

namespace QUADRON
{
// The oldest chunk blob (tag 10): the whole blob is an NBT document whose root compound holds a
// list "section" of compounds, one per present section:
//   "configID" byte array: up to 6144 packed id bytes     "occupiedBlockCount" short: block count
//   "posY" byte: section index 0..15                      "visibility" int: visibility word
// Other members anywhere are skipped. A section with block count 0 is dropped.
class ChunkNbtReader
{
public:
    // Fills sections from the document at the start of the reader's buffer; when visibility is
    // given, also the visibility word of every section read. Throws IncorrectNbtTagType for a
    // root or member of the wrong type, MapInvalidFormat for data cut short, a posY outside
    // 0..15 or a "configID" longer than a section.
    static void readSections(ChunkReader& reader, std::shared_ptr<SectionData> (&sections)[16],
                             std::uint32_t* visibility);
};
}
