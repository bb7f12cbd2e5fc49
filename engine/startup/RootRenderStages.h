#pragma once

namespace ZEPH
{
class Renderer;
class Root;

// The stage manager that draws the renderer's frames; false, logged, when it fails.
bool initRenderStages(Root& root, Renderer& renderer);
void destroyRenderStages();
void connectEffectStages();
void connectGUIStages();
}
