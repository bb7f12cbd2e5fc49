#pragma once

#include "engine/memory/String.h"

namespace QUADRON
{
// An entity name as its owner wrote it: "a&$[key]=Red;&b" reads "aRedb". A name without the
// sequence "&$[" is returned as it is.
ZEPH::String entityOriginalName(const ZEPH::String& name);
}
