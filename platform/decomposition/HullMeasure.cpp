/*
 * Sums signed tetrahedra, one for each triangle, that share the mean of the points as their apex,
 * and writes the resulting volume and centroid back into the hull. A hull without points is left
 * untouched.
 */
#include "platform/decomposition/HullMeasure.h"

#include <cmath>

namespace Platform
{
void measureHull(DecompositionHull& hull)
{
    const std::size_t pointCount = hull.points.size() / 3;
    if (pointCount == 0)
        return;
    // Tetrahedra from a point inside the hull keep the sums well conditioned far from the origin.
    double apex[3] = {0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < pointCount; ++i)
        for (int a = 0; a < 3; ++a)
            apex[a] += hull.points[3 * i + a] / static_cast<double>(pointCount);
    double volume = 0.0;
    double weighted[3] = {0.0, 0.0, 0.0};
    for (std::size_t t = 0; t + 2 < hull.triangles.size(); t += 3)
    {
        double corner[3][3];
        for (int c = 0; c < 3; ++c)
            for (int a = 0; a < 3; ++a)
                corner[c][a] = hull.points[3 * hull.triangles[t + c] + a] - apex[a];
        const double tetra = (corner[0][0] * (corner[1][1] * corner[2][2] - corner[1][2] * corner[2][1]) -
                              corner[0][1] * (corner[1][0] * corner[2][2] - corner[1][2] * corner[2][0]) +
                              corner[0][2] * (corner[1][0] * corner[2][1] - corner[1][1] * corner[2][0])) /
                             6.0;
        volume += tetra;
        // A tetrahedron's centroid is the mean of its four corners. The apex is the origin of
        // these coordinates, so it adds nothing to the sum but still counts in the 4.
        for (int a = 0; a < 3; ++a)
            weighted[a] += tetra * (corner[0][a] + corner[1][a] + corner[2][a]) / 4.0;
    }
    hull.volume = std::fabs(volume);
    // Dividing by the signed volume cancels the winding's sign; a zero volume falls back to the
    // apex.
    for (int a = 0; a < 3; ++a)
        hull.centre[a] = apex[a] + (volume != 0.0 ? weighted[a] / volume : 0.0);
}
}
