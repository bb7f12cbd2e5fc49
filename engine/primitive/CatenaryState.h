#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
// The hanging curve of the last rope built, in the rope's vertical plane (x along the span, y
// up): y = a cosh((x + shift) / a) + offset through the start (0, 0) and the end (span, rise).
// A rope not longer than its straight distance is drawn straight (a = 0), one whose span is
// 0.01 or less folded vertically. The parameter a comes from inverting sinh(A) / A through a
// table built once; a rope so long for its span that the ratio lies past the table hangs
// nearly vertically anyway and is folded as well. Shared by all ropes; main thread only.
struct CatenaryState
{
    static constexpr float SpanTolerance = 0.01f;

    float tableStep = 0.04f;
    float tableRange = 7.0f;
    float startX = 0.0f;
    float startY = 0.0f;
    float endX = 0.0f;
    float endY = 0.0f;
    float shift = 0.0f;
    float offset = 0.0f;
    float a = 0.0f;
    float span = 0.0f;
    float length = 0.0f;
    float rise = 0.0f;
    // Drawn down by half the slack and up to the end rather than as a curve.
    bool folded = false;
    std::vector<float> sinhTable;

    // For the span vector from the start to the end and the rope length.
    void solve(const Vector3& spanVector, float ropeLength);
    // The point at parameter f in 0..1 of the span, as (0, height, horizontal).
    Vector3 point(float f) const;
    // The unit tangent at parameter t, in the same frame.
    Vector3 tangent(float t) const;

private:
    void buildTable();
    // The A with sinh(A) / A = r.
    float invertSinhRatio(float r) const;
};
}
