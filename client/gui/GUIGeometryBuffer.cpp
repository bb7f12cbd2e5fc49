/*
 * Turns the quads and free-form triangle lists appended for one GUI element into clipped triangles
 * and hands them to the engine's render manager. An append stores a record, counts it into a batch
 * of its texture and converts it at once: local corners are projected to screen pixels, cut by the
 * clip polygon and taken back to world positions for drawing, with the screen outline kept beside
 * them for hit tests. Drawing reuses these pieces as long as the matrix, camera, viewport and
 * polygon they were made with still hold, and otherwise converts the stored records again. The
 * model matrix is rebuilt lazily, so code that reads it must first see to its valid flag. The
 * texture has to be set before the first append after a reset, and static scratch lists tie the
 * conversion to one thread.
 */
#include "client/gui/GUIGeometryBuffer.h"

#include "client/gui/GUIManager.h"
#include "client/gui/GUITexture.h"

#include "engine/guirender/GUIColourPacker.h"
#include "engine/guirender/GUIMaterialType.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guirender/GUIVertexDeclaration.h"
#include "engine/math/Vector4.h"
#include "engine/render/BlendState.h"
#include "engine/rendercore/Material.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/RenderEffect.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace GUI
{
namespace
{
// Sides of a clip edge and containment tests are decided within these.
constexpr float kOnEdgeTolerance = 0.0001f;

// A vertex while it is clipped in screen pixels (x, y grow right and down, depth from the
// projection), or while it is a reference vertex of the local triangles (x, y local).
struct ClipVertex
{
    float x = 0.0f;
    float y = 0.0f;
    // Stays 0 in a quad's corners, since a quad is laid out in the local plane; free-form vertices
    // bring their own z here, and projection replaces it with the screen depth.
    float depth = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    // Red, green, blue, alpha, the order clipVertexOf fills and processQuad reads back.
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

using ClipList = std::vector<ClipVertex>;

// A t of 0 gives from and 1 gives to. Every attribute is blended linearly in screen space, so
// under a perspective camera texture coordinates and colours are only approximate; processQuad
// derives them again from the local triangles.
ClipVertex interpolate(const ClipVertex& from, const ClipVertex& to, float t)
{
    ClipVertex out;
    out.x = from.x + t * (to.x - from.x);
    out.y = from.y + t * (to.y - from.y);
    out.depth = from.depth + t * (to.depth - from.depth);
    out.u = from.u + t * (to.u - from.u);
    out.v = from.v + t * (to.v - from.v);
    for (int c = 0; c < 4; ++c)
        out.colour[c] = from.colour[c] + t * (to.colour[c] - from.colour[c]);
    return out;
}

ClipVertex clipVertexOf(const CEGUI::Vertex& vertex)
{
    ClipVertex out;
    out.x = vertex.position.d_x;
    out.y = vertex.position.d_y;
    out.depth = vertex.position.d_z;
    out.u = vertex.tex_coords.d_x;
    out.v = vertex.tex_coords.d_y;
    out.colour[0] = vertex.colour_val.getRed();
    out.colour[1] = vertex.colour_val.getGreen();
    out.colour[2] = vertex.colour_val.getBlue();
    out.colour[3] = vertex.colour_val.getAlpha();
    return out;
}

// Sutherland-Hodgman against the line from a to b; the inside is where the side is negative.
// Unlike the window polygon clipper, which takes a relative tolerance, these tolerances are
// absolute, in screen pixels.
// The signed distance in pixels of p from the line through a and b, given 1 over the edge's
// length: negative inside. The bare cross product grows with the edge's length, so a point a
// thousandth of a pixel off a long edge would pass the tolerance and cut a sliver off a quad
// lying on its own clip polygon.
float edgeSide(const CEGUI::Vector2f& a, const CEGUI::Vector2f& b, float inverseLength, const ClipVertex& p)
{
    // For the edge from (0, 0) down to (0, 10), inverseLength is 0.1 and the point (5, 5) gives (0
    // * 5 - 5 * 10) * 0.1 = -5: inside by five pixels. The inside thus depends on the order of the
    // polygon's points, which must run top-left, bottom-left, bottom-right, top-right on a screen
    // whose y grows down.
    return ((b.d_x - a.d_x) * (p.y - a.d_y) - (p.x - a.d_x) * (b.d_y - a.d_y)) * inverseLength;
}

// Every point lies on a zero-length edge.
float inverseLength(const CEGUI::Vector2f& a, const CEGUI::Vector2f& b)
{
    const float ex = b.d_x - a.d_x;
    const float ey = b.d_y - a.d_y;
    const float length = std::sqrt(ex * ex + ey * ey);
    // The 0 makes edgeSide return 0 for any finite point, which counts as on the line, so a
    // polygon that repeats a point loses nothing at that edge.
    return length > 0.0f ? 1.0f / length : 0.0f;
}

// Needs at least one vertex in the input, because in[0] is read unchecked, and an output list
// other than the input, because it is cleared first. A convex input gains at most one vertex per
// edge.
void clipByEdge(const ClipList& in, const CEGUI::Vector2f& a, const CEGUI::Vector2f& b, ClipList& out)
{
    out.clear();
    const float scale = inverseLength(a, b);
    const auto side = [&](const ClipVertex& p) { return edgeSide(a, b, scale, p); };
    const auto onLine = [](float s) { return std::fabs(s) <= kOnEdgeTolerance; };
    const auto inside = [&](float s) { return onLine(s) || s < 0.0f; };
    // The strict tests leave out points on the line. Such a point is kept as it is and never
    // starts or ends a crossing, otherwise the same corner would be emitted twice and leave a
    // sliver triangle.
    const auto strictlyInside = [&](float s) { return s < 0.0f && !onLine(s); };
    const auto strictlyOutside = [&](float s) { return s > 0.0f && !onLine(s); };
    const auto crossing = [&](const ClipVertex& from, float sFrom, const ClipVertex& to, float sTo) {
        // The share of the way at which the distance becomes 0: from -3 to 1 it is -3 / (-3 - 1) =
        // 0.75. Callers pass one strictly inside and one strictly outside vertex, so the divisor
        // cannot be 0.
        return interpolate(from, to, sFrom / (sFrom - sTo));
    };

    const std::size_t count = in.size();
    const float sFirst = side(in[0]);
    if (inside(sFirst))
        out.push_back(in[0]);
    float sPrevious = sFirst;
    for (std::size_t j = 1; j < count; ++j)
    {
        const float s = side(in[j]);
        if (inside(s))
        {
            // Coming in from outside, the crossing must go before the vertex itself to keep the
            // outline in order. If the vertex lies on the line it is the crossing already.
            if (strictlyOutside(sPrevious) && strictlyInside(s))
                out.push_back(crossing(in[j - 1], sPrevious, in[j], s));
            out.push_back(in[j]);
        }
        else if (strictlyOutside(s) && inside(sPrevious) && !onLine(sPrevious))
        {
            // Going out, only the crossing is kept and the outside vertex is dropped. A previous
            // vertex on the line was emitted in its own turn and needs no crossing.
            out.push_back(crossing(in[j - 1], sPrevious, in[j], s));
        }
        sPrevious = s;
    }
    // The side from the last vertex back to the first. The first was emitted before the loop if it
    // was inside, so only a crossing can be missing here.
    if ((strictlyInside(sPrevious) && strictlyOutside(sFirst)) || (strictlyOutside(sPrevious) && strictlyInside(sFirst)))
        out.push_back(crossing(in[count - 1], sPrevious, in[0], sFirst));
}

// Cuts a convex piece into triangles, smallest usable ear first.
void triangulate(ClipList& polygon, ClipList& triangles)
{
    // Each round emits one triangle and removes one vertex, so a piece of n vertices ends as n - 2
    // triangles and the loop always finishes.
    while (polygon.size() > 3)
    {
        const std::size_t m = polygon.size();
        // Stays 0 when no corner passes the turn test below, as with pieces wound the other way.
        // Vertex 0 is then the base each round, and a pentagon becomes the fan 0 1 2, 0 2 3, 0 3
        // 4, which is right for a convex piece of either winding.
        std::size_t chosen = 0;
        float chosenSize = 0.0f;
        bool found = false;
        for (std::size_t i = 0; i < m; ++i)
        {
            const ClipVertex& a = polygon[i];
            const ClipVertex& b = polygon[(i + 1) % m];
            const ClipVertex& c = polygon[(i + 2) % m];
            // The turn at b. Zero means the three points lie on one line and the ear would have no
            // area.
            if ((a.x - b.x) * (c.y - b.y) - (c.x - b.x) * (a.y - b.y) <= 0.0f)
                continue;
            // The ear's size is its longest side, measured as the sum of the horizontal and
            // vertical distance, which needs no square root and is good enough for comparing.
            const float size = std::max({std::fabs(a.x - b.x) + std::fabs(a.y - b.y),
                                         std::fabs(b.x - c.x) + std::fabs(b.y - c.y),
                                         std::fabs(c.x - a.x) + std::fabs(c.y - a.y)});
            // Strictly smaller, so among equal ears the first one wins and the same piece is
            // always cut the same way.
            if (!found || size < chosenSize)
            {
                chosen = i;
                chosenSize = size;
                found = true;
            }
        }
        triangles.push_back(polygon[chosen]);
        triangles.push_back(polygon[(chosen + 1) % m]);
        triangles.push_back(polygon[(chosen + 2) % m]);
        // Removes the tip of the ear just emitted. The modulo matters when the ear starts at the
        // last vertex, whose tip is vertex 0.
        polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>((chosen + 1) % m));
    }
    // Three vertices are left here, the last triangle. A shorter list would be appended as it is
    // and break the grouping by threes, so callers pass three or more.
    triangles.insert(triangles.end(), polygon.begin(), polygon.end());
}

// Each triangle of the list clipped by the convex polygon on its own; the pieces' triangles in
// order. Empty for a list that is not of whole triangles or a polygon of fewer than 3 points.
void clipTrianglesByPolygon(const ClipList& triangles, const std::vector<CEGUI::Vector2f>& polygon, ClipList& out)
{
    out.clear();
    const std::size_t n = polygon.size();
    if (triangles.size() < 3 || triangles.size() % 3 != 0 || n < 3)
        return;
    // Kept between calls (main thread only): every appended quad is clipped.
    static ClipList working;
    static ClipList clipped;
    for (std::size_t i = 0; i < triangles.size(); i += 3)
    {
        // Most triangles lie wholly inside every edge or wholly outside one: the edge walk would
        // give the triangle back as it is, or nothing.
        bool inside = true;
        bool outside = false;
        for (std::size_t k = 0; k < n && !outside; ++k)
        {
            const CEGUI::Vector2f& a = polygon[k];
            const CEGUI::Vector2f& b = polygon[(k + 1) % n];
            const float scale = inverseLength(a, b);
            int in = 0, out = 0;
            for (std::size_t v = i; v < i + 3; ++v)
            {
                const float side = edgeSide(a, b, scale, triangles[v]);
                in += side < 0.0f || std::fabs(side) <= kOnEdgeTolerance;
                // Points within the tolerance count as inside in the line above and not as outside
                // here, the same split clipByEdge makes.
                out += side > 0.0f && std::fabs(side) > kOnEdgeTolerance;
            }
            inside = inside && in == 3;
            // Three points beyond one edge end the search at once. A triangle past a corner of the
            // polygon may be beyond no single edge as a whole; it goes through the edge walk and
            // comes out with fewer than three vertices.
            outside = out == 3;
        }
        if (outside)
            continue;
        if (inside)
        {
            out.insert(out.end(), triangles.begin() + static_cast<std::ptrdiff_t>(i),
                       triangles.begin() + static_cast<std::ptrdiff_t>(i + 3));
            continue;
        }
        working.assign(triangles.begin() + static_cast<std::ptrdiff_t>(i),
                       triangles.begin() + static_cast<std::ptrdiff_t>(i + 3));
        // Stops as soon as fewer than three vertices are left, because nothing can be drawn from
        // them and clipByEdge must not be given an empty list.
        for (std::size_t k = 0; k < n && working.size() >= 3; ++k)
        {
            clipByEdge(working, polygon[k], polygon[(k + 1) % n], clipped);
            // The result of this edge becomes the input of the next, and the swap reuses both
            // lists' storage.
            working.swap(clipped);
        }
        if (working.size() >= 3)
            triangulate(working, out);
    }
}

// Whether p lies in the triangle of the three (x, y) corners: every edge cross product
// (b - a) x (p - a) on the side of the sign (-1 for not positive, 1 for not negative), or within
// the tolerance of zero.
[[gnu::always_inline]] inline bool triangleContains(const float corners[3][2], float px, float py, float sign, float tolerance)
{
    for (int e = 0; e < 3; ++e)
    {
        const float* a = corners[e];
        const float* b = corners[(e + 1) % 3];
        // This cross product is not divided by the edge's length, so the tolerance here is in
        // units of area and not in pixels as in clipByEdge.
        const float c = (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]);
        if (c * sign < 0.0f && std::fabs(c) > tolerance)
            return false;
    }
    return true;
}

// Barycentric weights of p in the triangle (a, b, c); false for a triangle without area.
bool barycentric(float ax, float ay, float bx, float by, float cx, float cy, float px, float py, float weights[3])
{
    // Twice the signed area of the triangle; its sign cancels out in the divisions, so either
    // winding works. The test is for exactly 0, and a caller must not use the weights after a
    // false.
    const float denominator = (by - cy) * (ax - cx) + (cx - bx) * (ay - cy);
    if (denominator == 0.0f)
        return false;
    // For (0, 0), (10, 0), (0, 10) and the point (2, 3) the denominator is 100 and the weights
    // come out as 0.5, 0.2 and 0.3. A point outside the triangle is not refused here; it gets a
    // negative weight.
    weights[0] = ((by - cy) * (px - cx) + (cx - bx) * (py - cy)) / denominator;
    weights[1] = ((cy - ay) * (px - cx) + (ax - cx) * (py - cy)) / denominator;
    weights[2] = 1.0f - weights[0] - weights[1];
    return true;
}

// The blend of three values by barycentric weights, written from the third value so that equal
// values come back exactly: a uniform colour keeps its packed bytes.
float blendByWeights(const float weights[3], float a, float b, float c)
{
    return c + weights[0] * (a - c) + weights[1] * (b - c);
}

// The GUI camera and the viewport of the engine GUI render manager.
struct ScreenSpace
{
    // Without a render manager these defaults remain. The size of 0 then projects finite points to
    // pixel (0, 0), and clipPolygonOn takes it as having no viewport.
    ZEPH::Matrix4 viewProjection = ZEPH::Matrix4::IDENTITY;
    float width = 0.0f;
    float height = 0.0f;
};

ScreenSpace currentScreenSpace()
{
    ScreenSpace space;
    if (const ZEPH::GUIRenderManager* manager = ZEPH::GUIRenderManager::Instance())
    {
        space.viewProjection = manager->GetGUIViewProjection();
        manager->GetScreenSize(space.width, space.height);
    }
    return space;
}

// Screen x, y and depth of a local point.
std::array<float, 3> project(const ZEPH::Matrix4& model, const ScreenSpace& space, float x, float y, float z)
{
    const ZEPH::Vector3 q = model.transformAffine(ZEPH::Vector3(x, y, z));
    const ZEPH::Vector4 c = space.viewProjection.transform(ZEPH::Vector4(q, 1.0f));
    // A w of 0 would divide by zero; with 1 the point is passed on undivided.
    const float inverseW = c.w != 0.0f ? 1.0f / c.w : 1.0f;
    // The projection's -1 to 1 becomes pixels, with y turned over so that it grows down. On 1920 x
    // 1080 the point (0.5, 0.5) lands at 1.5 * 0.5 * 1920 = 1440 and 0.5 * 1080 * 0.5 = 270.
    return {(c.x * inverseW + 1.0f) * 0.5f * space.width, (1.0f - c.y * inverseW) * space.height * 0.5f,
            c.z * inverseW};
}

// The GUI camera's world point under a screen point at that depth.
ZEPH::Vector3 unproject(const ZEPH::Matrix4& inverseViewProjection, const ScreenSpace& space, float x, float y,
                        float depth)
{
    // The reverse of project: 1440 of 1920 gives 2 * 0.75 - 1 = 0.5. Without a viewport the centre
    // is used in place of a division by zero.
    const float nx = space.width != 0.0f ? 2.0f * x / space.width - 1.0f : 0.0f;
    const float ny = space.height != 0.0f ? 1.0f - 2.0f * y / space.height : 0.0f;
    const ZEPH::Vector4 w = inverseViewProjection.transform(ZEPH::Vector4(nx, ny, depth, 1.0f));
    const float inverseW = w.w != 0.0f ? 1.0f / w.w : 1.0f;
    return ZEPH::Vector3(w.x * inverseW, w.y * inverseW, w.z * inverseW);
}

// Where the camera and viewport `to` show the point of the GUI plane (z = 0) that `from` shows
// at point. A ray along the plane, or a camera that cannot be inverted, keeps the point.
CEGUI::Vector2f reproject(const CEGUI::Vector2f& point, const ScreenSpace& from, const ZEPH::Matrix4& inverseFrom,
                          const ScreenSpace& to)
{
    // Two points on the ray through the pixel are enough to define it. The depths 0 and 0.5 only
    // have to differ.
    const ZEPH::Vector3 near = unproject(inverseFrom, from, point.d_x, point.d_y, 0.0f);
    const ZEPH::Vector3 far = unproject(inverseFrom, from, point.d_x, point.d_y, 0.5f);
    const float run = far.z - near.z;
    // Written as a negated comparison so that a run that is not a number, as a broken inverse can
    // give, also keeps the point.
    if (!(std::fabs(run) > 0.0f))
        return point;
    // Where the ray meets z = 0: with near.z = -10 and far.z = 30 the run is 40 and t is 0.25, a
    // quarter of the way.
    const float t = -near.z / run;
    const std::array<float, 3> screen = project(ZEPH::Matrix4::IDENTITY, to, near.x + t * (far.x - near.x),
                                                near.y + t * (far.y - near.y), 0.0f);
    if (!std::isfinite(screen[0]) || !std::isfinite(screen[1]))
        return point;
    return CEGUI::Vector2f(screen[0], screen[1]);
}

// The inverse of the last matrix inverted in that cache: appends rebuild the same model matrix
// quad after quad, and the camera changes only on a resize.
struct InverseCache
{
    // Source and inverse start as a matching pair, so the first lookup of the identity is already
    // right.
    ZEPH::Matrix4 source = ZEPH::Matrix4::IDENTITY;
    ZEPH::Matrix4 inverse = ZEPH::Matrix4::IDENTITY;
};

// Returns a reference into the cache, which the next lookup of another matrix in the same cache
// overwrites. Two matrices needed at the same time must therefore use two caches.
const ZEPH::Matrix4& cachedInverse(const ZEPH::Matrix4& matrix, InverseCache& cache)
{
    if (!(cache.source == matrix))
    {
        cache.source = matrix;
        cache.inverse = matrix.inverted();
    }
    return cache.inverse;
}

bool hasNoArea(const CEGUI::Rectf& rect)
{
    return rect.getWidth() == 0.0f || rect.getHeight() == 0.0f;
}

ZEPH::Color engineColour(const CEGUI::Colour& colour)
{
    return ZEPH::Color(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha());
}

// The texture's pixels, four bytes each; false without an engine texture or when the driver
// cannot read it back.
bool readBack(const ZEPH::Texture* texture, ZEPH::Buffer& pixels)
{
    // The null test has to come first, as the pixels are read through the pointer.
    return texture != nullptr && const_cast<ZEPH::Texture*>(texture)->readBackPixels(pixels);
}
}

