/*
 * Feeds hand-packed NBT documents to the pull parser and to the chunk reader built on it. The Nbt
 * helper packs the bytes, and eventsOf runs the parser over them and lists what each next call
 * reports, to be compared with a written-out list. Each next moves on by one event, so the value
 * and skip tests depend on the number of calls made before them. The chunk tests send whole
 * documents through ChunkSerializer, which picks the NBT reader by the leading tag.
 */
#include "logic/chunk/ChunkNbtReader.h"
#include "logic/chunk/ChunkSerializer.h"
#include "logic/chunk/MapError.h"
#include "logic/chunk/NbtParser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace QUADRON
{
namespace
{
// An NBT writer of its own, packing big-endian by hand.
class Nbt
{
public:
    Nbt& u8(std::uint8_t value)
    {
        bytes.push_back(char(value));
        return *this;
    }
    Nbt& u16(std::uint16_t value) { return u8(std::uint8_t(value >> 8)).u8(std::uint8_t(value)); }
    Nbt& u32(std::uint32_t value) { return u16(std::uint16_t(value >> 16)).u16(std::uint16_t(value)); }
    // A type byte, the name's length in two bytes, then the name without a terminator. The payload
    // is left to the calls chained behind.
    Nbt& tag(std::uint8_t type, const std::string& name)
    {
        u8(type).u16(std::uint16_t(name.size()));
        bytes += name;
        return *this;
    }
    // Closes a compound. A list ends by its count and must not get this byte.
    Nbt& end() { return u8(0); }
    // The elements follow bare, with neither type nor name of their own, so a compound in a list
    // starts straight with its first field.
    Nbt& list(const std::string& name, std::uint8_t elementType, std::uint32_t count)
    {
        return tag(9, name).u8(elementType).u32(count);
    }

    std::string bytes;
};

struct Event
{
    int type;
    bool closing;
    // A copy, so the event stays valid when the parser moves on to the next name.
    std::string name;

    bool operator==(const Event&) const = default;
};

// Lets a failed comparison print the events in readable form.
std::ostream& operator<<(std::ostream& out, const Event& event)
{
    return out << "(" << event.type << (event.closing ? " close " : " ") << event.name << ")";
}

// Every event up to the end of the root compound.
std::vector<Event> eventsOf(const std::string& document)
{
    ChunkBuffer buffer = ChunkBuffer::fromString(document);
    ChunkReader reader(buffer);
    NbtParser parser(reader);
    std::vector<Event> events;
    // The depth is tested after the read, when the root has been opened; it is 0 again once the
    // root closes.
    do
    {
        parser.next();
        events.push_back({parser.type(), parser.isClosing(), parser.name()});
    } while (parser.depth() != 0);
    return events;
}

// The document is the whole blob. Its first bytes 0A 00, read low byte first, are the blob tag 10,
// and at the same time they open the root compound.
void readNbtChunk(const std::string& document, RawChunkClient& record)
{
    ChunkBuffer buffer = ChunkBuffer::fromString(document);
    ChunkReader reader(buffer);
    ChunkSerializer::readClientChunk(record, reader);
}

// One section in a root compound. The type and value of posY and the length of configID are
// parameters, so each refusal case can spoil one thing and keep the rest valid. The bytes 12 30
// give block 0 the id 0x123, the one block counted.
Nbt sectionDocument(std::uint8_t posYType, int posY, int configBytes)
{
    Nbt doc;
    doc.tag(10, "").list("section", 10, 1);
    doc.tag(7, "configID").u32(std::uint32_t(configBytes));
    for (int i = 0; i < configBytes; ++i)
        doc.u8(std::uint8_t(i == 0 ? 0x12 : i == 1 ? 0x30 : 0));
    doc.tag(2, "occupiedBlockCount").u16(1);
    doc.tag(posYType, "posY");
    if (posYType == 1)
        doc.u8(std::uint8_t(posY));
    else
        doc.u16(std::uint16_t(posY));
    // Has bit 31 set, which the chunk reader must mask off: 0x40000005 remains.
    doc.tag(3, "visibility").u32(0xC0000005);
    doc.end(); // the section
    doc.end(); // the root
    return doc;
}
}

// A closing event repeats the type of what it closes and has an empty name. Compounds, lists and
// arrays give an opening and a closing event, even with no elements, while a number or a string
// gives one. The elements of a byte array come as unnamed events of type 1.
TEST(NbtParser, EventsOfSmallDocuments)
{
    {
        SCOPED_TRACE("empty compound");
        Nbt doc;
        doc.tag(10, "root").tag(10, "inner").end().end();
        const std::vector<Event> expected{{10, false, "root"}, {10, false, "inner"}, {10, true, ""}, {10, true, ""}};
        EXPECT_EQ(eventsOf(doc.bytes), expected);
    }
    {
        SCOPED_TRACE("list of 0 compounds, then scalars");
        Nbt doc;
        doc.tag(10, "r").list("l", 10, 0).tag(1, "b").u8(0xFE).tag(8, "s").u16(2).u8('h').u8('i').end();
        const std::vector<Event> expected{{10, false, "r"}, {9, false, "l"}, {9, true, ""}, {1, false, "b"},
                                          {8, false, "s"},  {10, true, ""}};
        EXPECT_EQ(eventsOf(doc.bytes), expected);
    }
    {
        SCOPED_TRACE("list of two ints and a byte array");
        Nbt doc;
        doc.tag(10, "").list("l", 3, 2).u32(1).u32(2).tag(7, "a").u32(1).u8(9).end();
        const std::vector<Event> expected{{10, false, ""}, {9, false, "l"}, {3, false, ""}, {3, false, ""},
                                          {9, true, ""},   {7, false, "a"}, {1, false, ""}, {7, true, ""},
                                          {10, true, ""}};
        EXPECT_EQ(eventsOf(doc.bytes), expected);
    }
}

// The first next opens the root and the second lands on the long, whose high half comes first.
// 0x3FC00000 is 1.5 as a 32-bit IEEE float.
TEST(NbtParser, ValuesAreReadBigEndian)
{
    Nbt doc;
    doc.tag(10, "").tag(4, "l").u32(0x01020304).u32(0x05060708).tag(5, "f").u32(0x3FC00000).end();
    ChunkBuffer buffer = ChunkBuffer::fromString(doc.bytes);
    ChunkReader reader(buffer);
    NbtParser parser(reader);
    parser.next();
    parser.next();
    EXPECT_EQ(parser.longValue(), 0x0102030405060708);
    parser.next();
    EXPECT_FLOAT_EQ(parser.floatValue(), 1.5f);
}

// On an opened compound, skip runs to its closing event, so the next call reaches the sibling
// behind it. Before the first next there is nothing to skip, which is a logic_error. The inner
// lists have a type and a count but no name, so skip must follow their structure to find the end.
TEST(NbtParser, SkipConsumesNestedListsWhole)
{
    Nbt doc;
    doc.tag(10, "").tag(10, "deep").list("outer", 9, 2);
    doc.u8(10).u32(1).tag(1, "x").u8(1).end(); // a list of one compound
    doc.u8(3).u32(2).u32(7).u32(8);            // a list of two ints
    // An array of one long, its 8 bytes written as two halves.
    doc.tag(12, "longs").u32(1).u32(0).u32(0);
    doc.end();
    doc.tag(1, "after").u8(5).end();

    ChunkBuffer buffer = ChunkBuffer::fromString(doc.bytes);
    ChunkReader reader(buffer);
    NbtParser parser(reader);
    EXPECT_THROW(parser.skip(), std::logic_error);
    parser.next();
    parser.next();
    ASSERT_STREQ(parser.name(), "deep");
    parser.skip();
    EXPECT_EQ(parser.type(), NbtParser::Compound);
    EXPECT_TRUE(parser.isClosing());
    parser.next();
    EXPECT_STREQ(parser.name(), "after");
    EXPECT_EQ(parser.byteValue(), 5);
}

// A name of 256 bytes passes and one of 257 is refused with its own message. The last document has
// 6 of the long's 8 bytes, so there the error is that of reading past the end.
TEST(NbtParser, NameLengthLimitAndCutDocuments)
{
    {
        Nbt doc;
        doc.tag(10, std::string(256, 'n')).end();
        EXPECT_EQ(eventsOf(doc.bytes).size(), 2u);
    }
    {
        Nbt doc;
        doc.tag(10, std::string(257, 'n')).end();
        try
        {
            eventsOf(doc.bytes);
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), "tag name is too long");
        }
    }
    {
        Nbt doc;
        doc.tag(10, "").tag(4, "long").u32(1).u16(2);
        EXPECT_THROW(eventsOf(doc.bytes), MapInvalidFormat);
    }
}

