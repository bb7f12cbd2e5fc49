// The program's command line, arguments separated by zero bytes, through the shell's whole
// argument parse. The parse reads and writes its files in the current folder, so each run
// happens in a folder of its own.
#include "client/shell/RunArguments.h"
#include "platform/log/LogLevelTable.h"

#include "fuzz/support/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every run logs the missing test accounts; the log is not what is tested here.
    Platform::LogLevelTable::disableAll();
    std::vector<std::string> arguments{"pelorin"};
    std::string argument;
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
            arguments.push_back(std::move(argument)), argument.clear();
        else
            argument.push_back(static_cast<char>(data[i]));
    }
    arguments.push_back(std::move(argument));

    std::error_code ignored;
    const std::filesystem::path previous = std::filesystem::current_path(ignored);
    std::filesystem::current_path(FuzzInputFolder::get().path(), ignored);
    Pelorin::parseRunArguments(arguments);
    std::filesystem::current_path(previous, ignored);
    return 0;
}
