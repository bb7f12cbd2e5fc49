// A "simulatorconfig.json" beside the program, read into the shell's window size.
#include "client/shell/ShellConfigFiles.h"

#include "fuzz/support/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = FuzzInputFolder::get().write("simulatorconfig.json", data, size);
    Pelorin::readSimulatorConfig(path.c_str());
    return 0;
}
