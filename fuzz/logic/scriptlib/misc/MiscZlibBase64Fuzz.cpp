// misc.zlib_uncompress and misc.base64_decode on bytes a script got from outside (an HTTP body,
// a saved file), in the state a downloaded game's scripts get; the first four bytes are the
// expanded size the script asks for (little-endian, up to 4 GiB). Compressing or encoding and
// back must give the bytes again.
#include "fuzz/logic/scriptlib/misc/MiscScriptCheck.h"

namespace
{
const char* const kSetUp = R"(
misc = require 'misc'
function check(input)
  if #input < 4 then return 'short' end
  local wanted = string.unpack('<I4', input)
  local bytes = input:sub(5)
  misc.zlib_uncompress(bytes, wanted)
  misc.base64_decode(bytes)
  if misc.zlib_uncompress(misc.zlib_compress(bytes), #bytes) ~= bytes and #bytes > 0 then
    return 'zlib round trip'
  end
  if misc.base64_decode(misc.base64_encode(bytes)) ~= bytes then return 'base64 round trip' end
  return 'same'
end
)";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    runMiscScriptCheck(kSetUp, "check", "round trip", data, size);
    return 0;
}
