#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
struct CatenaryState;

// The CPU arrays of one primitive shape: vertices of position and normal (24 bytes), with a
// texture coordinate for the textured shapes (32 bytes), and a 16-bit triangle list. The
// builders fill them in the order the shapes are specified, so the vertex and index numbers
// of every shape are fixed.
struct PrimitiveGeometry
{
    explicit PrimitiveGeometry(bool texturedVertices) : textured(texturedVertices) {}

    std::uint32_t floatsPerVertex() const { return textured ? 8u : 6u; }
    std::uint32_t stride() const { return floatsPerVertex() * 4u; }
    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(vertices.size() / floatsPerVertex()); }
    Vector3 position(std::uint32_t vertex) const;
    Vector3 normal(std::uint32_t vertex) const;

    // Returns the new vertex's number.
    std::uint16_t add(const Vector3& position, const Vector3& normal, float u = 0.0f, float v = 0.0f);
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    bool textured;
    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;
};

// Along +Z: shaft to 1.2, cone to 1.5 (152 vertices, 360 indices).
void buildArrow(PrimitiveGeometry& out);
// The 270-degree arrow around +Z at radius 0.4, appended to an arrow (262 vertices, 1188 indices).
void appendTorqueArc(PrimitiveGeometry& out);
// Unit sphere, normals equal to positions (377 vertices, 2160 indices).
void buildSphere(PrimitiveGeometry& out);
// Along +Z from 0 to length, with caps (54 vertices, 144 indices).
void buildCylinder(PrimitiveGeometry& out, float radius, float length);
// Solves the catenary for the span vector, then a tube along it with caps (691 vertices,
// 3672 indices).
void buildRope(PrimitiveGeometry& out, CatenaryState& catenary, float thickness, float length, const Vector3& span);
// A coil along +Z of turns x 36 segments, 17 n + 53 vertices and 96 (n + 1) indices; false, with
// nothing built, when the segments round below 1 or the vertices exceed 16-bit indices.
bool buildSpring(PrimitiveGeometry& out, float coilRadius, float wireRadius, float turns, float length);
// The segments buildSpring makes for that many turns.
std::int32_t springSegments(float turns);
}
