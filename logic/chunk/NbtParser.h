#pragma once

#include "engine/memory/String.h"
#include "logic/chunk/ChunkBuffer.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
// A pull parser of NBT (named binary tags, big-endian). Each next() reads exactly one event and
// leaves its type, name and value here; no tree is built. Nesting lives in an explicit stack of
// records with the step to resume when each closes, so depth costs no native stack.
//
//   named tag: type u8; unless End: name length u16, name bytes, payload
//   payloads:  Byte i8, Short i16, Int i32, Long i64, Float f32, Double f64;
//              String: u16 length, bytes; Byte/Int/Long array: i32 count, elements of 1/4/8 bytes;
//              List: element type u8, i32 count, unnamed payloads; Compound: named tags until End
//
// Events: a container gives a start event, its members or elements (list and array elements
// unnamed), then an end event with the closing flag. Every compound ends as (Compound, closing).
class NbtParser
{
public:
    enum TagType : std::uint8_t
    {
        End = 0,
        Byte = 1,
        Short = 2,
        Int = 3,
        Long = 4,
        Float = 5,
        Double = 6,
        ByteArray = 7,
        String = 8,
        List = 9,
        Compound = 10,
        IntArray = 11,
        LongArray = 12,
    };

    static constexpr int kMaxNameLength = 256;

    explicit NbtParser(ChunkReader& reader) : m_reader(reader) {}

    // One step. Throws MapInvalidFormat when the data ends, std::runtime_error for a name
    // longer than 256 bytes.
    void next();
    // From the start event of a container, consumes it up to and including its end event.
    // Throws std::logic_error before the first step.
    void skip();

    std::uint8_t type() const { return m_nType; }
    bool isClosing() const { return m_bClosing; }
    bool isContainerStart() const;
    const char* name() const { return m_name; }
    std::int8_t byteValue() const { return m_nByte; }
    std::int16_t shortValue() const { return m_nShort; }
    std::int32_t intValue() const { return m_nInt; }
    std::int64_t longValue() const { return m_nLong; }
    float floatValue() const { return m_fFloat; }
    double doubleValue() const { return m_fDouble; }
    std::uint8_t elementType() const { return m_nElementType; }
    std::int32_t elementCount() const { return m_nElementCount; }
    const ZEPH::String& stringValue() const { return m_strValue; }
    std::size_t depth() const { return m_stack.size(); }

private:
    enum class Step : std::uint8_t
    {
        ReadNamedTag,
        FirstElement,
        NextElement,
    };

    struct Continuation
    {
        Step step = Step::ReadNamedTag;
        std::uint8_t elementType = End;
    };

    struct NestingRecord
    {
        std::uint8_t type;
        std::int32_t remaining;
        Continuation resume;
    };

    void readNamedTag();
    void parseIncompleteTag(std::uint8_t type);
    void readElement(std::uint8_t elementType);
    void push(std::uint8_t type, std::int32_t count, Continuation next);
    void closeTop(std::uint8_t eventType);

    std::vector<NestingRecord> m_stack;
    ChunkReader& m_reader;
    std::uint8_t m_nType = End;
    bool m_bClosing = false;
    char m_name[kMaxNameLength + 1] = {};
    std::int8_t m_nByte = 0;
    std::int16_t m_nShort = 0;
    std::int32_t m_nInt = 0;
    std::int64_t m_nLong = 0;
    float m_fFloat = 0;
    double m_fDouble = 0;
    std::uint8_t m_nElementType = End;
    std::int32_t m_nElementCount = 0;
    ZEPH::String m_strValue;
    bool m_bStarted = false;
    Continuation m_next;
};
}
