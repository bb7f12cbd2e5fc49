#pragma once

namespace ZEPH
{
class SceneManager;
struct TessFrameValues;

// Copies the scene's fog (start, end, density, minimum colour; colour; eye position) and its
// main, sub and ambient lights into the values the tess passes read; the matrices stay the
// owner's.
void fillTessFrameValues(const SceneManager& scene, TessFrameValues& values);
}
