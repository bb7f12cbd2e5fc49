#pragma once

#include "engine/memory/String.h"

#include <map>

namespace ZEPH
{
// A mesh's table of parameter values from its ".matl" file: uniform name -> the value as text
// and its type name ("INT", "FLOAT", "VEC2", "VEC3", "VEC4").
struct MtlParam
{
    String value;
    String type;
};
using MtlParams = std::map<String, MtlParam>;
}
