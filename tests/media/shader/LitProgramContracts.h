#pragma once

#include <GLES3/gl3.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace ZEPH
{
// What the drawing code of a lit program (blocks, parts, meshes) sends it, and what must be
// active for the program to shade: names with their GL types, samplers with their units.
struct LitContract
{
    std::map<std::string, GLenum> allowed;
    std::map<std::string, GLint> units;
    // By the GL ES version the engine asks for, without further macros; the program is compiled
    // under each version listed here.
    std::map<int, std::set<std::string>> required;
    // Types that differ under GL ES 2.
    std::map<std::string, GLenum> gles2Types;
    // The macro sets the engine may set on the program; each compiles in turn.
    std::vector<std::vector<std::string>> macroSets;
};

// Every lit program of the engine's definitions file by name.
const std::map<std::string, LitContract>& litContracts();
}
