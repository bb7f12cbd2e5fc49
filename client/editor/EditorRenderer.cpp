#include "client/editor/EditorRenderer.h"