GUIGeometryBuffer::GUIGeometryBuffer() = default;

GUIGeometryBuffer::~GUIGeometryBuffer() = default;

void GUIGeometryBuffer::updateBatches()
{
    if (d_activeTexture == nullptr)
        return;
    // Only the last batch is looked at. Textures set in the order A, B, A give three batches,
    // since joining the two of A would draw the last quads under those of B.
    if (d_batches.empty() || d_batches.back().texture != d_activeTexture)
        d_batches.push_back(Batch{d_activeTexture, 0});
}

void GUIGeometryBuffer::rebuildMatrix() const
{
    ZEPH::Matrix4 toPivot;
    toPivot.makeTranslation(ZEPH::Vector3(-d_pivot.d_x, -d_pivot.d_y, -d_pivot.d_z));
    ZEPH::Matrix4 rotation = ZEPH::Matrix4::IDENTITY;
    // A quaternion of four zeros describes no rotation, so it is taken as unset and the identity
    // stays.
    const bool unset = d_rotation.d_w == 0.0f && d_rotation.d_x == 0.0f && d_rotation.d_y == 0.0f &&
                       d_rotation.d_z == 0.0f;
    if (!unset)
        rotation.fromQuaternion(ZEPH::Quaternion(d_rotation.d_w, d_rotation.d_x, d_rotation.d_y, d_rotation.d_z));
    ZEPH::Matrix4 back;
    back.makeTranslation(ZEPH::Vector3(d_pivot.d_x + d_translation.d_x, d_pivot.d_y + d_translation.d_y,
                                       d_pivot.d_z + d_translation.d_z));
    // The pivot is moved to the origin, the rotation turns about it, the pivot goes back together
    // with the translation, and the extra matrix comes last. Without a rotation the pivot cancels
    // out and only the translation and the extra matrix remain.
    d_matrix = toPivot * rotation * back * d_extraMatrix;
    d_matrixValid = true;
}

