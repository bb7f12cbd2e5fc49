#pragma once

#include "engine/script/var_base.h"

#include <cstdint>

namespace QUADRON
{
// A number read by the number rule and truncated toward zero to 32 bits (2.9 reads 2).
std::int32_t readTruncatedInt32(lua_State* L, int idx);

// "editorType": an enumeration, read by scripts as a float and written truncated.
class EditorTypeAccessor final : public LUA_REGISTER::var_base
{
public:
    void get(lua_State* L) override;
    void set(lua_State* L) override;
};
}
