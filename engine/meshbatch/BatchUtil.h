#pragma once

#include "engine/meshbatch/MeshBatchRenderer.h"

namespace ZEPH::BatchUtil
{
// The description files of a pre-packed atlas page, read by resource name into the page kind's
// table (entries of the same name are overwritten; what was read before a failure stays).
bool readSubInfoFromFreeTexturePackerXml(const String& path, SubTexTable& table);
bool readSubInfoFromPlist(const String& path, SubTexTable& table);

// The same over a zero-terminated text parsed in place; path only names the file in the log.
bool readSubInfoFromXmlText(char* text, const String& path, SubTexTable& table);
bool readSubInfoFromPlistText(char* text, const String& path, SubTexTable& table);
}
