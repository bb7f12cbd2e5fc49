#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <functional>
#include <map>

namespace ZEPH
{
// The names by which material templates spell render-state enumerators and parameter types:
// the enumerator without its prefix, looked up exactly (case-sensitive, untrimmed). These are
// the templates' own tables, apart from the render core's full names: the blend operations lack
// "MAX", which a template cannot name. Built at static initialisation and never changed.
using TemplateNameTable = std::map<String, std::uint32_t, std::less<>, SA<std::pair<const String, std::uint32_t>>>;

extern const TemplateNameTable g_templateAddressModes;
extern const TemplateNameTable g_templateFilterOptions;
extern const TemplateNameTable g_templateBlendFactors;
extern const TemplateNameTable g_templateBlendOperations;
extern const TemplateNameTable g_templateComparisonFuncs;
extern const TemplateNameTable g_templateStencilOperations;
extern const TemplateNameTable g_templatePolygonModes;
extern const TemplateNameTable g_templateCullModes;
// "INT" .. "TEXTURE": values of ShaderParamType.
extern const TemplateNameTable g_templateParamTypes;

// False, value untouched, when the table holds no such name.
bool lookupTemplateName(const TemplateNameTable& table, const String& name, std::uint32_t& value);
}
