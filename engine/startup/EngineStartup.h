#pragma once

namespace ZEPH
{
class Root;

// Gives the root the engine's subsystems above it: its start-up slots then make and free the
// mesh, animation, skeleton, render, scene, actor, effect and tess managers, and its renderer
// set-up, resize and shut-down drive the actors, tess, render stages, render targets and effects,
// its delayed releases age the GUI imagesets, and its start-up slot "GUISystem" makes the engine
// GUI, which the renderer set-up initialises, every frame updates and every resize fits.
// Whoever assembles the engine calls it before initialize.
void installEngineStartup(Root& root);
}