// Only marks the matrix as stale. The next append, draw, localToScreen or getModelMatrix rebuilds
// it, so setting translation, rotation and pivot in a row costs one rebuild.
void GUIGeometryBuffer::setTranslation(const CEGUI::Vector3f& v)
{
    d_translation = v;
    d_matrixValid = false;
}

void GUIGeometryBuffer::setRotation(const CEGUI::Quaternion& r)
{
    d_rotation = r;
    d_matrixValid = false;
}

void GUIGeometryBuffer::setPivot(const CEGUI::Vector3f& p)
{
    d_pivot = p;
    d_matrixValid = false;
}

void GUIGeometryBuffer::setClippingRegion(const CEGUI::Rectf& region)
{
    d_clipRect = region;
    if constexpr (!CeguiExt::WindowClipPolygons)
    {
        // Top-left, bottom-left, bottom-right, top-right: in this order edgeSide is negative
        // within the rectangle. The reverse order would clip everything away.
        setClipPolygon({CEGUI::Vector2f(region.left(), region.top()), CEGUI::Vector2f(region.left(), region.bottom()),
                        CEGUI::Vector2f(region.right(), region.bottom()),
                        CEGUI::Vector2f(region.right(), region.top())});
    }
}

// Geometry is stored as whole quads or whole lists, so a single vertex has no record to go into
// and the call always throws.
void GUIGeometryBuffer::appendVertex(const CEGUI::Vertex&)
{
    throw CEGUI::RendererException{"unsupported!", "GUIGeometryBuffer", 44, "GUI::GUIGeometryBuffer::appendVertex"};
}

