#pragma once

#include "logic/csg/BooleanOperation.h"
#include "logic/csg/CSGBrush.h"
#include "logic/csg/CSGMergeBudget.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace QUADRON
{
// The boolean operations on brushes and their helpers. Holds no state: its operations are
// called on a temporary object.
class CSGBrushOperation
{
public:
    class FaceSplitter;
    class FacePool;
    using SplitterMap = std::map<int, FaceSplitter>;

    // The texture coordinate uv of a face with unit normal and brush scale under the UV mode:
    // 1 picks the axes by the dominant normal axis, 2 scales both by x, 3 and 4 by x and x on
    // faces facing straight up or down and by x and y elsewhere, 7 by x and y; any other mode
    // leaves uv as it is.
    ZEPH::Vector2 scaleUV(std::int32_t mode, const ZEPH::Vector3& vertex, const ZEPH::Vector3& normal,
                          const ZEPH::Vector2& uv, const ZEPH::Vector3& scale) const;

    // One brush holding the faces of all brushes in order, with uv3s scaled by each source's
    // transform scale times uvScale. Sets each source face's uvMode to its brush's
    // defaultUvMode. Colours are carried by value.
    std::shared_ptr<CSGBrush> combineBrushes(const std::vector<std::shared_ptr<CSGBrush>>& brushes,
                                             const ZEPH::Vector3& uvScale) const;

    // result = a op b. Corners closer than vertexSnap are one point; uvScale multiplies each
    // operand's transform scale for the uv3s. A union of operands whose boxes do not overlap
    // makes result a new concatenation of both; otherwise result's faces and colors are
    // rewritten and its other fields kept. An operation outside 0..2 leaves no faces. A snap
    // below 1e-6 (0, negative, NaN) works as 1e-6. The work is taken from the budget: past it
    // the merge stops, logs why, leaves result as it was and answers false.
    bool mergeBrushes(std::uint8_t operation, const std::shared_ptr<CSGBrush>& a, const std::shared_ptr<CSGBrush>& b,
                      std::shared_ptr<CSGBrush>& result, float vertexSnap, const ZEPH::Vector3& uvScale,
                      CSGMergeBudget& budget) const;
    // One merge under a default budget of its own.
    bool mergeBrushes(std::uint8_t operation, const std::shared_ptr<CSGBrush>& a, const std::shared_ptr<CSGBrush>& b,
                      std::shared_ptr<CSGBrush>& result, float vertexSnap, const ZEPH::Vector3& uvScale) const;

    // Cuts face i of a and face j of b along each other when they meet, adding their
    // splitters to the maps; a face with corners closer than vertexSnap gets an empty
    // splitter, which drops it from the result. Answers the steps the two cuts walked.
    std::uint64_t splitFacePair(const CSGBrush& a, int faceA, const CSGBrush& b, int faceB, SplitterMap& splittersA,
                                SplitterMap& splittersB, float vertexSnap) const;
};
}

#include "logic/csg/FacePool.h"
#include "logic/csg/FaceSplitter.h"
