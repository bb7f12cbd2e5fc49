/*
 * Computes a unit normal for each corner of a triangle soup by summing the face normals of
 * coinciding corners whose faces meet at less than 40 degrees, in time quadratic in the corner
 * count.
 */
#include "tests/logic/csg/support/AllPairsNormals.h"

#include <cmath>

namespace CsgJudge
{
std::vector<ZEPH::Vector3> smoothNormalsByAllPairs(const std::vector<ZEPH::Vector3>& positions)
{
    using V3 = ZEPH::Vector3;
    const float cosine = static_cast<float>(std::cos(40.0 * 3.14159265358979323846 / 180.0));
    std::vector<V3> normals(positions.size());
    std::vector<V3> face(positions.size() / 3), unit(positions.size() / 3);
    for (std::size_t t = 0; t < face.size(); ++t)
    {
        // The corners run clockwise seen from the front, hence this order. The length is twice the
        // triangle's area, so larger faces weigh more in the sums; the angle test uses the unit
        // copy.
        face[t] = (positions[3 * t + 2] - positions[3 * t]).cross(positions[3 * t + 1] - positions[3 * t]);
        unit[t] = face[t];
        unit[t].normalise();
        normals[3 * t] = normals[3 * t + 1] = normals[3 * t + 2] = face[t];
    }
    // The inner bound is the start of j's own triangle: for j = 7 it is 6, so p runs from 0 to 5.
    // Each pair is thus met once, and both of its corners are updated. Changing the order of the
    // sums can change the float rounding.
    for (std::size_t j = 0; j < positions.size(); ++j)
        for (std::size_t p = 0; p < j / 3 * 3; ++p)
        {
            const V3 d = positions[j] - positions[p];
            if (std::fabs(d.x) < 1e-5f && std::fabs(d.y) < 1e-5f && std::fabs(d.z) < 1e-5f &&
                unit[p / 3].dot(unit[j / 3]) > cosine)
            {
                normals[p] += face[j / 3];
                normals[j] += face[p / 3];
            }
        }
    for (V3& n : normals)
        n.normalise();
    return normals;
}
}
