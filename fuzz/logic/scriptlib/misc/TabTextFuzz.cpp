// Tab-separated text from a game, through the misc library's line functions and the table parser
// of read_csv_file. Every line decoded advances; a decoded row encodes to a line that decodes to
// the same cells (but for trailing empty ones, which a line cannot show).
#include "fuzz/logic/scriptlib/misc/MiscScriptCheck.h"
#include "logic/scriptlib/misc/TabText.h"

#include <string_view>

namespace
{
const char* const kSetUp = R"(
misc = require 'misc'
local function trimmed(cells)
  local n = #cells
  while n > 0 and cells[n] == '' do n = n - 1 end
  return table.concat(cells, '\0', 1, n)
end
function lines(bytes)
  local offset = 0
  while true do
    local cells, next = misc.csv_decode(bytes, offset)
    if not cells then return 'ended' end
    if next <= offset then return 'stuck at ' .. offset end
    local again = misc.csv_decode(misc.csv_encode(cells)) or {}
    if trimmed(again) ~= trimmed(cells) then return 'changed at ' .. offset end
    offset = next
  end
end
)";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    runMiscScriptCheck(kSetUp, "lines", "at", data, size);
    QUADRON::TabText::parseTable(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
