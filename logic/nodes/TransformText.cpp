/*
 * Turns a transform into twelve numbers separated by spaces, the basis row by row and then the
 * origin, and back.
 */
#include "logic/nodes/TransformText.h"

#include <cstdio>

namespace QUADRON
{
ZEPH::String transformToText(const ZEPH::Transform& transform)
{
    const ZEPH::Matrix3& b = transform.basis;
    const ZEPH::Vector3& o = transform.origin;
    // The form is capped at 127 characters: longer texts are cut off.
    char text[128];
    // %g keeps six significant digits, so 1234.5678 is written as 1234.57 and a round trip can
    // lose precision.
    const int written = std::snprintf(text, sizeof(text), "%g %g %g %g %g %g %g %g %g %g %g %g", b[0][0], b[0][1], b[0][2], b[1][0],
                  b[1][1], b[1][2], b[2][0], b[2][1], b[2][2], o.x, o.y, o.z);
    return written < 0 ? ZEPH::String() : ZEPH::String(text);
}

ZEPH::Transform transformFromText(const ZEPH::String& text)
{
    ZEPH::Transform transform;
    ZEPH::Matrix3& b = transform.basis;
    ZEPH::Vector3& o = transform.origin;
    // Reading stops at the first number that does not parse; the remaining fields keep their
    // default-constructed values.
    std::sscanf(text.c_str(), "%g %g %g %g %g %g %g %g %g %g %g %g", &b[0][0], &b[0][1], &b[0][2], &b[1][0],
                &b[1][1], &b[1][2], &b[2][0], &b[2][1], &b[2][2], &o.x, &o.y, &o.z);
    return transform;
}
}
