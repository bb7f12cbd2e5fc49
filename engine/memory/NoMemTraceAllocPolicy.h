#pragma once

namespace ZEPH
{
// Policy tag of containers whose allocations are not traced.
struct NoMemTraceAllocPolicy
{
};
}
