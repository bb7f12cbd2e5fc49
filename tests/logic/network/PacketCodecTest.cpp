/*
 * Checks the packet field codec in two tables: values that must encode to exact bits and read
 * back, and malformed inputs that must fail with a given text at a given read position. The first
 * test writes each row behind zero to seven lead bits, compares the stream with golden bytes at
 * offset zero, reads it back, and queues the same case for a reference script. That script runs
 * once after the loop, and its output is matched line by line in the order the cases were queued.
 * The second test builds a stream from hex bytes and checks the error and the bits consumed.
 */
#include "logic/network/PacketCatalogue.h"
#include "logic/network/PacketReader.h"
#include "logic/network/PacketWriter.h"
#include "tests/logic/network/PacketTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using RakNet::BitStream;
namespace PacketReader = QUADRON::PacketReader;
namespace PacketWriter = QUADRON::PacketWriter;

namespace
{
// One encoding case. The same fields are stated three ways, as script notation, as hex and as a
// write callback, so all of them must change together when a row is edited.
struct CodecRow
{
    std::string name;
    // The same fields in the reference script's notation.
    std::string reference;
    // At a byte boundary.
    std::string golden;
    // Length of the fields alone, without lead bits or the padding that fills the last byte, so it
    // need not be a multiple of 8: a bool followed by a one-byte integer is 9.
    RakNet::BitSize_t bits;
    std::function<void(BitStream*)> write;
    // Reads the row's fields and checks them against what was written.
    std::function<void(BitStream*)> readBack;
};

// Builds a row for a single field. Callers name T explicitly because the reader and writer names
// are shared by several integer widths: T picks the matching function and also fixes the type of a
// plain literal such as 128.
template <typename T>
CodecRow codecRow(std::string name, std::string reference, std::string golden, RakNet::BitSize_t bits, T value,
                  void (*write)(BitStream*, const T&), void (*read)(BitStream*, T&))
{
    // Both callbacks capture the value by copy, so the row stays usable after this call has
    // returned.
    return {std::move(name), std::move(reference), std::move(golden), bits,
            [value, write](BitStream* stream) { write(stream, value); },
            [value, read](BitStream* stream)
            {
                T back{};
                read(stream, back);
                // Compares exactly, floats included, so a float row needs a value that survives
                // the round trip bit for bit.
                EXPECT_EQ(back, value);
            }};
}

std::vector<CodecRow> codecRows()
{
    using QUADRON::PacketVector;
    using String = ZEPH::String;
    const std::uint64_t uint64Max = std::numeric_limits<std::uint64_t>::max();
    // Variable-length integers carry seven bits per byte, low group first, with the high bit set
    // while more follow: 300 is 2 * 128 + 44, giving 2C with the high bit set (AC), then 02.
    // Signed values are first folded so that small magnitudes stay short: -1 becomes 1, 64 becomes
    // 128 and int8 -128 becomes 255, hence FF 01. Strings and raw vectors start with such a count;
    // raw elements then take eight bytes each, low byte first, so two of them need 8 + 2 * 64 =
    // 136 bits.
    std::vector<CodecRow> rows = {
        codecRow<std::uint32_t>("uint32 0", "uint32:0", "00", 8, 0, &PacketWriter::writeVarUInt,
                                &PacketReader::readVarUInt),
        codecRow<std::uint8_t>("uint8 127", "uint8:127", "7F", 8, 127, &PacketWriter::writeVarUInt,
                               &PacketReader::readVarUInt),
        codecRow<std::uint16_t>("uint16 128", "uint16:128", "80 01", 16, 128, &PacketWriter::writeVarUInt,
                                &PacketReader::readVarUInt),
        codecRow<std::uint8_t>("uint8 203", "uint8:203", "CB 01", 16, 203, &PacketWriter::writeVarUInt,
                               &PacketReader::readVarUInt),
        codecRow<std::uint16_t>("uint16 300", "uint16:300", "AC 02", 16, 300, &PacketWriter::writeVarUInt,
                                &PacketReader::readVarUInt),
        codecRow<std::uint32_t>("uint32 max", "uint32:4294967295", "FF FF FF FF 0F", 40, 4294967295u,
                                &PacketWriter::writeVarUInt, &PacketReader::readVarUInt),
        codecRow<std::uint64_t>("uint64 max", "uint64:18446744073709551615", "FF FF FF FF FF FF FF FF FF 01", 80,
                                uint64Max, &PacketWriter::writeVarUInt, &PacketReader::readVarUInt),
        codecRow<std::int32_t>("int32 -1", "int32:-1", "01", 8, -1, &PacketWriter::writeVarInt,
                               &PacketReader::readVarInt),
        codecRow<std::int32_t>("int32 64", "int32:64", "80 01", 16, 64, &PacketWriter::writeVarInt,
                               &PacketReader::readVarInt),
        codecRow<std::int32_t>("int32 min", "int32:-2147483648", "FF FF FF FF 0F", 40,
                               std::numeric_limits<std::int32_t>::min(), &PacketWriter::writeVarInt,
                               &PacketReader::readVarInt),
        codecRow<std::int8_t>("int8 -128", "int8:-128", "FF 01", 16, -128, &PacketWriter::writeVarInt,
                              &PacketReader::readVarInt),
        codecRow<std::int64_t>("int64 min", "int64:-9223372036854775808", "FF FF FF FF FF FF FF FF FF 01", 80,
                               std::numeric_limits<std::int64_t>::min(), &PacketWriter::writeVarInt,
                               &PacketReader::readVarInt),
        codecRow<float>("float 1.0", "float32:1.0", "00 00 80 3F", 32, 1.0f, &PacketWriter::writeReal,
                        &PacketReader::readReal),
        codecRow<String>("string abc", "string:616263", "03 61 62 63", 32, String("abc"),
                         &PacketWriter::writeString, &PacketReader::readString),
        codecRow<String>("empty string", "string:-", "00", 8, String(), &PacketWriter::writeString,
                         &PacketReader::readString),
        codecRow<PacketVector<std::int64_t>>("raw vector {1}", "rawvec:1", "01 01 00 00 00 00 00 00 00", 72,
                                             PacketVector<std::int64_t>{1}, &PacketWriter::writeRawInt64Vector,
                                             &PacketReader::readRawInt64Vector),
        codecRow<PacketVector<std::int64_t>>("raw vector {-2, 2^40}", "rawvec:-2,1099511627776",
                                             "02 FE FF FF FF FF FF FF FF 00 00 00 00 00 01 00 00", 136,
                                             PacketVector<std::int64_t>{-2, std::int64_t{1} << 40},
                                             &PacketWriter::writeRawInt64Vector, &PacketReader::readRawInt64Vector),
    };
    // A bool takes one bit and nothing realigns the stream after it, so 5 is written across a byte
    // boundary: 1 followed by 00000101 gives 1000 0010 1, which is 82 80 once the last byte is
    // padded with zeros.
    rows.push_back({"true then uint8 5", "bool:1 uint8:5", "82 80", 9,
                    [](BitStream* stream)
                    {
                        PacketWriter::writeBool(stream, true);
                        PacketWriter::writeVarUInt(stream, std::uint8_t{5});
                    },
                    [](BitStream* stream)
                    {
                        // Starts as the opposite of the expected flag, so a reader that leaves it
                        // untouched is noticed.
                        bool flag = false;
                        std::uint8_t value = 0;
                        PacketReader::readBool(stream, flag);
                        PacketReader::readVarUInt(stream, value);
                        EXPECT_TRUE(flag);
                        EXPECT_EQ(value, 5);
                    }});
    // One bool bit plus seven 32-bit floats make 225 bits, stored in 29 bytes. The leading bit
    // moves every float right by one: 1.5 is 00 00 C0 3F when aligned and appears here as 00 00 60
    // 1F, with its last bit at the top of the next byte. The quaternion travels as w, x, y, z.
    rows.push_back({"false, a Vector3 and a Quaternion", "bool:0 float32:1.5 float32:-2 float32:0.25 float32:1 "
                                                         "float32:0 float32:-0.5 float32:3",
                    "00 00 60 1F 80 00 00 60 00 00 40 1F 00 00 40 1F 80 00 00 00 00 00 00 5F 80 00 20 20 00", 225,
                    [](BitStream* stream)
                    {
                        PacketWriter::writeBool(stream, false);
                        PacketWriter::writeVector3(stream, ZEPH::Vector3(1.5f, -2.0f, 0.25f));
                        PacketWriter::writeQuaternion(stream, ZEPH::Quaternion(1.0f, 0.0f, -0.5f, 3.0f));
                    },
                    [](BitStream* stream)
                    {
                        bool flag = true;
                        ZEPH::Vector3 vector;
                        ZEPH::Quaternion quaternion(0.0f, 0.0f, 0.0f, 0.0f);
                        PacketReader::readBool(stream, flag);
                        PacketReader::readVector3(stream, vector);
                        PacketReader::readQuaternion(stream, quaternion);
                        EXPECT_FALSE(flag);
                        EXPECT_EQ(vector.x, 1.5f);
                        EXPECT_EQ(vector.y, -2.0f);
                        EXPECT_EQ(vector.z, 0.25f);
                        EXPECT_EQ(quaternion.w, 1.0f);
                        EXPECT_EQ(quaternion.x, 0.0f);
                        EXPECT_EQ(quaternion.y, -0.5f);
                        EXPECT_EQ(quaternion.z, 3.0f);
                    }});
    return rows;
}

// The lead written before a row at a bit offset: alternating, so a shift in either direction shows.
std::string leadOf(unsigned int offset)
{
    // Offset 3 gives "101" and offset 0 an empty lead. The literal holds seven characters, just
    // enough for the largest offset used.
    return std::string("1011010").substr(0, offset);
}

// Writes one stream bit per character, so the next field starts at exactly that bit position.
void writeLead(BitStream& stream, const std::string& lead)
{
    for (char bit : lead)
        bit == '1' ? stream.Write1() : stream.Write0();
}

// Runs the reference script over all queued cases at once and returns what it printed. Input goes
// through a temporary file that is redirected to the script's standard input.
std::string referenceLines(const std::string& input)
{
    const std::string inputPath = testing::TempDir() + "field_codec_reference_input.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command opens it.
    std::ofstream(inputPath) << input;
    std::string output;
    // A non-fatal check is required here, since the fatal gtest assertions can't be used in a
    // function that returns a value. It also lets the temporary file be removed after a failed
    // run.
    EXPECT_TRUE(PacketTests::runCommand(std::string("/usr/bin/python3 ") + PELORIN_FIELD_CODEC_REFERENCE + " < '" +
                                            inputPath + "'",
                                        output))
        << output;
    std::remove(inputPath.c_str());
    return output;
}
}

