/*
 * Builds the glint's two texture matrices from the time alone, keeping no state between calls.
 */
#include "engine/tesspass/EnchantTextureMatrices.h"

#include "engine/math/Matrix4.h"

#include <cmath>
#include <numbers>

namespace ZEPH
{
namespace
{
Matrix4 glintMatrix(float slide, float degrees)
{
    const float angle = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const Matrix4 rotation{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Matrix4 translation;
    translation.makeTranslation(Vector3(slide, 0.0f, 0.0f));
    Matrix4 scale;
    scale.makeScale(Vector3(0.125f, 0.125f, 0.125f));
    return rotation * translation * scale;
}
}

void makeEnchantTextureMatrices(std::int32_t milliseconds, Matrix4& first, Matrix4& second)
{
    // The remainder is taken on the integer, so the float stays small and exact: 4500 ms leaves
    // 1500, a slide of 3. The first slide runs from 0 to just under 6, the second from 0 to nearly
    // -6.
    first = glintMatrix(static_cast<float>(milliseconds % 3000) * 0.002f, -50.0f);
    second = glintMatrix(-static_cast<float>(milliseconds % 4873) * 0.0012312743f, 10.0f);
}
}
