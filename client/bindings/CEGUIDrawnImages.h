#pragma once

#include <unordered_set>

namespace CEGUI
{
class Image;
}

namespace GameClient
{
// The images the GUI library draws through plain pointers, which no use count covers: those the
// loaded looks name, the loaded fonts' glyphs, and those the mouse cursors and the windows hold
// (cursors, selection brushes) at the moment of the call.
// A script's destroy must keep them, or the next frame draws them freed.
std::unordered_set<const CEGUI::Image*> imagesDrawnWithoutUse();
}
