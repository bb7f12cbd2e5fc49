/*
 * Encodes and decodes the same four packets with the packet classes' own read and write and with
 * HandCoder, a small bit-level coder that serves as the baseline. makeMix supplies the values, and
 * the tableWrite/tableRead and handWrite/handRead pairs carry them to and from a stream, each
 * packet preceded by its id. Neither form has anything to resynchronize on, so each reader must
 * follow the exact order of its writer. The decode benchmarks encode once, rewind for each
 * iteration and compare part of the last result with the source.
 */
#include "bench/support/RatioReporter.h"
#include "logic/network/PacketCatalogue.h"
#include "logic/network/PacketRegistration.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

// A mix of server packets (a movement, an HP change, an update of 10 blocks, physical data of 5
// parts), framed back to back three bits into the stream, through the packets' field tables
// against a hand-written coder of the same fields straight into a byte buffer.
namespace
{
// Each iteration handles 64 mixes of four packets, 256 packets in all.
constexpr int kMixesPerRun = 64;
// HandCoder writes fields as whole bytes, so after these bits the stream stays three bits off a
// byte boundary and each byte straddles two.
constexpr unsigned int kLeadBits = 3;

struct PacketMix
{
    QUADRON::S2CPacketEntityMovement movement;
    QUADRON::S2CPacketEntityHP hp;
    QUADRON::S2CPacketUpdateBlocks blocks;
    QUADRON::S2CPacketUpdatePhysicalData physics;
};

// Gives the same mix on each call, so all benchmarks work on equal data. Fields not assigned here,
// such as pitch and roll, keep their initial values.
PacketMix makeMix()
{
    PacketMix mix;
    mix.movement.entityId = 1042;
    mix.movement.posX = 120.5f;
    mix.movement.posY = 64.0f;
    mix.movement.posZ = -33.25f;
    mix.movement.yaw = 91.0f;
    mix.movement.standOnPartId = 77001;
    mix.movement.isMoving = 1;
    mix.movement.onGround = 1;
    mix.hp.entityId = 1042;
    mix.hp.hp = 87.5f;
    for (int i = 0; i < 10; ++i)
    {
        QUADRON::S2CPacketUpdateBlocks::BlockInfo block;
        block.x = static_cast<std::int16_t>(100 + i);
        block.y = static_cast<std::int16_t>(60 - i);
        block.z = static_cast<std::int16_t>(-200 + 3 * i);
        // Ids run from 0 to 333. Those up to 111 fit one variable-length byte and those from 148
        // need two, so both lengths occur.
        block.blockId = static_cast<std::uint16_t>(i * 37);
        mix.blocks.blocks.push_back(block);
    }
    for (int i = 0; i < 5; ++i)
    {
        QUADRON::S2CPacketUpdatePhysicalData::PhysicalDataInfo part;
        part.interpolationTicks = 2;
        part.partId = 500000 + i;
        part.position = ZEPH::Vector3(1.0f * i, 2.0f, 3.0f);
        part.rotation = ZEPH::Quaternion(1.0f, 0.0f, 0.1f * i, 0.0f);
        part.linearVelocity = ZEPH::Vector3(0.5f, -9.8f, 0.0f);
        part.angularVelocity = ZEPH::Vector3(0.0f, 0.25f * i, 0.0f);
        mix.physics.parts.push_back(part);
    }
    return mix;
}

// The reference: the same wire form written and read field by field by hand.
class HandCoder
{
public:
    // clear() keeps the vector's capacity, so later runs need not allocate. The bytes that resize
    // adds back are zero, which writeByte and writeBit rely on when they OR bits in.
    void reset()
    {
        bytes.clear();
        bitsUsed = 0;
        readOffset = 0;
    }