// What a converted piece depends on apart from the quad and the polygon. The caller must have
// rebuilt the matrix first, and setClipPolygon accounts for the polygon by clearing
// d_appendsAgree.
GUIGeometryBuffer::ConversionState GUIGeometryBuffer::currentConversion() const
{
    const ScreenSpace space = currentScreenSpace();
    return ConversionState{d_matrix, space.viewProjection, space.width, space.height};
}

// Expects the new record to be the last of d_quads already and a batch to exist. Both append
// functions see to that before they call it.
void GUIGeometryBuffer::countQuadIntoBatch()
{
    d_batches.back().count += 1;
    const ConversionState now = currentConversion();
    // The first quad after a reset sets the state the later ones are compared with. One quad
    // appended under another matrix, camera or viewport clears d_appendsAgree for good until the
    // next first quad, and draw then converts all of them again.
    if (d_quads.size() == 1)
    {
        d_appendedWith = now;
        d_appendsAgree = true;
    }
    else if (!(d_appendedWith == now))
    {
        d_appendsAgree = false;
    }
    processQuad(d_quads.back());
}

void GUIGeometryBuffer::appendGeometry(const CEGUI::Vertex* const vbuff, CEGUI::uint vertex_count)
{
    if (vertex_count != 6)
        throw CEGUI::RendererException{"need two triangle of a quad!", "GUIGeometryBuffer", 168,
                                       "GUI::GUIGeometryBuffer::appendGeometry"};
    updateBatches();
    // Rebuilt from the same members the matrix would come out the same.
    if (!d_matrixValid)
        rebuildMatrix();
    // No texture was set since the last reset: such a quad would draw with none, so nothing of
    // it is kept.
    if (d_batches.empty())
        return;
    // The library's quads come as (top-left, bottom-left, bottom-right, ...) or upside down.
    const bool upright = vbuff[1].position.d_y < vbuff[0].position.d_y;
    // Whichever way round the quad came, c0 to c3 end as bottom-left, top-left, top-right,
    // bottom-right. Vertices 4 and 5 repeat corners and are not read.
    const CEGUI::Vertex& c0 = upright ? vbuff[0] : vbuff[1];
    const CEGUI::Vertex& c1 = upright ? vbuff[1] : vbuff[0];
    const CEGUI::Vertex& c2 = upright ? vbuff[2] : vbuff[3];
    const CEGUI::Vertex& c3 = upright ? vbuff[3] : vbuff[2];
    QuadRecord& record = d_quads.emplace_back();
    record.corners = {c0.position, c1.position, c2.position, c3.position};
    // Left, top, right, bottom, taken from two opposite corners, so the texture area has to be an
    // upright rectangle.
    record.texRect = {c0.tex_coords.d_x, c2.tex_coords.d_y, c2.tex_coords.d_x, c0.tex_coords.d_y};
    // Top-left, top-right, bottom-left, bottom-right. This differs from the order of the corners,
    // and processQuad indexes both accordingly.
    record.colours = {c1.colour_val, c2.colour_val, c0.colour_val, c3.colour_val};
    record.textMode = d_textMode;
    countQuadIntoBatch();
}

// Appends a free-form triangle list as one record. The vertices are copied and alone decide what
// is drawn; the rectangle, texture area and colours are stored with the record, but processQuad
// does not read them for such a list.
void GUIGeometryBuffer::appendGeometry(const CEGUI::Rectf& destArea, const CEGUI::Rectf& texArea,
                                       const CEGUI::ColourRect& colours, const CEGUI::Vertex* vertices,
                                       CEGUI::uint count)
{
    updateBatches();
    // Rebuilt from the same members the matrix would come out the same.
    if (!d_matrixValid)
        rebuildMatrix();
    if (d_batches.empty())
        return;
    QuadRecord& record = d_quads.emplace_back();
    const float left = destArea.left(), top = destArea.top(), right = destArea.right(), bottom = destArea.bottom();
    record.corners = {CEGUI::Vector3f(left, bottom, 0.0f), CEGUI::Vector3f(left, top, 0.0f),
                      CEGUI::Vector3f(right, top, 0.0f), CEGUI::Vector3f(right, bottom, 0.0f)};
    record.texRect = {texArea.left(), texArea.top(), texArea.right(), texArea.bottom()};
    record.colours = {colours.d_top_left, colours.d_top_right, colours.d_bottom_left, colours.d_bottom_right};
    record.textMode = d_textMode;
    record.isCustom = true;
    // Taken before the list is added below, so it is the index that list will get.
    record.customIndex = d_customVertices.size();
    record.customCount = count;
    // A null pointer adds an empty list, which keeps the index valid, and processQuad then finds
    // too few vertices and converts nothing.
    d_customVertices.emplace_back(vertices, vertices + (vertices != nullptr ? count : 0));
    countQuadIntoBatch();
}

// Takes effect at the next append, where updateBatches compares it with the last batch. The cast
// is unchecked, so the texture must be a GUITexture.
void GUIGeometryBuffer::setActiveTexture(CEGUI::Texture* texture)
{
    d_activeTexture = static_cast<GUITexture*>(texture);
}

// The quad records hold indices into these lists, which is why reset drops the quads along with
// them.
void GUIGeometryBuffer::freeGeometry()
{
    d_customVertices.clear();
    d_clippedVertices.clear();
    d_clippedOutlines.clear();
}

// Forgets the geometry and the active texture only. The clip polygon, transforms, blend settings
// and effect stay for the next round of appends, which has to set a texture again.
void GUIGeometryBuffer::reset()
{
    d_batches.clear();
    freeGeometry();
    d_quads.clear();
    d_activeTexture = nullptr;
    d_geometryProcessed = false;
}

CEGUI::Texture* GUIGeometryBuffer::getActiveTexture() const
{
    return d_activeTexture;
}

CEGUI::uint GUIGeometryBuffer::getVertexCount() const
{
    // Six per record, whatever clipping left of it and however many vertices a free-form list has.
    return static_cast<CEGUI::uint>(d_quads.size() * 6);
}

CEGUI::uint GUIGeometryBuffer::getBatchCount() const
{
    return static_cast<CEGUI::uint>(d_batches.size());
}

void GUIGeometryBuffer::setRenderEffect(CEGUI::RenderEffect* effect)
{
    d_effect = effect;
}

CEGUI::RenderEffect* GUIGeometryBuffer::getRenderEffect()
{
    return d_effect;
}

