#pragma once

#include <CEGUI/Rect.h>
#include <CEGUI/Vector.h>

#include <vector>

namespace GUI
{
// The part of subject inside clip (Sutherland-Hodgman, clip's edges in order, the last closing
// to the first point). A point is inside an edge A->B where e.x (P.y - A.y) - e.y (P.x - A.x),
// e = B - A, is zero (within 1e-4) or negative: the winding of a window's corners (left, top),
// (left, bottom), (right, bottom), (right, top) on a y-down screen.
//
// Empty when either polygon has fewer than three points or clip's bounding box has no area;
// once fewer than three points remain the rest of the edges are skipped and those points are
// returned as they are. Unlike the library's own clipper (CEGUI::clipPolygonByPolygon), which
// takes either winding and empties a degenerate remainder, this one keeps the client's rules:
// the effect window and the bridge rely on them.
std::vector<CEGUI::Vector2f> clipPolygonByPolygon(const std::vector<CEGUI::Vector2f>& subject,
                                                  const std::vector<CEGUI::Vector2f>& clip);

// The same into result, which keeps its room from call to call (result may not alias an input).
void clipPolygonByPolygon(const std::vector<CEGUI::Vector2f>& subject, const std::vector<CEGUI::Vector2f>& clip,
                          std::vector<CEGUI::Vector2f>& result);

// The bounding box of the points; (0, 0, 0, 0) for none.
CEGUI::Rectf polygonBounds(const std::vector<CEGUI::Vector2f>& points);
}