    void writeByte(std::uint8_t value)
    {
        const unsigned int offset = bitsUsed & 7;
        const std::size_t index = bitsUsed >> 3;
        // An unaligned byte spills into the next one, so room for two is made. At an aligned
        // position this can leave one spare byte, so bitsUsed and not bytes.size() tells how much
        // was written.
        if (bytes.size() < index + 2)
            bytes.resize(index + 2);
        if (offset == 0)
            bytes[index] = value;
        else
        {
            // The OR keeps bits already written in this byte. At offset 3 the value 0xFF adds 0x1F
            // here and leaves 0xE0 in the next byte.
            bytes[index] = static_cast<std::uint8_t>(bytes[index] | (value >> offset));
            bytes[index + 1] = static_cast<std::uint8_t>(value << (8 - offset));
        }
        bitsUsed += 8;
    }
    void writeBit(bool bit)
    {
        const std::size_t index = bitsUsed >> 3;
        if (bytes.size() < index + 1)
            bytes.resize(index + 1);
        // Bits fill a byte from the top: the first is 0x80, the third 0x20. A false bit only
        // advances the position, as the byte is already zero there.
        if (bit)
            bytes[index] = static_cast<std::uint8_t>(bytes[index] | (0x80 >> (bitsUsed & 7)));
        ++bitsUsed;
    }
    // Writes seven bits per byte, lowest group first, with the top bit set while more follow: 300
    // becomes 0xAC 0x02. Zero still takes one byte.
    void writeUnsigned(std::uint64_t value)
    {
        while (value >= 0x80)
        {
            writeByte(static_cast<std::uint8_t>((value & 0x7F) | 0x80));
            value >>= 7;
        }
        writeByte(static_cast<std::uint8_t>(value));
    }
    void writeInt32(std::int32_t value)
    {
        // Zigzag form keeps small negative numbers short: 0, -1, 1, -2 become 0, 1, 2, 3, and -200
        // becomes 399. The shift is done unsigned so the top bit can drop out without signed
        // overflow, and the result stays within 32 bits, at most five bytes.
        writeUnsigned((static_cast<std::uint32_t>(value) << 1) ^ static_cast<std::uint32_t>(value >> 31));
    }
    void writeInt64(std::int64_t value)
    {
        writeUnsigned((static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
    }
    void writeFloat(float value)
    {
        std::uint8_t raw[4];
        // Copies the float's bytes in the machine's own order; readFloat puts them back the same
        // way.
        std::memcpy(raw, &value, 4);
        for (std::uint8_t byte : raw)
            writeByte(byte);
    }

    // Callers must read only what was written. Away from a byte boundary the value is joined from
    // two neighbouring bytes.
    std::uint8_t readByte()
    {
        const unsigned int offset = readOffset & 7;
        const std::size_t index = readOffset >> 3;
        readOffset += 8;
        if (offset == 0)
            return bytes[index];
        // Undoes the split in writeByte: at offset 3, 0x1F shifted left gives 0xF8 and 0xE0
        // shifted right gives 0x07, together 0xFF. The cast drops bits pushed above the byte.
        return static_cast<std::uint8_t>((bytes[index] << offset) | (bytes[index + 1] >> (8 - offset)));
    }
    std::uint64_t readUnsigned()
    {
        std::uint64_t value = 0;
        // Stops at the first byte with a clear top bit, or after ten bytes, which are enough for
        // 64 bits.
        for (unsigned int shift = 0; shift < 64; shift += 7)
        {
            const std::uint8_t byte = readByte();
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                break;
        }
        return value;
    }
    std::int32_t readInt32()
    {
        const auto z = static_cast<std::uint32_t>(readUnsigned());
        // Reverses the zigzag: an odd number flips all bits of its half, so 399 gives 199 and then
        // -200, while an even one is just halved.
        return static_cast<std::int32_t>((z >> 1) ^ (0u - (z & 1)));
    }
    std::int64_t readInt64()
    {
        const std::uint64_t z = readUnsigned();
        return static_cast<std::int64_t>((z >> 1) ^ (0ull - (z & 1)));
    }
    float readFloat()
    {
        std::uint8_t raw[4];
        for (std::uint8_t& byte : raw)
            byte = readByte();
        float value;
        std::memcpy(&value, raw, 4);
        return value;
    }

    std::vector<std::uint8_t> bytes;
    std::size_t bitsUsed = 0;
    // Counted in bits and separate from bitsUsed, so a caller can set it back and decode the same
    // bytes again.
    std::size_t readOffset = 0;
};

// The field order and the choice between signed, unsigned and float form here must match handRead
// exactly; a change to one needs the same change in the other.
void handWrite(HandCoder& out, const PacketMix& mix)
{
    const auto& m = mix.movement;
    out.writeUnsigned(4);
    out.writeInt32(m.entityId);
    for (float f : {m.posX, m.posY, m.posZ, m.yaw, m.pitch, m.roll})
        out.writeFloat(f);
    out.writeInt32(m.hitchingToId);
    out.writeUnsigned(m.standOnPartId);
    for (std::uint8_t flag : {m.isMoving, m.onGround, m.forceSwimMode, m.forceClimbMode})
        out.writeUnsigned(flag);
    out.writeFloat(m.forceClimbSpeed);
    out.writeFloat(m.forceClimbYaw);

    out.writeUnsigned(5);
    out.writeInt32(mix.hp.entityId);
    out.writeFloat(mix.hp.hp);

    out.writeUnsigned(3);
    // The element count goes first so the reader can size its vector before reading elements.
    out.writeUnsigned(mix.blocks.blocks.size());
    for (const auto& block : mix.blocks.blocks)
    {
        out.writeInt32(block.x);
        out.writeInt32(block.y);
        out.writeInt32(block.z);
        out.writeUnsigned(block.blockId);
    }

    out.writeUnsigned(103);
    out.writeUnsigned(mix.physics.parts.size());
    for (const auto& part : mix.physics.parts)
    {
        out.writeInt32(part.interpolationTicks);
        out.writeInt64(part.partId);
        for (float f : {part.position.x, part.position.y, part.position.z, part.rotation.w, part.rotation.x,
                        part.rotation.y, part.rotation.z, part.linearVelocity.x, part.linearVelocity.y,
                        part.linearVelocity.z, part.angularVelocity.x, part.angularVelocity.y,
                        part.angularVelocity.z})
            out.writeFloat(f);
    }
}

void handRead(HandCoder& in, PacketMix& mix)
{
    auto& m = mix.movement;
    // The id is read only to move past it, as the order of the four packets is fixed.
    in.readUnsigned();
    m.entityId = in.readInt32();
    for (float* f : {&m.posX, &m.posY, &m.posZ, &m.yaw, &m.pitch, &m.roll})
        *f = in.readFloat();
    m.hitchingToId = in.readInt32();
    m.standOnPartId = in.readUnsigned();
    for (std::uint8_t* flag : {&m.isMoving, &m.onGround, &m.forceSwimMode, &m.forceClimbMode})
        *flag = static_cast<std::uint8_t>(in.readUnsigned());
    m.forceClimbSpeed = in.readFloat();
    m.forceClimbYaw = in.readFloat();

    in.readUnsigned();
    mix.hp.entityId = in.readInt32();
    mix.hp.hp = in.readFloat();

    in.readUnsigned();
    // The target mix is reused between runs, so after the first one the vector already has this
    // size and its elements are overwritten in place.
    mix.blocks.blocks.resize(in.readUnsigned());
    for (auto& block : mix.blocks.blocks)
    {
        // Written as a 32-bit zigzag number but filled from a 16-bit field, so narrowing it back
        // loses nothing.
        block.x = static_cast<std::int16_t>(in.readInt32());
        block.y = static_cast<std::int16_t>(in.readInt32());
        block.z = static_cast<std::int16_t>(in.readInt32());
        block.blockId = static_cast<std::uint16_t>(in.readUnsigned());
    }

    in.readUnsigned();
    mix.physics.parts.resize(in.readUnsigned());
    for (auto& part : mix.physics.parts)
    {
        part.interpolationTicks = static_cast<std::int8_t>(in.readInt32());
        part.partId = in.readInt64();
        for (float* f : {&part.position.x, &part.position.y, &part.position.z, &part.rotation.w, &part.rotation.x,
                         &part.rotation.y, &part.rotation.z, &part.linearVelocity.x, &part.linearVelocity.y,
                         &part.linearVelocity.z, &part.angularVelocity.x, &part.angularVelocity.y,
                         &part.angularVelocity.z})
            *f = in.readFloat();
    }
}

void tableWrite(RakNet::BitStream& out, const PacketMix& mix)
{
    // The casts give all entries one pointer type, which the braced list needs for its type to be
    // deduced.
    for (const QUADRON::DataPacket* packet :
         {static_cast<const QUADRON::DataPacket*>(&mix.movement), static_cast<const QUADRON::DataPacket*>(&mix.hp),
          static_cast<const QUADRON::DataPacket*>(&mix.blocks), static_cast<const QUADRON::DataPacket*>(&mix.physics)})
    {
        const std::uint16_t id = packet->getPacketId();
        // The id is written here, ahead of the packet's own fields, in the place where handWrite
        // puts its literal ids.
        QUADRON::PacketWriter::writeVarUInt(&out, id);
        packet->write(&out);
    }
}

void tableRead(RakNet::BitStream& in, PacketMix& mix)
{
    for (QUADRON::DataPacket* packet :
         {static_cast<QUADRON::DataPacket*>(&mix.movement), static_cast<QUADRON::DataPacket*>(&mix.hp),
          static_cast<QUADRON::DataPacket*>(&mix.blocks), static_cast<QUADRON::DataPacket*>(&mix.physics)})
    {
        // Received only to step over it; the packet to fill is chosen by position in the list.
        std::uint16_t id = 0;
        QUADRON::PacketReader::readVarUInt(&in, id);
        packet->read(&in);
    }
}

void encodeOurs(benchmark::State& state)
{
    // Runs on each entry, here and in decodeOurs, so registration has to tolerate being repeated.
    QUADRON::registerPacketTypes();
    const PacketMix mix = makeMix();
    RakNet::BitStream stream;
    for (auto _ : state)
    {
        // Starting over and writing the lead bits again gives each iteration the same bit offset.
        stream.Reset();
        for (unsigned int i = 0; i < kLeadBits; ++i)
            stream.Write1();
        for (int i = 0; i < kMixesPerRun; ++i)
            tableWrite(stream, mix);
        benchmark::DoNotOptimize(stream.GetData());
    }
}

void encodeReference(benchmark::State& state)
{
    const PacketMix mix = makeMix();
    HandCoder coder;
    for (auto _ : state)
    {
        coder.reset();
        // The same three set bits that encodeOurs writes, so both coders pay for unaligned bytes.
        for (unsigned int i = 0; i < kLeadBits; ++i)
            coder.writeBit(true);
        for (int i = 0; i < kMixesPerRun; ++i)
            handWrite(coder, mix);
        benchmark::DoNotOptimize(coder.bytes.data());
    }
}

void decodeOurs(benchmark::State& state)
{
    QUADRON::registerPacketTypes();
    const PacketMix mix = makeMix();
    RakNet::BitStream stream;
    for (unsigned int i = 0; i < kLeadBits; ++i)
        stream.Write1();
    for (int i = 0; i < kMixesPerRun; ++i)
        tableWrite(stream, mix);
    // Lives outside the loop so that its vectors keep their storage and decoding is timed without
    // regrowing them.
    PacketMix decoded;
    for (auto _ : state)
    {
        // Rewinds to just after the lead bits, so the one encoded stream serves all iterations.
        stream.SetReadOffset(kLeadBits);
        for (int i = 0; i < kMixesPerRun; ++i)
            tableRead(stream, decoded);
        benchmark::DoNotOptimize(decoded.physics.parts.data());
    }
    // Checked after timing, on the last mix decoded. The physics parts come last in each mix, so a
    // wrong field length earlier would normally shift and spoil them too.
    if (!(decoded.physics.parts == mix.physics.parts) || !(decoded.movement == mix.movement))
        state.SkipWithError("the tables decoded something else");
}

void decodeReference(benchmark::State& state)
{
    const PacketMix mix = makeMix();
    HandCoder coder;
    for (unsigned int i = 0; i < kLeadBits; ++i)
        coder.writeBit(true);
    for (int i = 0; i < kMixesPerRun; ++i)
        handWrite(coder, mix);
    PacketMix decoded;
    for (auto _ : state)
    {
        // Setting the read position is all the rewinding needed, since reading leaves the bytes
        // untouched.
        coder.readOffset = kLeadBits;
        for (int i = 0; i < kMixesPerRun; ++i)
            handRead(coder, decoded);
        benchmark::DoNotOptimize(decoded.physics.parts.data());
    }
    // The same check as for the tables, so a fast but wrong baseline is reported as an error
    // instead of a time.
    if (!(decoded.physics.parts == mix.physics.parts) || !(decoded.movement == mix.movement))
        state.SkipWithError("the hand coder decoded something else");
}

BENCHMARK(encodeReference)->Name("Encode/reference");
BENCHMARK(encodeOurs)->Name("Encode/ours");
BENCHMARK(decodeReference)->Name("Decode/reference");
BENCHMARK(decodeOurs)->Name("Decode/ours");
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Packet field tables / hand-written coder, a mix of 4 server packets 3 bits into "
                                  "the stream (at most 1.5)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
