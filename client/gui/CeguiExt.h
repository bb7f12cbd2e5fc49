#pragma once

// The GUI library this program runs on is extended by this program (its windows hand clip
// polygons to their geometry buffers, its geometry buffers gain engine operations, ...). Until
// the extended library is built, the bridge runs on the unchanged Debian library: every use of
// an extension goes through this header, which says for each what it is, who relies on it and
// what stands in for it meanwhile. Build with PELORIN_CEGUI_EXTENDED=1 against the extended
// library.
#ifndef PELORIN_CEGUI_EXTENDED
#define PELORIN_CEGUI_EXTENDED 0
#endif

namespace GUI::CeguiExt
{
// Extension: the engine operations of CEGUI::GeometryBuffer (flushBatches, the free-form
// appendGeometry, material type, blend factors and operation, UI mask and mask texture, clip
// polygon, local size, screen and local conversions, pixel hit test, mask sampling, matrices).
// Relied on by: GUI::GUIGeometryBuffer, whose callers (windows, images, fonts) reach them
// through the library's interface.
// Stand-in: the same operations as virtual members of GUI::GUIGeometryBuffer; callers hold the
// buffer by its own type.
inline constexpr bool GeometryBufferOperations = PELORIN_CEGUI_EXTENDED != 0;

// Extension: window clipping polygons (each window hands its outer clip polygon and inner size
// to its geometry buffer, after CEGUI::GeometryBuffer::setClippingRegion).
// Relied on by: GUI::GUIGeometryBuffer, which clips and draws only against a polygon.
// Stand-in: the unchanged library hands a clipping rectangle and never a polygon, so
// setClippingRegion also sets the polygon to the rectangle's corners (left, top), (left, bottom),
// (right, bottom), (right, top); with the extension it only stores the rectangle.
inline constexpr bool WindowClipPolygons = PELORIN_CEGUI_EXTENDED != 0;
}

// Marks a member that overrides an operation once the extended library declares it.
#if PELORIN_CEGUI_EXTENDED
#define GUI_CEGUI_EXT_OVERRIDE override
#else
#define GUI_CEGUI_EXT_OVERRIDE
#endif
