/*
 * Breaks vectors, quaternions, colours and text into single fields, all of which end in writeField
 * and reach the stream in call order.
 */
#include "engine/effect/EffectDataWriter.h"

#include "engine/stream/DataStream.h"

namespace ZEPH
{
void EffectDataWriter::writeField(const void* value, std::size_t size)
{
    m_stream.write(value, size);
}

// Floats go out one by one in memory order, so a Vector3 gives three four-byte fields.
template <typename Value>
void EffectDataWriter::writeFloats(const Value& value)
{
    static_assert(sizeof(Value) % sizeof(float) == 0);
    const float* floats = reinterpret_cast<const float*>(&value);
    for (std::size_t i = 0; i < sizeof(Value) / sizeof(float); ++i)
        writeFloat(floats[i]);
}

void EffectDataWriter::writeVector3(const Vector3& value)
{
    writeFloats(value);
}

void EffectDataWriter::writeVector4(const Vector4& value)
{
    writeFloats(value);
}

void EffectDataWriter::writeQuaternion(const Quaternion& value)
{
    writeFloats(value);
}

void EffectDataWriter::writeColour(const Color& value)
{
    writeFloats(value);
}

void EffectDataWriter::writeText(const String& text)
{
    // Empty text is just the zero count; a text of 200 bytes takes 204, and the reader keeps 127
    // of its characters.
    writeUInt32(static_cast<std::uint32_t>(text.size()));
    if (!text.empty())
        writeField(text.data(), text.size());
}
}
