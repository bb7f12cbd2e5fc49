#pragma once

#include "engine/memory/StlAllocator.h"

#include <string>

namespace ZEPH
{
using String = std::basic_string<char, std::char_traits<char>, SA<char>>;
}
