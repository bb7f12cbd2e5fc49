#pragma once

#include "engine/memory/String.h"

namespace GameClient
{
// Joins the non-empty parts in order, with a separator after every part but the last unless it
// already ends with '/' or '\': "./" and "ZephLog.cfg" give "./ZephLog.cfg", "" and "a" give "a".
ZEPH::String combinePath(const ZEPH::String& first, const ZEPH::String& second);
ZEPH::String combinePath(const ZEPH::String& first, const ZEPH::String& second, const ZEPH::String& third);
}
