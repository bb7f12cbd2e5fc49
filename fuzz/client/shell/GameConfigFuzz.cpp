// A "gameconfig.json" beside the program, read into a start record.
#include "client/shell/ShellConfigFiles.h"
#include "platform/log/LogLevelTable.h"

#include "fuzz/support/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>

// Stores the input as a file and has the reader fill a start record from its path; the result is 1
// if the record's port is 0 afterwards.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::LogLevelTable::disableAll();
    const std::string path = FuzzInputFolder::get().write("gameconfig.json", data, size);
    GameClient::StartParameter parameter;
    Pelorin::readGameConfig(path.c_str(), parameter);
    return parameter.port == 0;
}
