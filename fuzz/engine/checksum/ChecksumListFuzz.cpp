// A package's "checksums.md5" and the check of the package's files against it. The list's
// folder holds one real file, "a.txt", so that matching names reach the digest comparison.
#include "engine/checksum/ChecksumUtil.h"

#include "fuzz/support/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string listed = [] {
        const std::uint8_t content[] = {'a', '\n'};
        return FuzzInputFolder::get().write("a.txt", content, sizeof(content));
    }();
    (void)listed;
    const std::string list = FuzzInputFolder::get().write("checksums.md5", data, size);
    ZEPH::ChecksumUtil::verify(list.c_str());
    return 0;
}