TEST(ChunkNbtReader, ReadsSectionsOfATag10Chunk)
{
    Nbt doc = sectionDocument(1, 4, 6144);
    RawChunkClient record;
    readNbtChunk(doc.bytes, record);
    ASSERT_TRUE(record.sections[4]);
    EXPECT_EQ(record.sections[4]->count, 1);
    EXPECT_EQ(record.sections[4]->getId(0), 0x123);
    ASSERT_TRUE(record.clientData);
    EXPECT_EQ(record.clientData->visibility[4], 0x40000005u);
    // Section 3 is not in the document, and its word comes out with all 31 lower bits set.
    EXPECT_EQ(record.clientData->visibility[3], 0x7FFFFFFFu);
}

TEST(ChunkNbtReader, RefusesWrongTypesAndOutOfRangeSections)
{
    {
        // Only reachable below the blob tag, whose bytes 0A 00 always open a compound.
        SCOPED_TRACE("root is a list");
        Nbt doc;
        doc.list("", 10, 0);
        ChunkBuffer buffer = ChunkBuffer::fromString(doc.bytes);
        ChunkReader reader(buffer);
        ChunkSerializer::Sections sections;
        try
        {
            ChunkNbtReader::readSections(reader, sections, nullptr);
            ADD_FAILURE() << "no error";
        }
        catch (const IncorrectNbtTagType& error)
        {
            EXPECT_STREQ(error.what(), "Incorrect NBT tag type");
        }
    }
    struct Case
    {
        const char* what;
        Nbt doc;
        bool typeError;
    };
    // The -1 is written as the byte FF, which lies outside 0 to 15 whether taken as signed or not.
    // 6145 is one byte more than 4096 ids of 12 bits need.
    const Case cases[] = {
        {"posY is a short", sectionDocument(2, 4, 6144), true},
        {"posY above 15", sectionDocument(1, 16, 6144), false},
        {"posY below 0", sectionDocument(1, -1, 6144), false},
        {"configID longer than a section", sectionDocument(1, 4, 6145), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RawChunkClient record;
        // A wrong type and a wrong value have different exceptions, so a short is refused for its
        // type although its value 4 would be in range.
        if (c.typeError)
        {
            EXPECT_THROW(readNbtChunk(c.doc.bytes, record), IncorrectNbtTagType);
        }
        else
        {
            EXPECT_THROW(readNbtChunk(c.doc.bytes, record), MapInvalidFormat);
        }
    }
}
}
