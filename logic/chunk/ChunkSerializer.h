#pragma once

#include "logic/chunk/ChunkBuffer.h"
#include "logic/chunk/ChunkOutputBuffer.h"
#include "logic/chunk/RawChunkClient.h"
#include "logic/chunk/SectionData.h"

#include <memory>

namespace QUADRON
{
// Readers and writers of the chunk blob, the one byte string every map storage keeps for a
// chunk column. All numbers little-endian, fields back to back:
//
//   u16 tag: 1, 2 or 3 (10 is an NBT document, see ChunkNbtReader)
//   section list, 16 times from the bottom: i16 header (0 = empty; else the block count's low
//       16 bits), then when not 0 the 6144 packed id bytes
//   16 x u32 section visibility words                      (client side; tags 1, 2 and 3)
//   u32 N, N x (u16 y << 8 | x << 4 | z, 4 x u16 values)   update records (tag 3 only)
//   512 bytes column table                                 (tag 3 only)
//   4 x 16 light sections: block light 1, 2, 3, sky light; each an i16 header (0 = absent),
//       then when not 0 2048 nibble bytes                  (tag 3 only)
//
// Readers throw MapInvalidFormat for data that ends early and IncorrectNbtTagType for NBT
// members of the wrong type; what they had replaced in the record before stays replaced. An
// unknown tag reads as no data and leaves the record untouched. Writers write tag 3.
class ChunkSerializer
{
public:
    using Sections = std::shared_ptr<SectionData>[16];

    static void readSections(Sections& sections, ChunkReader& reader);
    static void writeSections(const Sections& sections, ChunkOutputBuffer& buffer);

    static void readClientChunk(RawChunkClient& record, ChunkReader& reader);
    static void writeClientChunk(const RawChunkClient& record, ChunkOutputBuffer& buffer);
};
}