void GUIGeometryBuffer::setClippingActive(const bool active)
{
    d_clippingActive = active;
    // The bounds go through the GUI manager's matrix only while clipping is active, so they have
    // to be worked out again when the flag changes.
    updateClipBounds();
}

bool GUIGeometryBuffer::isClippingActive() const
{
    return d_clippingActive;
}

void GUIGeometryBuffer::flushBatches()
{
    if (ZEPH::GUIRenderManager* manager = ZEPH::GUIRenderManager::Instance())
        manager->Render(ZEPH::GUIRenderManager::Render_Immediate);
}

void GUIGeometryBuffer::setUIMask(bool on)
{
    if (on == d_uiMask)
        return;
    d_uiMask = on;
    // The mask belongs to the texture and not to this buffer, so it has to be taken off here or
    // other quads of the same texture would go on being drawn with it.
    if (!on && d_activeTexture != nullptr)
        d_activeTexture->setMaskTexture(nullptr);
}

bool GUIGeometryBuffer::isUIMask() const
{
    return d_uiMask;
}

// Needs the active texture to be set first. A null mask is ignored and does not remove the present
// one; switching the mask off through setUIMask does that.
void GUIGeometryBuffer::setMaskTexture(CEGUI::Texture* mask)
{
    if (mask != nullptr && d_activeTexture != nullptr)
        d_activeTexture->setMaskTexture(static_cast<GUITexture*>(mask)->getTexture());
}

void GUIGeometryBuffer::setLocalSize(float width, float height)
{
    d_localSize = CEGUI::Sizef(width, height);
}

void GUIGeometryBuffer::setClipPolygon(const std::vector<CEGUI::Vector2f>& points)
{
    if (&points != &d_clipPolygon)
        d_clipPolygon = points;
    // The window measured the points on the screen of this moment.
    d_polygonScreen = currentScreen();
    // The cached mapping was made from the old points. It must be dropped before updateClipBounds,
    // which asks clipPolygonOn for the polygon.
    d_mappedValid = false;
    updateClipBounds();
    d_geometryProcessed = false;
    // The quads appended so far were clipped by the polygon before.
    if (!d_quads.empty())
        d_appendsAgree = false;
}

void GUIGeometryBuffer::setEffectClipped(bool clipped)
{
    d_effectUnderClip = clipped;
}

const ZEPH::Matrix4& GUIGeometryBuffer::getModelMatrix()
{
    if (!d_matrixValid)
        rebuildMatrix();
    return d_matrix;
}

const float* GUIGeometryBuffer::getMatrix()
{
    return getModelMatrix().m;
}

// Reads 16 floats in the engine matrix's own memory order, and rebuildMatrix applies them after
// the translation.
void GUIGeometryBuffer::setExtraMatrix(const float* matrix)
{
    std::copy(matrix, matrix + 16, d_extraMatrix.m);
    d_matrixValid = false;
}

ZEPH::Ref<ZEPH::Material> GUIGeometryBuffer::getMaterial() const
{
    ZEPH::GUIRenderManager* manager = ZEPH::GUIRenderManager::Instance();
    if (manager == nullptr)
        return ZEPH::Ref<ZEPH::Material>();
    // The effect kinds keep their own blends whatever the buffer's.
    if (d_materialType >= 1 && d_materialType <= 4)
        return manager->GetMaterial(ZEPH::GUIMaterial_CullNoneLineSampleStacking + d_materialType - 1);
    // Kinds 1 to 4 have returned by now, mapped to four consecutive materials: kind 3 gives the
    // stacking material plus 2. For the rest the choice depends on whether the active texture
    // carries a mask at this moment.
    const bool masked = d_activeTexture != nullptr && d_activeTexture->getMaskTexture() != nullptr;
    const ZEPH::Ref<ZEPH::Material>& base =
        manager->GetMaterial(masked ? ZEPH::GUIMaterial_MaskCullNoneLineSample : ZEPH::GUIMaterial_CullNoneLineSample);
    // Ordinary alpha blending is what the shared material is used for as it stands, so the common
    // case makes no clone. A missing base is returned as null.
    if ((d_blendOperation == BlendOpAdd && d_srcBlend == BlendSrcAlpha && d_dstBlend == BlendInvSrcAlpha) || !base)
        return base;
    const std::uint64_t key = std::uint64_t(d_srcBlend) * 10000u + d_dstBlend + d_blendOperation + 100u;
    ZEPH::Ref<ZEPH::Material> clone = base->clone(ZEPH::String("GUIMaterialType-") + std::to_string(key).c_str());
    if (!clone)
        return clone;
    // Starts from the base's description so that the fields not set below keep their values. The
    // change goes to the clone, because the base is shared with other users of the render manager.
    ZEPH::BlendState::BlendDesc desc =
        base->getBlendState() != nullptr ? base->getBlendState()->getDesc() : ZEPH::BlendState::BlendDesc{};
    desc.srcBlend = static_cast<ZEPH::BlendState::BlendFactor>(d_srcBlend);
    desc.dstBlend = static_cast<ZEPH::BlendState::BlendFactor>(d_dstBlend);
    desc.blendOP = static_cast<ZEPH::BlendState::BlendOperation>(d_blendOperation);
    clone->setBlendState(desc);
    return clone;
}

GUIGeometryBuffer::ScreenState GUIGeometryBuffer::currentScreen()
{
    const ScreenSpace space = currentScreenSpace();
    return ScreenState{space.viewProjection, space.width, space.height};
}

// The polygon's points are pixels of the screen they were set on. For another camera or viewport,
// such as a render target of another size, they are mapped through the GUI plane, and the result
// is kept for the last such screen. The reference returned may change its contents at the next
// call for a different screen.
const std::vector<CEGUI::Vector2f>& GUIGeometryBuffer::clipPolygonOn(const ScreenState& screen) const
{
    // Without a viewport on either side there is nothing to map through.
    if (screen == d_polygonScreen || !(screen.width > 0.0f && screen.height > 0.0f) ||
        !(d_polygonScreen.width > 0.0f && d_polygonScreen.height > 0.0f))
        return d_clipPolygon;
    if (!d_mappedValid || !(d_mappedScreen == screen))
    {
        const ScreenSpace from{d_polygonScreen.viewProjection, d_polygonScreen.width, d_polygonScreen.height};
        const ScreenSpace to{screen.viewProjection, screen.width, screen.height};
        const ZEPH::Matrix4 inverseFrom = from.viewProjection.inverted();
        d_mappedPolygon.clear();
        for (const CEGUI::Vector2f& point : d_clipPolygon)
            d_mappedPolygon.push_back(reproject(point, from, inverseFrom, to));
        d_mappedScreen = screen;
        d_mappedValid = true;
    }
    return d_mappedPolygon;
}

