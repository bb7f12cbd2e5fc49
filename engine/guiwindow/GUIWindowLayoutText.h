#pragma once

#include "engine/gui/GUIString.h"

#include "rapidjson/fwd.h"

namespace ZEPH
{
// A text member of a JSON layout object; empty when the value is no object, or the member is
// missing or no text.
GUIString layoutTextMember(const rapidjson::Value& object, const char* name);
// The same into text, whose buffers a loop reuses.
void readLayoutTextMember(const rapidjson::Value& object, const char* name, GUIString& text);
}
