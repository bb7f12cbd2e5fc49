/*
 * Compares halfToFloat with numpy for all 65,536 half patterns, bit by bit. The expected table is
 * written by a Python process to a temporary file and read back.
 */
#include "engine/model/HalfFloat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace ZEPH
{
namespace
{
// numpy's float16 to float32 cast of every half pattern, as 65,536 little-endian u32 bits.
std::vector<std::uint32_t> numpyTable(const std::filesystem::path& file)
{
    const std::string command = "/usr/bin/python3 -c \"import numpy as np, sys; "
                                "np.arange(65536, dtype=np.uint16).view(np.float16).astype(np.float32)"
                                ".view(np.uint32).astype('<u4').tofile(sys.argv[1])\" '" +
                                file.string() + "'";
    // A failed command or a short read yields an empty table, which the caller's size check
    // reports.
    if (std::system(command.c_str()) != 0)
        return {};
    std::vector<std::uint32_t> table(65536);
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(table.data()), std::streamsize(table.size() * 4));
    return in.gcount() == std::streamsize(table.size() * 4) ? table : std::vector<std::uint32_t>{};
}

TEST(HalfFloat, EveryHalfWidensAsNumpyDoes)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("halves-" + std::to_string(::getpid()) + ".bin");
    const std::vector<std::uint32_t> expected = numpyTable(file);
    // Removed before the size check, so a failing run leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_EQ(expected.size(), 65536u) << "Debian's python3-numpy writes the table";
    std::size_t wrong = 0;
    for (std::uint32_t half = 0; half < 65536; ++half)
    {
        const float value = halfToFloat(std::uint16_t(half));
        std::uint32_t bits = 0;
        // Bits are compared because NaN never equals itself and -0 equals +0: half 0x8000 must
        // give 0x80000000, not 0.
        std::memcpy(&bits, &value, sizeof(bits));
        // The counter rises only on a mismatch, and just the first five are printed.
        if (bits != expected[half] && ++wrong <= 5)
            ADD_FAILURE() << std::hex << "half 0x" << half << ": 0x" << bits << ", numpy 0x" << expected[half];
    }
    EXPECT_EQ(wrong, 0u);
}
}
}
