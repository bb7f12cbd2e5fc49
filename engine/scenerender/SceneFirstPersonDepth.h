#pragma once

namespace ZEPH
{
class DepthStencilView;
class RenderQueue;

// The depth buffer of its own that a first-person pass draws against: the queue's geometry is
// depth-tested only against itself and leaves the scene's depth untouched. One per pass that
// draws first-person geometry, kept across frames and remade when the current target's size
// changes. Main thread, inside the render stages.
class SceneFirstPersonDepth
{
public:
    SceneFirstPersonDepth();
    ~SceneFirstPersonDepth();
    SceneFirstPersonDepth(const SceneFirstPersonDepth&) = delete;
    SceneFirstPersonDepth& operator=(const SceneFirstPersonDepth&) = delete;

    // Draws and empties the queue into the current target with the extra depth view, then
    // gives the target its own depth view back. Nothing for an empty queue.
    void render(RenderQueue& queue);
    DepthStencilView* getView() const { return m_pView; }

    // Deletes the views of every pass; the scene manager's shutdown runs it while the renderer
    // still lives.
    static void releaseAll();

private:
    void release();

    DepthStencilView* m_pView = nullptr;
    SceneFirstPersonDepth* m_pNext = nullptr;
    static inline SceneFirstPersonDepth* s_pFirst = nullptr;
};
}
