#pragma once

#include "engine/root/RootStartup.h"

#include <cstdint>

namespace ZEPH
{
class Renderer;
class Root;

// The engine's subsystems that read the root and so live above it: meshes, animations, the
// render core, the scene manager, actors, effects, tess and the render stages. The root drives
// them through this at its fixed points; the start-up module implements it and installs it
// (installEngineStartup) before initialize. Without it their start-up slots stay empty and the
// root touches none of them.
class RootSubsystems
{
public:
    virtual ~RootSubsystems() = default;

    // The creation and destruction of the start-up slot NAME; null for a slot not theirs.
    virtual const RootStartup::Step* findStep(const char* name) const = 0;

    // The renderer's set-up, right after the scene's: the actors' render queues and built-in
    // materials; false while there is no actor manager to make them.
    virtual bool initActorMaterials(Root& root) = 0;
    // The rest of the renderer's set-up, after the blank texture: false, logged, when the render
    // stages fail, which fails the set-up.
    virtual bool initRenderer(Root& root, Renderer& renderer) = 0;
    // The first steps of the root's destruction, while the renderer still lives.
    virtual void releaseRenderer() = 0;
    // The mesh batch renderer: made anew and initialised before the graphics back end is, and
    // deleted with the root.
    virtual void createBatchRenderer() = 0;
    virtual void destroyBatchRenderer() = 0;

    virtual void onSize(std::uint32_t width, std::uint32_t height) = 0;
    // The engine GUI: its managers with the window size when the renderer is set up, its update
    // once a frame, and the size of the area it is drawn in after a resize.
    virtual void initGUI(std::uint32_t width, std::uint32_t height) = 0;
    virtual void updateGUI() = 0;
    virtual void resizeGUI(std::uint32_t width, std::uint32_t height) = 0;
    virtual void setEnableDistortion(bool enable) = 0;
    virtual bool getEnableDistortion() const = 0;
};
}
