#pragma once

#include "platform/http/HttpRequest.h"

#include <cstdint>

namespace Platform
{
// Whether the answer's "Content-Range" is "bytes <offset>-...": a partial answer continues a
// local copy of offset bytes only then; any other range would splice foreign bytes into it.
bool contentRangeStartsAt(const HttpHeaders& headers, std::uint64_t offset);
bool contentRangeStartsAt(const HttpResponse& response, std::uint64_t offset);
}