void GUIGeometryBuffer::updateClipBounds()
{
    // Remembered so that draw can tell when the bounds were made for another screen.
    d_boundsScreen = currentScreen();
    const std::vector<CEGUI::Vector2f>& polygon = clipPolygonOn(d_boundsScreen);
    // An empty rectangle is the answer for a polygon of fewer than three points, and draw then
    // submits no triangles.
    CEGUI::Rectf bounds(0.0f, 0.0f, 0.0f, 0.0f);
    if (polygon.size() >= 3)
    {
        float minX = polygon[0].d_x, minY = polygon[0].d_y;
        float maxX = minX, maxY = minY;
        for (const CEGUI::Vector2f& point : polygon)
        {
            minX = std::min(minX, point.d_x);
            minY = std::min(minY, point.d_y);
            maxX = std::max(maxX, point.d_x);
            maxY = std::max(maxY, point.d_y);
        }
        bounds = CEGUI::Rectf(minX, minY, maxX, maxY);
        const GUIManager* gui = GUIManager::Instance();
        if (d_clippingActive && gui != nullptr && gui->m_bMainTargetActive)
        {
            const ZEPH::Matrix4& m = gui->m_uiMatrix;
            // The two extreme corners go through the GUI matrix as points of the plane, with m[12]
            // and m[13] as the offset. With a scale of 0.5 and an offset of 100, a left side of 40
            // becomes 120.
            bounds = CEGUI::Rectf(minX * m[0] + minY * m[4] + m[12], minX * m[1] + minY * m[5] + m[13],
                                  maxX * m[0] + maxY * m[4] + m[12], maxX * m[1] + maxY * m[5] + m[13]);
        }
    }
    d_clipBounds = bounds;
}

// Converts one record from local corners to clipped world triangles. It needs a valid d_matrix and
// appends to the two clipped lists, so running it again for a record requires clearing them first,
// as reprocessQuads does.
void GUIGeometryBuffer::processQuad(QuadRecord& record)
{
    // Set before anything can return early: a negative index is how draw and hitTestPixel know
    // that nothing of the quad is visible.
    record.clippedIndex = -1;
    record.clippedCount = 0;
    // Screen-space vertices, and the local triangles that colours and texture coordinates are
    // re-derived from; kept between calls (main thread only), as every append converts its
    // quad.
    static ClipList source;
    static ClipList reference;
    static ClipList clipped;
    source.clear();
    reference.clear();
    if (!record.isCustom)
    {
        const CEGUI::Vector3f& topLeft = record.corners[1];
        // A quad of no or negative size is dropped. The negated comparisons also drop one whose
        // coordinates are not numbers.
        const CEGUI::Vector3f& bottomRight = record.corners[3];
        if (!(bottomRight.d_x > topLeft.d_x) || !(bottomRight.d_y > topLeft.d_y))
            return;
        // Corners in the order of the colours: top-left, top-right, bottom-left, bottom-right.
        ClipVertex corner[4];
        const CEGUI::Vector3f* positions[4] = {&record.corners[1], &record.corners[2], &record.corners[0],
                                               &record.corners[3]};
        for (int i = 0; i < 4; ++i)
        {
            corner[i].x = positions[i]->d_x;
            corner[i].y = positions[i]->d_y;
            // Odd corners are the right ones and the first two the top ones: corner 2,
            // bottom-left, takes texRect[0] and texRect[3].
            corner[i].u = record.texRect[(i & 1) != 0 ? 2 : 0];
            corner[i].v = record.texRect[i < 2 ? 1 : 3];
            corner[i].colour[0] = record.colours[i].getRed();
            corner[i].colour[1] = record.colours[i].getGreen();
            corner[i].colour[2] = record.colours[i].getBlue();
            corner[i].colour[3] = record.colours[i].getAlpha();
        }
        enum { TL, TR, BL, BR };
        // Two triangles sharing the diagonal from top-right to bottom-left, both clockwise on the
        // screen unless the matrix mirrors them.
        for (const int i : {TR, BL, TL, TR, BR, BL})
            source.push_back(corner[i]);
        // Reversing the list turns the winding round, which the sign of -1 in the containment test
        // further down expects.
        reference.assign(source.rbegin(), source.rend());
    }
    else
    {
        // A list appended without vertices holds none, whatever its count said.
        if (record.customCount < 3 || d_customVertices[record.customIndex].size() < 3)
            return;
        for (const CEGUI::Vertex& vertex : d_customVertices[record.customIndex])
            source.push_back(clipVertexOf(vertex));
        reference = source;
    }

    // The box of the local vertices, used below as the limits of the clamp. It has to be taken
    // now, because the next loop overwrites the positions with screen pixels.
    float minX = source[0].x, minY = source[0].y, maxX = minX, maxY = minY;
    for (const ClipVertex& vertex : source)
    {
        minX = std::min(minX, vertex.x);
        minY = std::min(minY, vertex.y);
        maxX = std::max(maxX, vertex.x);
        maxY = std::max(maxY, vertex.y);
    }

    const ScreenSpace space = currentScreenSpace();
    for (ClipVertex& vertex : source)
    {
        const std::array<float, 3> screen = project(d_matrix, space, vertex.x, vertex.y, vertex.depth);
        vertex.x = screen[0];
        vertex.y = screen[1];
        vertex.depth = screen[2];
    }
    clipTrianglesByPolygon(source, clipPolygonOn(ScreenState{space.viewProjection, space.width, space.height}),
                           clipped);
    // Wholly clipped away; the record keeps its index of -1.
    if (clipped.size() < 3)
        return;

    static InverseCache modelInverse;
    static InverseCache viewProjectionInverse;
    // Separate caches for the two matrices, since sharing one would make them push each other out
    // at every quad.
    const ZEPH::Matrix4& inverseModel = cachedInverse(d_matrix, modelInverse);
    const ZEPH::Matrix4& inverseViewProjection = cachedInverse(space.viewProjection, viewProjectionInverse);
    Outline outline;
    outline.reserve(clipped.size());
    VertexArray vertices(clipped.size());
    for (std::size_t i = 0; i < clipped.size(); ++i)
    {
        const ClipVertex& v = clipped[i];
        outline.push_back({v.x, v.y, v.depth});
        // Each clipped corner goes back from the screen to the world, which is what gets drawn,
        // and on to local space, where its attributes are looked up.
        const ZEPH::Vector3 world = unproject(inverseViewProjection, space, v.x, v.y, v.depth);
        const ZEPH::Vector3 local = inverseModel.transformAffine(world);
        // Rounding on the way to the screen and back can push a corner slightly out of the shape,
        // where no triangle would contain it.
        const float px = std::clamp(local.x, minX, maxX);
        const float py = std::clamp(local.y, minY, maxY);
        // The values interpolated while clipping remain if no reference triangle contains the
        // point.
        float u = v.u, tv = v.v;
        float colour[4] = {v.colour[0], v.colour[1], v.colour[2], v.colour[3]};
        // The search does not stop at the first hit, so the last triangle containing the point
        // decides. On a quad's diagonal both triangles give the same values.
        for (std::size_t t = 0; t + 2 < reference.size(); t += 3)
        {
            const ClipVertex* corners[3] = {&reference[t], &reference[t + 1], &reference[t + 2]};
            const float xy[3][2] = {{corners[0]->x, corners[0]->y}, {corners[1]->x, corners[1]->y},
                                    {corners[2]->x, corners[2]->y}};
            float w[3];
            if (!triangleContains(xy, px, py, -1.0f, kOnEdgeTolerance) || !barycentric(corners[0]->x, corners[0]->y, corners[1]->x, corners[1]->y, corners[2]->x,
                                          corners[2]->y, px, py, w))
                continue;
            u = blendByWeights(w, corners[0]->u, corners[1]->u, corners[2]->u);
            tv = blendByWeights(w, corners[0]->v, corners[1]->v, corners[2]->v);
            for (int c = 0; c < 4; ++c)
                colour[c] = blendByWeights(w, corners[0]->colour[c], corners[1]->colour[c], corners[2]->colour[c]);
        }
        CEGUI::Vertex& out = vertices[i];
        // The model matrix is already in this position, so draw passes it on without any
        // transform.
        out.position = CEGUI::Vector3f(world.x, world.y, world.z);
        out.tex_coords = CEGUI::Vector2f(u, tv);
        out.colour_val = CEGUI::Colour(colour[0], colour[1], colour[2], colour[3]);
    }
    // One index serves both lists, which must therefore grow together. It and the count are read
    // before the moves below.
    record.clippedIndex = static_cast<std::int32_t>(d_clippedVertices.size());
    record.clippedCount = vertices.size();
    d_clippedVertices.push_back(std::move(vertices));
    d_clippedOutlines.push_back(std::move(outline));
    if (ZEPH::GUIRenderManager* manager = ZEPH::GUIRenderManager::Instance())
        manager->ClearClipRect();
}

