#include "client/imagecompare/bindings/ImageComparerScriptClass.h"

#include "client/imagecompare/ImageComparer.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/script/ScriptEnumRange.h"
#include "engine/script/class_def.h"

#include <cstdint>

namespace QUADRON
{
namespace
{
// The mode is a number truncated toward zero, read by the script conversion of enumerations: a
// plain integer would read 1.5 as 0.
enum class ComparisonMode : std::int32_t
{
};
}
}

// The callee checks the number itself.
template <>
struct LUA_REGISTER::ScriptEnumRange<QUADRON::ComparisonMode> : LUA_REGISTER::ScriptEnumInt32<QUADRON::ComparisonMode>
{
};

namespace QUADRON
{
namespace
{

// Both images stay inside the resource folders: the comparer opens an absolute path as it is, and
// its answer tells a script how like its own image a file elsewhere on the disk is. A refused
// path answers 0, as an image that cannot be read does.
double compareStructural(const ZEPH::String& pathA, const ZEPH::String& pathB, ComparisonMode mode)
{
    if (!ZEPH::FileResourceManager::acceptsScriptPath(pathA) || !ZEPH::FileResourceManager::acceptsScriptPath(pathB))
        return 0;
    return ImageComparer::compareStructural(pathA, pathB, static_cast<std::int32_t>(mode));
}
}

void openImageComparerScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<ImageComparer>("ImageComparer", L).staticFunction<&compareStructural>("compareStructural");
}
}
