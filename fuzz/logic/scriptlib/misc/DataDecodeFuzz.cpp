// Bytes a script hands to misc.data_decode (saved game data, messages from peers), in the
// state a downloaded game's scripts get. Whatever decodes must encode and decode again to as
// many values.
#include "fuzz/logic/scriptlib/misc/MiscScriptCheck.h"

namespace
{
const char* const kSetUp = R"(
misc = require 'misc'
function decode(bytes)
  local values = table.pack(pcall(misc.data_decode, bytes))
  if not values[1] then return 'refused' end
  local encoded = misc.data_encode(table.unpack(values, 2, values.n))
  local again = table.pack(misc.data_decode(encoded))
  if again.n ~= values.n - 1 then return 'changed' end
  return 'same'
end
)";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    runMiscScriptCheck(kSetUp, "decode", "changed", data, size);
    return 0;
}
