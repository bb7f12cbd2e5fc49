/*
 * Cuts a subject polygon down to the part inside a clip polygon, one clip edge after another. Once
 * a clip without area is turned away, clipByEdge makes one pass per usable edge, and each pass
 * works on what the last one left. A pass cuts along the edge's whole line, not just the segment,
 * so clip has to be convex.
 */
#include "client/gui/GUIPolygonClipper.h"

#include <algorithm>
#include <cmath>

namespace GUI
{
namespace
{
constexpr double Tolerance = 1e-4;

bool isZero(double a)
{
    // For finite values this is just |a| <= 1e-4, as the relative bound never catches up with a
    // itself.
    return std::fabs(a) <= Tolerance * std::max(1.0, std::fabs(a));
}

bool isEqual(double a, double b)
{
    // Relative above 1: values 0.1 apart count as equal near 2000 but not near 0.
    return std::fabs(a - b) <= Tolerance * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// One clip edge: the side of a point and the crossing of a segment with the edge's line.
struct Edge
{
    // Start point, direction and length of the edge; length has to be non-zero before crossing
    // divides by it.
    double ax, ay, ex, ey, length;

    // Distance to the line times the edge's length: for A (0, 0) and B (0, 10), the point (3, 5)
    // gives -30, inside.
    double side(const CEGUI::Vector2f& p) const { return ex * (p.d_y - ay) - ey * (p.d_x - ax); }

    // Q and P lie strictly on different sides; the crossing from their signed distances to the
    // line along the normalised direction.
    CEGUI::Vector2f crossing(const CEGUI::Vector2f& q, double sideQ, const CEGUI::Vector2f& p, double sideP) const
    {
        const double dq = sideQ / length;
        const double dp = sideP / length;
        // Opposite signs keep the divisor from zero and t between 0 and 1: dq = 1, dp = -3 give
        // 0.25.
        const double t = dq / (dq - dp);
        return CEGUI::Vector2f(static_cast<float>(q.d_x + (p.d_x - q.d_x) * t),
                               static_cast<float>(q.d_y + (p.d_y - q.d_y) * t));
    }
};

void clipByEdge(const Edge& edge, const std::vector<CEGUI::Vector2f>& in, std::vector<CEGUI::Vector2f>& out)
{
    // in has to be non-empty and a different list from out.
    out.clear();
    const std::size_t count = in.size();
    double sideQ = edge.side(in[0]);
    bool onQ = isZero(sideQ);
    bool insideQ = onQ || sideQ < 0;
    // Kept for the closing pair, since the loop overwrites sideQ.
    const double sideFirst = sideQ;
    const bool onFirst = onQ;
    if (insideQ)
        out.push_back(in[0]);
    for (std::size_t i = 1; i < count; ++i)
    {
        const CEGUI::Vector2f& p = in[i];
        const double sideP = edge.side(p);
        const bool onP = isZero(sideP);
        const bool insideP = onP || sideP < 0;
        if ((insideP && insideQ) || onP)
        {
            // A point on the line is kept even after an outside one: it is itself the crossing.
            out.push_back(p);
        }
        else if (insideP)
        {
            out.push_back(edge.crossing(in[i - 1], sideQ, p, sideP));
            out.push_back(p);
        }
        else if (insideQ && !onQ)
        {
            // A Q on the line is already in out and marks the exit itself.
            out.push_back(edge.crossing(in[i - 1], sideQ, p, sideP));
        }
        sideQ = sideP;
        onQ = onP;
        insideQ = insideP;
    }
    // The closing pair adds only a strict crossing: its end points were dealt with above.
    if (!onQ && !onFirst && ((sideQ < 0) != (sideFirst < 0)))
        out.push_back(edge.crossing(in[count - 1], sideQ, in[0], sideFirst));
}
}

CEGUI::Rectf polygonBounds(const std::vector<CEGUI::Vector2f>& points)
{
    if (points.empty())
        return CEGUI::Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    float minX = points[0].d_x, maxX = minX, minY = points[0].d_y, maxY = minY;
    for (const CEGUI::Vector2f& point : points)
    {
        minX = std::min(minX, point.d_x);
        maxX = std::max(maxX, point.d_x);
        minY = std::min(minY, point.d_y);
        maxY = std::max(maxY, point.d_y);
    }
    return CEGUI::Rectf(minX, minY, maxX, maxY);
}

void clipPolygonByPolygon(const std::vector<CEGUI::Vector2f>& subject, const std::vector<CEGUI::Vector2f>& clip,
                          std::vector<CEGUI::Vector2f>& result)
{
    result.clear();
    if (subject.size() < 3 || clip.size() < 3)
        return;
    const CEGUI::Rectf bounds = polygonBounds(clip);
    const float minX = bounds.left(), maxX = bounds.right(), minY = bounds.top(), maxY = bounds.bottom();
    // The negated comparisons also reject NaN bounds.
    if (!(minY < maxY) || !(maxX > minX) || isEqual(minY, maxY) || isEqual(minX, maxX))
        return;

    // Ping-pong between result and one scratch list so that neither allocates once warm.
    static thread_local std::vector<CEGUI::Vector2f> scratch;
    result.assign(subject.begin(), subject.end());
    // The size test also guarantees clipByEdge a first point to read.
    for (std::size_t i = 0; i < clip.size() && result.size() >= 3; ++i)
    {
        const CEGUI::Vector2f& a = clip[i];
        const CEGUI::Vector2f& b = clip[i + 1 == clip.size() ? 0 : i + 1];
        Edge edge{a.d_x, a.d_y, double(b.d_x) - a.d_x, double(b.d_y) - a.d_y, 0.0};
        edge.length = std::hypot(edge.ex, edge.ey);
        if (edge.length == 0.0)
            continue; // a repeated clip point bounds nothing
        clipByEdge(edge, result, scratch);
        result.swap(scratch);
    }
}

std::vector<CEGUI::Vector2f> clipPolygonByPolygon(const std::vector<CEGUI::Vector2f>& subject,
                                                  const std::vector<CEGUI::Vector2f>& clip)
{
    // A fresh list each call, without the other form's reuse of room.
    std::vector<CEGUI::Vector2f> result;
    clipPolygonByPolygon(subject, clip, result);
    return result;
}
}
