#pragma once

#include "engine/gui/GUIString.h"

namespace ZEPH
{
class GUIImageset;

// The imageset an image renderer asks for by name, with one reference for the renderer; null
// for an empty name or a set file that does not exist. While the stream thread runs, the
// set's prepare event is posted by whoever asks first; without it the set is read and loaded
// at once.
GUIImageset* requestRenderImageset(const GUIString& imagesetName);
// Gives the renderer's reference to the release queue and forgets the set.
void releaseRenderImageset(GUIImageset*& imageset);
}