void GUIGeometryBuffer::reprocessQuads()
{
    // Only the results are cleared. The quads and the free-form vertices are the input and stay,
    // and each record gets a new index.
    d_clippedVertices.clear();
    d_clippedOutlines.clear();
    for (QuadRecord& record : d_quads)
        processQuad(record);
    d_geometryProcessed = true;
}

void GUIGeometryBuffer::draw() const
{
    if (d_batches.empty())
        return;
    ZEPH::GUIRenderManager* manager = ZEPH::GUIRenderManager::Instance();
    if (manager == nullptr)
        return;
    // Must come before the comparison below, which reads the matrix through currentConversion.
    if (!d_matrixValid)
        rebuildMatrix();
    // The library draws through a const buffer, but converting again what a change of polygon
    // or a reset left unconverted is the buffer's own state.
    if (!d_geometryProcessed)
    {
        // Quads converted at their appends with what the draw would convert them with again
        // keep their pieces: converting is deterministic, and the costly part of a frame.
        if ((d_appendsAgree && d_appendedWith == currentConversion()) || d_quads.empty())
            d_geometryProcessed = true;
        else
            const_cast<GUIGeometryBuffer*>(this)->reprocessQuads();
    }
    // The scissor on the screen drawn to, which is not always the one the polygon came on.
    if (!(d_boundsScreen == currentScreen()))
        const_cast<GUIGeometryBuffer*>(this)->updateClipBounds();
    const ZEPH::Rect bounds(d_clipBounds.left(), d_clipBounds.top(), d_clipBounds.right(), d_clipBounds.bottom());
    if (d_clippingActive)
        manager->SetClipRect(bounds);
    const ZEPH::Ref<ZEPH::Material> fontMaterial = manager->GetMaterial(ZEPH::GUIMaterial_Font);
    const ZEPH::Ref<ZEPH::Material> material = getMaterial();
    const ZEPH::Vector3 topLeft(bounds.left, bounds.top, 0.0f), bottomRight(bounds.right, bounds.bottom, 0.0f),
        bottomLeft(bounds.left, bounds.bottom, 0.0f), topRight(bounds.right, bounds.top, 0.0f);
    // The effect's functions still run when nothing is visible; only the triangles are left out.
    const bool nothingVisible = hasNoArea(d_clipBounds);
    const int passes = d_effect != nullptr ? d_effect->getPassCount() : 1;
    ZEPH::GUIRenderManager::Vertices triangles;
    for (int pass = 0; pass < passes; ++pass)
    {
        if (d_effect != nullptr)
            d_effect->performPreRenderFunctions(pass);
        // Each pass starts again at the first quad. Batches hold only counts, so the quads of a
        // batch are the run that follows those of the batch before.
        std::size_t quad = 0;
        for (const Batch& batch : d_batches)
        {
            const std::size_t end = std::min(quad + batch.count, d_quads.size());
            const GUITexture* texture = batch.texture;
            // Glyph textures take the font material whatever blend or effect kind the buffer has
            // set.
            const ZEPH::Ref<ZEPH::Material>& drawnWith = texture->isGlyphTexture() ? fontMaterial : material;
            // The quads of a batch share its texture, material and the clip corners, so they go
            // as triangle lists of many quads each: the render manager would merge them into one
            // batch anyway. A list stays within a quarter of the batch limit, so that a batch too
            // large loses only its last quads, as it would quad by quad.
            const auto submit = [&] {
                if (!triangles.empty())
                    manager->AddTriangles(topLeft, bottomRight, bottomLeft, topRight, triangles, texture->getTexture(),
                                          texture->getMaskTexture(), drawnWith);
                triangles.clear();
            };
            triangles.clear();
            for (; quad < end; ++quad)
            {
                const QuadRecord& record = d_quads[quad];
                if (nothingVisible || record.clippedIndex < 0)
                    continue;
                const VertexArray& piece = d_clippedVertices[std::size_t(record.clippedIndex)];
                // Submits what has gathered before the list would grow past its limit. A single
                // piece larger than the limit still goes out whole, in a list of its own.
                if (triangles.size() + piece.size() > ZEPH::GUIRenderManager::MaxBatchVertices / 4)
                    submit();
                for (const CEGUI::Vertex& vertex : piece)
                {
                    ZEPH::GUIVertexDeclaration& out = triangles.emplace_back();
                    out.x = vertex.position.d_x;
                    out.y = vertex.position.d_y;
                    out.z = vertex.position.d_z;
                    out.colour = ZEPH::packGUIColour(engineColour(vertex.colour_val));
                    out.u = vertex.tex_coords.d_x;
                    out.v = vertex.tex_coords.d_y;
                    out.brightness = 0;
                }
            }
            // Sends the rest of this batch before the texture changes; the lambda skips an empty
            // list.
            submit();
        }
    }
    // Cleared before the effect's last step, which is clipped only if setEffectClipped asked for
    // it, and then even when clipping is off for the buffer itself.
    if (d_clippingActive)
        manager->ClearClipRect();
    if (d_effect != nullptr)
    {
        if (d_effectUnderClip)
        {
            manager->SetClipRect(bounds);
            d_effect->performPostRenderFunctions();
            manager->ClearClipRect();
        }
        else
        {
            d_effect->performPostRenderFunctions();
        }
    }
}

CEGUI::Vector2f GUIGeometryBuffer::localToScreen(const CEGUI::Vector2f& point) const
{
    if (!d_matrixValid)
        rebuildMatrix();
    const std::array<float, 3> screen = project(d_matrix, currentScreenSpace(), point.d_x, point.d_y, 0.0f);
    return CEGUI::Vector2f(screen[0], screen[1]);
}

bool GUIGeometryBuffer::screenToLocal(CEGUI::Vector2f& local, const CEGUI::Vector2f& screen)
{
    const float w = d_localSize.d_width, h = d_localSize.d_height;
    const ScreenSpace space = currentScreenSpace();
    // The local rectangle as two triangles, wound as the sign of -1 below expects. With a width or
    // height of 0 neither has an area, barycentric refuses them and the result is false.
    const float corners[6][2] = {{0, 0}, {0, h}, {w, 0}, {w, 0}, {0, h}, {w, h}};
    std::array<float, 3> projected[6];
    for (int i = 0; i < 6; ++i)
        projected[i] = project(d_matrix, space, corners[i][0], corners[i][1], 0.0f);
    const float px = screen.d_x, py = screen.d_y;
    for (int t = 0; t < 6; t += 3)
    {
        const std::array<float, 3>* p = &projected[t];
        const float xy[3][2] = {{p[0][0], p[0][1]}, {p[1][0], p[1][1]}, {p[2][0], p[2][1]}};
        float weights[3];
        if (!triangleContains(xy, px, py, -1.0f, 0.0f) || !barycentric(p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1], px, py, weights))
            continue;
        // The depth of the surface under the point, without which the way back through a tilted or
        // perspective view would end at the wrong place.
        const float depth = blendByWeights(weights, p[0][2], p[1][2], p[2][2]);
        const ZEPH::Vector3 world = unproject(space.viewProjection.inverted(), space, px, py, depth);
        const ZEPH::Vector3 point = d_matrix.inverted().transformAffine(world);
        // Takes off rounding at the borders. The output is written only on a hit and left alone
        // otherwise.
        local = CEGUI::Vector2f(std::clamp(point.x, 0.0f, w), std::clamp(point.y, 0.0f, h));
        return true;
    }
    return false;
}

