/*
 * Reads an NBT document one event per next() call, with m_next saying what the coming call reads:
 * a named tag, or an element of a list or array. Opening a container pushes a record holding the
 * interrupted step and the number of elements left; closing it pops the record and takes that step
 * up again. Named tags and elements both get their payload through parseIncompleteTag, so a value
 * is read the same way in either place.
 */
#include "logic/chunk/NbtParser.h"

#include "engine/log/Log.h"

#include <bit>
#include <stdexcept>

namespace QUADRON
{
namespace
{
std::uint8_t arrayElementType(std::uint8_t arrayType)
{
    switch (arrayType)
    {
    case NbtParser::ByteArray:
        return NbtParser::Byte;
    case NbtParser::IntArray:
        return NbtParser::Int;
    default:
        return NbtParser::Long;
    }
}
}

bool NbtParser::isContainerStart() const
{
    // End events carry a container type too, so the flag has to be tested before the type.
    if (m_bClosing)
        return false;
    switch (m_nType)
    {
    case Compound:
    case List:
    case ByteArray:
    case IntArray:
    case LongArray:
        return true;
    default:
        return false;
    }
}

void NbtParser::next()
{
    m_bStarted = true;
    switch (m_next.step)
    {
    case Step::ReadNamedTag:
        readNamedTag();
        break;
    case Step::FirstElement:
        m_nType = m_next.elementType;
        m_name[0] = '\0';
        m_next.step = Step::NextElement;
        readElement(m_next.elementType);
        break;
    case Step::NextElement:
        readElement(m_next.elementType);
        break;
    }
}

void NbtParser::skip()
{
    if (!m_bStarted)
        throw std::logic_error("parser is not started yet");
    // At a container's start event its record is already on the stack, so events are read until
    // the stack is shorter than now. After a plain value the innermost record is the enclosing
    // container's, and the rest of that one would be consumed.
    const std::size_t depth = m_stack.size();
    while (m_stack.size() >= depth && depth != 0)
        next();
}

void NbtParser::push(std::uint8_t type, std::int32_t count, Continuation next)
{
    // Saves the outer step before it is replaced: in a list of int arrays, {NextElement, IntArray}
    // waits here while the ints are read.
    m_stack.push_back({type, count, m_next});
    m_next = next;
}

// Ends the innermost container: its end event, then the step that was current when it opened.
void NbtParser::closeTop(std::uint8_t eventType)
{
    m_nType = eventType;
    m_bClosing = true;
    // An End outside any container has nothing to pop, but still gives a compound's end event.
    if (m_stack.empty())
    {
        m_next = {Step::ReadNamedTag, End};
        return;
    }
    m_next = m_stack.back().resume;
    m_stack.pop_back();
}

void NbtParser::readNamedTag()
{
    const std::uint8_t type = m_reader.readU8();
    if (type == End)
    {
        m_name[0] = '\0';
        closeTop(Compound);
        return;
    }
    const std::uint16_t length = m_reader.readU16BE();
    if (length > kMaxNameLength)
        throw std::runtime_error("tag name is too long");
    m_reader.read(m_name, length);
    m_name[length] = '\0';
    m_nType = type;
    parseIncompleteTag(type);
}

void NbtParser::parseIncompleteTag(std::uint8_t type)
{
    m_bClosing = false;
    switch (type)
    {
    case Byte:
        m_nByte = static_cast<std::int8_t>(m_reader.readU8());
        break;
    case Short:
        m_nShort = static_cast<std::int16_t>(m_reader.readU16BE());
        break;
    case Int:
        m_nInt = static_cast<std::int32_t>(m_reader.readU32BE());
        break;
    case Long:
        m_nLong = static_cast<std::int64_t>(m_reader.readU64BE());
        break;
    case Float:
        m_fFloat = std::bit_cast<float>(m_reader.readU32BE());
        break;
    case Double:
        m_fDouble = std::bit_cast<double>(m_reader.readU64BE());
        break;
    case String:
    {
        const std::uint16_t length = m_reader.readU16BE();
        m_strValue.resize(length);
        m_reader.read(m_strValue.data(), length);
        break;
    }
    case ByteArray:
    case IntArray:
    case LongArray:
        // Both fields describe the latest start event, since a nested container overwrites them;
        // the record keeps its own count. An IntArray of 3 gives five events: start, three Int,
        // end.
        m_nElementCount = static_cast<std::int32_t>(m_reader.readU32BE());
        m_nElementType = arrayElementType(type);
        push(type, m_nElementCount, {Step::FirstElement, m_nElementType});
        break;
    case List:
        m_nElementType = m_reader.readU8();
        m_nElementCount = static_cast<std::int32_t>(m_reader.readU32BE());
        if (m_nElementType > LongArray)
        {
            ZEPH_LOG_WARNING("parseing invalid incomplete tag");
            m_next = {Step::ReadNamedTag, End};
            break;
        }
        if (m_nElementType == End && m_nElementCount != 0)
            ZEPH_LOG_ERROR("Tag List of Tag End should be zero length");
        push(List, m_nElementCount, {Step::FirstElement, m_nElementType});
        break;
    case Compound:
        // The count is not used: a compound ends at its End tag.
        push(Compound, 0, {Step::ReadNamedTag, End});
        break;
    default:
        ZEPH_LOG_WARNING("value TAG_END is tried to be read");
        m_next = {Step::ReadNamedTag, End};
        break;
    }
}

void NbtParser::readElement(std::uint8_t elementType)
{
    NestingRecord& top = m_stack.back();
    if (elementType == End)
    {
        // A list of End has no elements; one that claims some ends as a compound would.
        closeTop(top.remaining != 0 ? Compound : List);
        return;
    }
    // A negative count from the document ends the container at once, like 0.
    if (top.remaining <= 0)
    {
        closeTop(top.type);
        return;
    }
    // Counted before parsing, because a nested container pushes onto the stack and may invalidate
    // top. With a count of 2, the third call closes the container and reads no bytes.
    --top.remaining;
    m_nType = elementType;
    m_name[0] = '\0';
    parseIncompleteTag(elementType);
}
}
