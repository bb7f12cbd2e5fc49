#include "logic/csg/CSGBrushOperation.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Two brushes built from script-style arrays, as a script's brush table reaches
// CSGBrush::build, merged by an operation the input chooses.
//
// Input: byte 0 the operation (0..3), byte 1 the snap (bits 0-1: 0.001, 0.0001, 0.01 or 0) and
// the coordinate form (bit 2: raw little-endian floats, NaN and infinities included; else one
// signed byte per coordinate, in quarters, so that faces often touch, share planes or
// degenerate), bytes 2 and 3 the face counts of A and B (at most 24 each), then the corners of
// A's faces and B's. Missing bytes read as 0.
namespace
{
class CsgFuzzInput
{
public:
    CsgFuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t byte()
    {
        return m_offset < m_size ? m_data[m_offset++] : 0;
    }

    float coordinate(bool raw)
    {
        if (!raw)
            return float(std::int8_t(byte())) * 0.25f;
        std::uint8_t bytes[4] = {byte(), byte(), byte(), byte()};
        float value;
        std::memcpy(&value, bytes, sizeof(value));
        return value;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
};

std::shared_ptr<QUADRON::CSGBrush> fuzzBrush(CsgFuzzInput& input, int faces, bool raw)
{
    std::vector<ZEPH::Vector3> vertices;
    std::vector<ZEPH::Vector2> uvs;
    std::vector<std::int32_t> colours;
    for (int i = 0; i < faces * 3; ++i)
    {
        const float x = input.coordinate(raw);
        const float y = input.coordinate(raw);
        const float z = input.coordinate(raw);
        vertices.emplace_back(x, y, z);
        uvs.emplace_back(x, z);
    }
    for (int i = 0; i < faces; ++i)
        colours.push_back(i % 3);
    auto brush = QUADRON::CSGBrush::create();
    brush->build(vertices, uvs, colours, {}, {}, {});
    return brush;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CsgFuzzInput input(data, size);
    const std::uint8_t operation = input.byte() % 4;
    const std::uint8_t form = input.byte();
    const float snaps[] = {0.001f, 0.0001f, 0.01f, 0.0f};
    const float snap = snaps[form & 3];
    const bool raw = (form & 4) != 0;
    const int facesA = input.byte() % 25;
    const int facesB = input.byte() % 25;
    const auto a = fuzzBrush(input, facesA, raw);
    const auto b = fuzzBrush(input, facesB, raw);
    auto result = QUADRON::CSGBrush::create();
    QUADRON::CSGBrushOperation().mergeBrushes(operation, a, b, result, snap, ZEPH::Vector3(1, 1, 1));
    // Every face must refer to a colour of the result.
    for (const auto& face : result->faces)
        if (face.colorIndex < -1 || face.colorIndex >= std::int32_t(result->colors.size()))
            __builtin_trap();
    return 0;
}
