#pragma once

#include "engine/math/Box.h"
#include "engine/math/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QUADRON
{
// The solid of a CSG shape: triangles with four texture-coordinate sets and a colour index
// each, the box around them, the placement of the shape and the operation by which the brush
// joins the brushes before it. Held by shared pointers.
class CSGBrush
{
public:
    // UV mode of a face that takes its brush's defaultUvMode.
    static constexpr std::int32_t BrushUvMode = 8;

    // One triangle; its front is the side towards which (c - a) x (b - a) points, so the
    // corners run clockwise seen from the front.
    struct Face
    {
        ZEPH::Vector3 vertices[3];
        ZEPH::Vector2 uvs[3];
        ZEPH::Vector2 uv2s[3];
        ZEPH::Vector2 lightmapUVs[3];
        // Rewritten from uvs by the CSG operations (CSGBrushOperation::scaleUV).
        ZEPH::Vector2 uv3s[3];
        ZEPH::Box aabb;
        // Index into the brush's colors; -1 for no colour.
        std::int32_t colorIndex = 0;
        std::int32_t uvMode = BrushUvMode;
        // The side of the shape's box the face is drawn with, written by the surface build.
        std::int32_t side = 0;
    };

    std::vector<Face> faces;
    // Distinct packed colour values in the order of their first appearance.
    std::vector<std::int32_t> colors;
    ZEPH::Box aabb;
    std::int32_t defaultUvMode = 7;
    // Kept for the shape code; copied with the brush, never read by the CSG operations.
    bool flag = false;
    ZEPH::Transform transform;
    // A BooleanOperation value.
    std::int32_t operation = 0;

    CSGBrush() = default;
    CSGBrush(const CSGBrush& other) = default;
    // Copies everything but the box, which keeps its value until copyTransformed or
    // regenerateBoxes runs.
    CSGBrush& operator=(const CSGBrush& other);

    static std::shared_ptr<CSGBrush> create();

    // One face per three vertices; false, with no faces and colors and aabb untouched, when
    // the count is not a multiple of three. A coordinate set of another length than the
    // vertices gives (1, 1) everywhere (uv3s gives uvs); colours of another length than the
    // faces give every face -1. Colour values become dense indices in order of first
    // appearance.
    bool build(const std::vector<ZEPH::Vector3>& vertices, const std::vector<ZEPH::Vector2>& uvs,
               const std::vector<std::int32_t>& colorValues, const std::vector<ZEPH::Vector2>& uv2s,
               const std::vector<ZEPH::Vector2>& lightmapUVs, const std::vector<ZEPH::Vector2>& uv3s);

    // Moves the vertices from the placement's frame into the reference frame without its
    // scale, and regenerates every box. transform keeps its value.
    void copyTransformed(const ZEPH::Transform& reference, const ZEPH::Transform& placement);

    void regenerateBoxes();
};
}
