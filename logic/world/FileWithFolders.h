#pragma once

#include "engine/memory/String.h"

#include <string>

namespace QUADRON
{
// Writes the file through a temporary file renamed into place, making its folders first: a
// crash never leaves it truncated. False when it could not be written.
bool writeFileWithFolders(const ZEPH::String& path, const std::string& bytes);
}
