/*
 * Decides whether a quad on a block's face is hidden by the neighbouring block. The neighbour's
 * opposite quads are shifted into this block's space and their corners matched with the quad's
 * own. Four matches mean full cover. Two or three mean part cover, and the covered corners get
 * override positions in the context, so that only the uncovered part remains.
 */
#include "client/render/block/RenderBlock.h"

#include <cmath>

namespace QUADRON
{
namespace
{
using QuadConfig = RenderBlock::QuadConfig;

// Brings a neighbour's corner into this block's space: with step (0, 1, 0) its bottom at y 0
// becomes y 1, level with this block's top.
ZEPH::Vector3 shifted(const ZEPH::Vector3& p, const std::array<std::int32_t, 3>& step)
{
    return {p.x + float(step[0]), p.y + float(step[1]), p.z + float(step[2])};
}

// Exact comparison without tolerance, also used for unit directions.
bool sameCorner(const ZEPH::Vector3& a, const ZEPH::Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Unit direction; a vector too short to normalise is compared as it is.
ZEPH::Vector3 direction(const ZEPH::Vector3& from, const ZEPH::Vector3& to)
{
    ZEPH::Vector3 d{to.x - from.x, to.y - from.y, to.z - from.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length > 1e-8f)
        d = {d.x / length, d.y / length, d.z / length};
    return d;
}

// Each axis must cancel: (0, 1, 0) against (0, -1, 0).
bool isOpposite(const QuadConfig& a, const QuadConfig& b)
{
    return a.cullFace[0] + b.cullFace[0] == 0 && a.cullFace[1] + b.cullFace[1] == 0 &&
           a.cullFace[2] + b.cullFace[2] == 0;
}

// Expects a < b, both 0..3. A difference of 1 or 3 is an edge of the quad (3 being the edge from 3
// to 0), 2 a diagonal.
bool isCornerNeighbour(int a, int b) { return b - a == 1 || b - a == 3; }
}

// False only when a single neighbour quad matches all four corners.
bool RenderBlock::cullAdjacentQuad(RenderBlock& context, const QuadConfig& quad, std::size_t index,
                                   const BlockConfigClient& neighbour)
{
    if (quad.isTriangle)
        return true;
    // Kept over all quads of the neighbour, as a cover may be pieced from several.
    int cornerMap[4] = {-1, -1, -1, -1};
    int matches[4] = {-1, -1, -1, -1};
    const auto& cullFace = quad.cullFace;
    for (const QuadConfig& other : neighbour.quads)
    {
        if (other.isTriangle || !isOpposite(quad, other))
            continue;
        int matchedBy[4] = {-1, -1, -1, -1};
        int count = 0;
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 4; ++j)
                if (sameCorner(shifted(other.vertices[std::size_t(j)].position, cullFace),
                               quad.vertices[std::size_t(k)].position))
                {
                    matches[k] = j;
                    matchedBy[j] = k;
                    ++count;
                    break;
                }
        if (count == 4)
            return false;
        const auto& q = quad.vertices;
        const auto& n = other.vertices;
        if (count == 2)
        {
            int own[2] = {-1, -1};
            int far[2] = {-1, -1};
            for (int k = 0, o = 0, f = 0; k < 4; ++k)
            {
                if (matches[k] == -1 && o < 2)
                    own[o++] = k;
                if (matchedBy[k] == -1 && f < 2)
                    far[f++] = k;
            }
            // Two free corners on a diagonal leave no strip to cut off, so the quad stays whole.
            if (own[1] < 0 || far[1] < 0 || !isCornerNeighbour(own[0], own[1]) || !isCornerNeighbour(far[0], far[1]))
                return true;
            // With corners (0,0), (1,0), (1,1), (0,1) and a cover over y 0.5..1, own is {0, 1} and
            // t is 2. Both directions are (0, 1), so corners 2 and 3 move down to y 0.5.
            const int t = (own[1] + 1) % 4;
            const ZEPH::Vector3 target = q[std::size_t(t)].position;
            const ZEPH::Vector3 edge = direction(q[std::size_t(own[1])].position, target);
            const ZEPH::Vector3 cover = direction(shifted(n[std::size_t(far[0])].position, cullFace), target);
            if (!sameCorner(edge, cover))
                return true;
            cornerMap[t] = far[0];
            cornerMap[(own[0] + 3) % 4] = far[1];
        }
        else if (count == 3)
        {
            int u = 0;
            while (u < 3 && matches[u] != -1)
                ++u;
            int w = 0;
            while (w < 3 && matchedBy[w] != -1)
                ++w;
            // The uncovered rest is a triangle at corner u. For u = 0 and w on the edge to corner
            // 1, corner 1 moves to w and corner 2 onto the neighbour's corner after w, which is
            // corner 3 when the neighbour is wound the other way.
            const int t = (u + 1) % 4;
            const ZEPH::Vector3 from = q[std::size_t(u)].position;
            if (sameCorner(direction(from, q[std::size_t(t)].position),
                           direction(from, shifted(n[std::size_t(w)].position, cullFace))))
            {
                cornerMap[t] = w;
                cornerMap[(u + 2) % 4] = (w + 1) % 4;
            }
            else
            {
                cornerMap[(u + 3) % 4] = w;
                cornerMap[(u + 2) % 4] = (w + 3) % 4;
            }
        }
        else
            continue;
        for (int k = 0; k < 4; ++k)
        {
            if (cornerMap[k] == -1)
                continue;
            const ZEPH::Vector3 moved = shifted(n[std::size_t(cornerMap[k])].position, cullFace);
            // Four entries a quad, in corner order.
            const std::size_t entry = index * 4 + std::size_t(k);
            if (entry < context.cornerOverrides.size())
                context.cornerOverrides[entry] = ZEPH::Vector4(moved.x, moved.y, moved.z, 1.0f);
        }
    }
    return true;
}
}
