#pragma once

namespace ZEPH
{
// The root's switches of the tess passes, apart from RenderSwitches so that only their readers
// see them. Main thread.
struct TessRootSwitches
{
    // Far chunk sections draw only the quads seen from far away (script setEnableUseBlockLodCull).
    static inline bool enableUseBlockLodCull = false;
    // Set once by the client at start: sky-type objects and the tess passes are drawn through the
    // current camera's "Default" render group instead of by the scene manager's frame.
    static inline bool perCameraRenderGroup = false;
};
}
