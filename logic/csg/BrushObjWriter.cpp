// The OBJ text mesh of a brush ("outputShapeObj"):
//   for every face k in order, for each of its three corners i in order:
//     "v %f %f %f\n"   corner position x, y, z
//     "vn %f %f %f\n"  the face's plane normal, normalize((p2 - p0) x (p1 - p0))
//   then for every face k in order:
//     "f %d %d %d\n"   1-based vertex numbers 3k+1, 3k+3, 3k+2 (first, third, second corner,
//                      since OBJ faces run counter-clockwise); faces name positions only.
#include "logic/csg/BrushObjWriter.h"

#include <cstdio>

namespace QUADRON
{
bool writeBrushObj(const CSGBrush& brush, const ZEPH::String& path)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    for (const CSGBrush::Face& face : brush.faces)
    {
        const ZEPH::Vector3& p0 = face.vertices[0];
        ZEPH::Vector3 normal = (face.vertices[2] - p0).cross(face.vertices[1] - p0);
        normal.normalise();
        for (const ZEPH::Vector3& vertex : face.vertices)
        {
            std::fprintf(file, "v %f %f %f\n", vertex.x, vertex.y, vertex.z);
            std::fprintf(file, "vn %f %f %f\n", normal.x, normal.y, normal.z);
        }
    }
    for (std::size_t k = 0; k < brush.faces.size(); ++k)
    {
        const unsigned long long first = 3 * k + 1;
        std::fprintf(file, "f %llu %llu %llu\n", first, first + 2, first + 1);
    }
    const bool written = std::ferror(file) == 0;
    return std::fclose(file) == 0 && written;
}
}