// Finds the topmost pixel under a screen point whose alpha reaches the threshold and gives its
// tinted colour. It works on the pieces of the last conversion and reads the texture back from the
// driver once per batch visited, so it is costly.
bool GUIGeometryBuffer::hitTestPixel(const CEGUI::Vector2f& screen, CEGUI::Colour& colour, float alphaThreshold)
{
    if (d_batches.empty() || hasNoArea(d_clipBounds))
        return false;
    // Every pass draws the same pieces, so one search answers for all of them.
    if (d_effect != nullptr && d_effect->getPassCount() < 1)
        return false;
    const ScreenSpace space = currentScreenSpace();
    const ZEPH::Matrix4 inverseViewProjection = space.viewProjection.inverted();
    const float px = screen.d_x, py = screen.d_y;
    std::size_t end = d_quads.size();
    // From the last batch to the first and from the last quad to the first, because what is drawn
    // later lies on top. With batches of 3 and 2 quads, quads 4 and 3 are tried first, then 2 to
    // 0.
    for (std::size_t b = d_batches.size(); b-- > 0;)
    {
        const std::size_t count = std::min<std::size_t>(d_batches[b].count, end);
        const std::size_t begin = end - count;
        const ZEPH::Texture* texture = d_batches[b].texture->getTexture();
        ZEPH::Buffer pixels;
        const bool readable = readBack(texture, pixels);
        // A texture that cannot be read skips its quads, but the range below still has to move
        // past them.
        for (std::size_t q = end; readable && q-- > begin;)
        {
            const QuadRecord& record = d_quads[q];
            if (record.clippedIndex < 0 || record.clippedCount <= 2)
                continue;
            // Outline and vertices run in parallel: entry t is the same corner, once in screen
            // pixels and once in the world.
            const Outline& outline = d_clippedOutlines[std::size_t(record.clippedIndex)];
            const VertexArray& vertices = d_clippedVertices[std::size_t(record.clippedIndex)];
            for (std::size_t t = 0; t + 2 < outline.size(); t += 3)
            {
                const std::array<float, 3>* o = &outline[t];
                const float xy[3][2] = {{o[0][0], o[0][1]}, {o[1][0], o[1][1]}, {o[2][0], o[2][1]}};
                float weights[3];
                // Quads' pieces wind the other way round from free-form lists.
                if (!triangleContains(xy, px, py, record.isCustom ? -1.0f : 1.0f, 0.0f) || !barycentric(o[0][0], o[0][1], o[1][0], o[1][1], o[2][0], o[2][1], px, py, weights))
                    continue;
                const float depth = blendByWeights(weights, o[0][2], o[1][2], o[2][2]);
                const ZEPH::Vector3 world = unproject(inverseViewProjection, space, px, py, depth);
                const CEGUI::Vertex* v = &vertices[t];
                // The weights are taken anew in the world's x and y, since those of the screen
                // triangle would distort the texture under a perspective view.
                if (!barycentric(v[0].position.d_x, v[0].position.d_y, v[1].position.d_x, v[1].position.d_y,
                                 v[2].position.d_x, v[2].position.d_y, world.x, world.y, weights))
                    continue;
                const auto blend = [&](auto channel) {
                    return blendByWeights(weights, channel(v[0]), channel(v[1]), channel(v[2]));
                };
                const float red = blend([](const CEGUI::Vertex& x) { return x.colour_val.getRed(); });
                const float green = blend([](const CEGUI::Vertex& x) { return x.colour_val.getGreen(); });
                const float blue = blend([](const CEGUI::Vertex& x) { return x.colour_val.getBlue(); });
                const float alpha = blend([](const CEGUI::Vertex& x) { return x.colour_val.getAlpha(); });
                const float u = blend([](const CEGUI::Vertex& x) { return x.tex_coords.d_x; });
                const float tv = blend([](const CEGUI::Vertex& x) { return x.tex_coords.d_y; });
                const std::int64_t width = texture->getWidth();
                // The fraction is cut off, so u = 0.5 on a width of 256 reads column 128.
                const std::int64_t x = static_cast<std::int64_t>(float(width) * u);
                const std::int64_t y = static_cast<std::int64_t>(float(texture->getHeight()) * tv);
                // Four bytes per pixel, row by row: column 10 of row 2 at a width of 256 starts at
                // byte (2 * 256 + 10) * 4 = 2088.
                const std::int64_t index = (y * width + x) * 4;
                // Texture coordinates outside 0 to 1 can point beyond the pixels; such a triangle
                // counts as no hit.
                if (index < 0 || index + 3 >= std::int64_t(pixels.getSize()))
                    continue;
                const std::uint8_t* texel = pixels.getData() + index;
                // Texture and vertex alpha multiply: a byte of 128 under a vertex alpha of 0.5
                // gives about 0.25.
                const float pixelAlpha = float(texel[3]) / 255.0f * alpha;
                // Too transparent to hit, so the search goes on with whatever lies beneath.
                if (pixelAlpha < alphaThreshold)
                    continue;
                colour = CEGUI::Colour(float(texel[0]) / 255.0f * red, float(texel[1]) / 255.0f * green,
                                       float(texel[2]) / 255.0f * blue, pixelAlpha);
                return true;
            }
        }
        // The next batch down ends where this one began.
        end = begin;
    }
    return false;
}

void GUIGeometryBuffer::getMaskColour(CEGUI::Colour& colour, const CEGUI::Vector2f& texturePoint)
{
    const ZEPH::Texture* mask = d_activeTexture != nullptr ? d_activeTexture->getMaskTexture() : nullptr;
    ZEPH::Buffer pixels;
    if (!readBack(mask, pixels))
    {
        // Without a mask that can be read the answer is opaque white, which changes nothing when
        // multiplied in.
        colour = CEGUI::Colour(1.0f, 1.0f, 1.0f, 1.0f);
        return;
    }
    const std::int64_t width = mask->getWidth();
    const std::int64_t height = mask->getHeight();
    const std::int64_t x = static_cast<std::int64_t>(float(width) * texturePoint.d_x);
    // Rows are counted from the bottom.
    const std::int64_t row = height - static_cast<std::int64_t>(float(height) * texturePoint.d_y);
    const std::int64_t index = (row * width + x) * 4;
    if (index < 0 || index + 3 >= std::int64_t(pixels.getSize()))
    {
        // A point outside the mask's pixels gives opaque black, as distinct from the white of a
        // missing mask.
        colour = CEGUI::Colour(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    const std::uint8_t* texel = pixels.getData() + index;
    colour = CEGUI::Colour(float(texel[0]) / 255.0f, float(texel[1]) / 255.0f, float(texel[2]) / 255.0f,
                           float(texel[3]) / 255.0f);
}
}