TEST(PacketCodec, GoldenBytesAtEveryBitOffsetAgreeWithTheReferenceAndReadBack)
{
    std::string ignored;
    // Probes for the Python module up front, so a missing dependency ends the test with an install
    // hint instead of a long list of mismatches.
    if (!PacketTests::runCommand("/usr/bin/python3 -c 'import bitstring' 2>&1", ignored))
        GTEST_FAIL() << "python3-bitstring is not installed; scripts/install-deps.sh installs it";

    // The script input and our own results grow together, one line each per row and offset. Their
    // order is the only link between them, so a case must be added to both or to neither.
    std::ostringstream input;
    std::vector<std::string> ours;
    for (const CodecRow& row : codecRows())
    {
        SCOPED_TRACE(row.name);
        for (unsigned int offset = 0; offset < 8; ++offset)
        {
            SCOPED_TRACE(offset);
            const std::string lead = leadOf(offset);
            BitStream stream;
            writeLead(stream, lead);
            row.write(&stream);
            // The exact bit count shows that no alignment padding was inserted: 300 at offset 3
            // must end at bit 19.
            ASSERT_EQ(stream.GetNumberOfBitsUsed(), offset + row.bits);
            // Golden bytes describe the unshifted encoding only; the shifted ones are judged by
            // the reference.
            if (offset == 0)
            {
                EXPECT_EQ(PacketTests::hexOf(stream), row.golden);
            }
            // A dash stands for an empty lead, which keeps the first column present on every line.
            input << (lead.empty() ? "-" : lead) << ' ' << row.reference << '\n';
            ours.push_back(std::to_string(stream.GetNumberOfBitsUsed()) + ' ' +
                           PacketTests::hexOf(stream, ""));

            // Skips the lead, which the row's reader knows nothing about.
            stream.SetReadOffset(offset);
            row.readBack(&stream);
            // Reading must consume exactly what was written; leftover bits would displace whatever
            // field came next in a packet.
            EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
        }
    }

    std::istringstream reference(referenceLines(input.str()));
    std::string line;
    for (const std::string& expected : ours)
    {
        // Fatal, because once the output runs out there is nothing left to compare the remaining
        // cases with.
        ASSERT_TRUE(std::getline(reference, line)) << "the reference gave fewer lines";
        EXPECT_EQ(expected, line);
    }
}

