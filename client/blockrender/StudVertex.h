#pragma once

#include "engine/render/RenderInput.h"

#include <cstdint>

// Stud vertices, little-endian, uploaded as they are; four consecutive vertices form a quad.
//
// StudCircleVertex and StudRectangleVertex, 20 bytes:
//   offset  type     field
//   0       float    x, y, z in world units
//   12      uint8    r, g, b: roundf(c * 255) of the stud colour; corner code u (circle) or a
//                    (rectangle) in the fourth byte
//   16      uint8    r, g, b as above; corner code v (circle) or b (rectangle)
//
// StudMeshVertex, 24 bytes:
//   0       float    x, y, z, w in clip space
//   16      uint8    r, g, b: trunc(c * 255); zero
//   20      uint8    r, g, b as above; zero
//
// The stud colours' alpha is not stored. Corner codes are 0 or 255: the circle shader takes
// them as the texture coordinates of the stud image, the rectangle shader as the corner to
// spread toward the camera.
namespace QUADRON
{
struct StudColourBytes
{
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
    std::uint8_t code;
};

struct StudCircleVertex
{
    float x;
    float y;
    float z;
    StudColourBytes colour;
    StudColourBytes colour1;
};
static_assert(sizeof(StudCircleVertex) == 20);

struct StudRectangleVertex
{
    float x;
    float y;
    float z;
    StudColourBytes colour;
    StudColourBytes colour1;
};
static_assert(sizeof(StudRectangleVertex) == 20);

struct StudMeshVertex
{
    float x;
    float y;
    float z;
    float w;
    StudColourBytes colour;
    StudColourBytes colour1;
};
static_assert(sizeof(StudMeshVertex) == 24);

// The vertex declarations of the section studs and of the stud meshes.
ZEPH::RenderInput::VertexElements studListElements();
ZEPH::RenderInput::VertexElements studMeshElements();

// roundf(c * 255) within 0..255.
std::uint8_t studColourByteRounded(float channel);
// trunc(c * 255) within 0..255.
std::uint8_t studColourByteTruncated(float channel);
}
