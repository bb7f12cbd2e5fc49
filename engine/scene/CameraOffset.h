#pragma once

#include "engine/math/Vector3.h"

namespace ZEPH
{
// A move and a turn applied once at a camera's next view rebuild, in camera space: x along the
// direction, y along up, z along right. The totals let a new position take the displacement.
struct CameraOffset
{
    Vector3 translation{0.0f, 0.0f, 0.0f};
    Vector3 totalTranslation{0.0f, 0.0f, 0.0f};
    Vector3 rotation{0.0f, 0.0f, 0.0f};
    Vector3 totalRotation{0.0f, 0.0f, 0.0f};
    bool translationPending = false;
    bool rotationPending = false;

    void reset() { *this = CameraOffset(); }

    // Replaces a translation not yet applied.
    void addTranslation(const Vector3& v)
    {
        if (v == Vector3(0.0f, 0.0f, 0.0f))
            return;
        translation = v;
        totalTranslation += v;
        translationPending = true;
    }

    void addRotation(const Vector3& v)
    {
        rotation = v;
        totalRotation += v;
        rotationPending = true;
    }

    void reapply()
    {
        if (totalTranslation != Vector3(0.0f, 0.0f, 0.0f))
        {
            translation = totalTranslation;
            translationPending = true;
        }
        if (totalRotation != Vector3(0.0f, 0.0f, 0.0f))
        {
            rotation = totalRotation;
            rotationPending = true;
        }
    }
};
}
