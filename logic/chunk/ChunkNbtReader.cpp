#include "logic/chunk/ChunkNbtReader.h"

#include "logic/chunk/MapError.h"
#include "logic/chunk/NbtParser.h"

#include <cstring>

namespace QUADRON
{
namespace
{
constexpr std::uint32_t kMissingVisibility = 0x40000000;

bool atCompoundEnd(const NbtParser& parser)
{
    return parser.type() == NbtParser::Compound && parser.isClosing();
}

void expectType(const NbtParser& parser, std::uint8_t type)
{
    if (parser.type() != type)
        throw IncorrectNbtTagType();
}

void readConfigIds(NbtParser& parser, SectionData& data)
{
    expectType(parser, NbtParser::ByteArray);
    const std::int32_t count = parser.elementCount();
    if (count > SectionData::kIdBytes)
        throw MapInvalidFormat();
    for (std::int32_t i = 0; i < count; ++i)
    {
        parser.next();
        data.ids[i] = static_cast<std::uint8_t>(parser.byteValue());
    }
    parser.next(); // the array's end
}

// From the start event of one element of "section" up to its end event.
void readSection(NbtParser& parser, std::shared_ptr<SectionData> (&sections)[16], std::uint32_t* visibility)
{
    if (parser.type() != NbtParser::Compound || parser.isClosing())
        throw IncorrectNbtTagType();
    auto data = makeChunkPart<SectionData>();
    int posY = 0;
    std::uint32_t sectionVisibility = kMissingVisibility;
    for (parser.next(); !atCompoundEnd(parser); parser.next())
    {
        const char* name = parser.name();
        if (std::strcmp(name, "configID") == 0)
            readConfigIds(parser, *data);
        else if (std::strcmp(name, "occupiedBlockCount") == 0)
        {
            expectType(parser, NbtParser::Short);
            data->count = parser.shortValue();
        }
        else if (std::strcmp(name, "posY") == 0)
        {
            expectType(parser, NbtParser::Byte);
            posY = parser.byteValue();
            if (posY < 0 || posY > 15)
                throw MapInvalidFormat();
        }
        else if (std::strcmp(name, "visibility") == 0)
        {
            expectType(parser, NbtParser::Int);
            sectionVisibility = static_cast<std::uint32_t>(parser.intValue());
        }
        else if (parser.isContainerStart())
            parser.skip();
    }
    if (data->count == 0)
        return;
    sections[posY] = std::move(data);
    if (visibility)
        visibility[posY] = sectionVisibility & 0x7FFFFFFF;
}
}

void ChunkNbtReader::readSections(ChunkReader& reader, std::shared_ptr<SectionData> (&sections)[16],
                                  std::uint32_t* visibility)
{
    reader.rewind();
    NbtParser parser(reader);
    parser.next();
    if (parser.type() != NbtParser::Compound || parser.isClosing())
        throw IncorrectNbtTagType();
    for (parser.next(); !atCompoundEnd(parser); parser.next())
    {
        if (std::strcmp(parser.name(), "section") == 0)
        {
            if (parser.type() != NbtParser::List || parser.isClosing() || parser.elementType() != NbtParser::Compound)
                throw IncorrectNbtTagType();
            for (parser.next(); !(parser.type() == NbtParser::List && parser.isClosing()); parser.next())
                readSection(parser, sections, visibility);
        }
        else if (parser.isContainerStart())
            parser.skip();
    }
}
}
