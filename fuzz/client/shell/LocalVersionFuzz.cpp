// A version file beside the program (the build's or the engine's).
#include "client/shell/ShellConfigFiles.h"
#include "platform/log/LogLevelTable.h"

#include "fuzz/support/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>

// Writes the input to one file and reads it twice, with a different name each time, so both reads
// see the same bytes. The result is 1 if the two strings together exceed 24 characters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::LogLevelTable::disableAll();
    const std::string path = FuzzInputFolder::get().write("korvexVersion.json", data, size);
    const ZEPH::String build = Pelorin::ReadLocalVersion(path.c_str(), "korvexVersion");
    const ZEPH::String engine = Pelorin::ReadLocalVersion(path.c_str(), "engineVersion");
    return build.size() + engine.size() > 24;
}