namespace
{
// One decoding case, including inputs at the limit that must still be accepted.
struct FailureRow
{
    std::string name;
    // Hex bytes of the whole stream; an empty text stands for a stream with nothing to read.
    std::string bytes;
    std::function<void(BitStream*)> read;
    // Empty when the read succeeds.
    std::string failure;
    // Counted in bits. It pins how much is consumed before a read gives up: a cut variable-length
    // integer has used up the bytes it saw, while a float with too few bytes leaves the offset at
    // 0.
    RakNet::BitSize_t readOffsetAfter;
};

// Adapts a typed reader for rows where only the error and the final offset matter; the decoded
// value is discarded.
template <typename T>
std::function<void(BitStream*)> readInto(void (*read)(BitStream*, T&))
{
    return [read](BitStream* stream)
    {
        T value{};
        read(stream, value);
    };
}
}

TEST(PacketCodec, ShortOrOverlongInputFailsWithItsText)
{
    using QUADRON::PacketVector;
    // The byte limit of an integer follows from its width: uint8 needs at most two groups of seven
    // bits and uint32 at most five. A continuation bit in the last permitted byte is therefore an
    // overflow, reported without looking for another byte.
    const std::vector<FailureRow> rows = {
        {"uint8 with two continuation bytes", "80 80", readInto<std::uint8_t>(&PacketReader::readVarUInt),
         PacketReader::IntegerOverflow, 16},
        {"uint32 drops the surplus bits of its fifth byte", "FF FF FF FF 7F",
         [](BitStream* stream)
         {
             // Four bytes supply 28 bits, so only the low four of the fifth byte's seven fit. 7F
             // has no continuation bit, so the read ends normally and the upper three are dropped.
             std::uint32_t value = 0;
             PacketReader::readVarUInt32(value, stream);
             EXPECT_EQ(value, 4294967295u);
         },
         "", 40},
        {"uint32 with a sixth byte promised", "FF FF FF FF FF", readInto<std::uint32_t>(&PacketReader::readVarUInt),
         PacketReader::IntegerOverflow, 40},
        {"uint16 on an empty stream", "", readInto<std::uint16_t>(&PacketReader::readVarUInt),
         PacketReader::IntegerEndOfStream, 0},
        {"int64 on an empty stream", "", readInto<std::int64_t>(&PacketReader::readVarInt),
         PacketReader::IntegerEndOfStream, 0},
        {"uint64 cut after a continuation byte", "80", readInto<std::uint64_t>(&PacketReader::readVarUInt),
         PacketReader::IntegerEndOfStream, 8},
        {"float with three bytes", "00 00 80", readInto<float>(&PacketReader::readReal), PacketReader::RealEndOfStream,
         0},
        {"bool on an empty stream", "", readInto<bool>(&PacketReader::readBool), PacketReader::BoolEndOfStream, 0},
        {"string whose length says 3 with 2 bytes left", "03 61 62",
         readInto<ZEPH::String>(&PacketReader::readString), PacketReader::StringEndOfStream, 8},
        {"string of length 4294967295 with 3 bytes left", "FF FF FF FF 0F 61 62 63",
         [](BitStream* stream)
         {
             ZEPH::String value;
             // Remembered so the handler can show that the huge declared length was rejected
             // before the string reserved any memory for it.
             const std::size_t capacity = value.capacity();
             try
             {
                 PacketReader::readString(stream, value);
             }
             catch (const std::logic_error&)
             {
                 EXPECT_EQ(value.capacity(), capacity);
                 // Rethrown so that expectLogicError still receives the exception and can check
                 // its text.
                 throw;
             }
         },
         PacketReader::StringEndOfStream, 40},
        {"raw vector of 2^29 elements with 8 bytes left", "80 80 80 80 02 01 02 03 04 05 06 07 08",
         [](BitStream* stream)
         {
             // The count bytes 80 80 80 80 02 decode to 2 * 2^28 = 2^29. At eight bytes each that
             // is 2^32 bytes, which wraps to 0 in 32-bit arithmetic, so a length check done in
             // that width would accept it. The capacity must still be 0 afterwards.
             PacketVector<std::int64_t> value;
             try
             {
                 PacketReader::readRawInt64Vector(stream, value);
             }
             catch (const std::logic_error&)
             {
                 EXPECT_EQ(value.capacity(), 0u);
                 throw;
             }
         },
         PacketReader::Int64VectorEndOfStream, 40},
        {"record vector whose count says 1000, cut in its third element", "E8 07 02 04 06 01 03 05 07 02 08",
         [](BitStream* stream)
         {
             // Starts with five elements to show that old contents don't survive. E8 07 is 104 + 7
             // * 128 = 1000, but the bytes hold just two full records: 02 04 06 01 and 03 05 07
             // 02, whose first bytes unfold to x = 1 and x = -2. The third stops after two fields
             // and must not be left in the vector, so the size is 2 even though the read fails.
             PacketVector<QUADRON::S2CPacketUpdateBlocks::BlockInfo> blocks(5);
             try
             {
                 PacketReader::readVector(stream, blocks);
             }
             catch (const std::logic_error&)
             {
                 EXPECT_EQ(blocks.size(), 2u);
                 EXPECT_EQ(blocks.at(0).x, 1);
                 EXPECT_EQ(blocks.at(0).z, 3);
                 EXPECT_EQ(blocks.at(1).x, -2);
                 EXPECT_EQ(blocks.at(1).blockId, 2);
                 throw;
             }
         },
         PacketReader::IntegerEndOfStream, 88},
        {"raw vector of 2 elements with 15 bytes left", "02 01 02 03 04 05 06 07 08 01 02 03 04 05 06 07",
         readInto<PacketVector<std::int64_t>>(&PacketReader::readRawInt64Vector),
         PacketReader::Int64VectorEndOfStream, 8},
    };
    for (const FailureRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        BitStream stream = PacketTests::streamOf(row.bytes);
        // Rows without a failure text call the reader directly, so an unexpected exception fails
        // the test. The offset is checked after either branch.
        if (row.failure.empty())
            row.read(&stream);
        else
            PacketTests::expectLogicError([&] { row.read(&stream); }, row.failure);
        EXPECT_EQ(stream.GetReadOffset(), row.readOffsetAfter);
    }
}

