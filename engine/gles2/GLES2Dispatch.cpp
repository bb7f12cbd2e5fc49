/*
 * Fills a call table with the linked library's gl functions, one assignment a row.
 */
#include "engine/gles2/GLES2Dispatch.h"

namespace ZEPH
{
GLES2CallTable GLES2CallTable::driver()
{
    GLES2CallTable table;
#define ZEPH_GLES2_DRIVER_ENTRY(result, name, params, args) table.name = &::gl##name;
    ZEPH_GLES2_CALLS(ZEPH_GLES2_DRIVER_ENTRY)
#undef ZEPH_GLES2_DRIVER_ENTRY
    return table;
}
}
