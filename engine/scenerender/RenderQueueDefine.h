#pragma once

#include "engine/memory/String.h"

#include <cstddef>
#include <vector>

namespace ZEPH
{
// "RenderQueueDefine.json": the render queues in drawing order.
//
//   UTF-8 JSON, with or without a leading byte-order mark (EF BB BF).
//   {"RenderQueueGroup": {"RenderQueue": [{"name": "Background"}, {"name": "Scene"}, ...]}}
//   Each element names one queue (a string); no other member is read. A queue's index is its
//   position in the array.
//
// The names of the definition, in order; false for text that is not JSON or lacks the group,
// the array, or a string name in any element (names is then left empty).
bool readRenderQueueDefine(const char* data, std::size_t size, std::vector<String>& names);
}
