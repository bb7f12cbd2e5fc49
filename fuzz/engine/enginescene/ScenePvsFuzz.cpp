// A ".zpv" visibility file as the scene loads it, queried at points inside and around its
// bounds. The first 12 input bytes are the query point; the rest is the file. A query writes
// only its count and the ids visible, each once, never more than the result holds.
#include "engine/enginescene/ScenePvs.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 12)
        return 0;
    float point[3];
    std::memcpy(point, data, sizeof(point));
    // Exactly the file's bytes, so that any read past them is seen.
    std::vector<std::uint8_t> file(data + 12, data + size);
    static auto database = std::make_unique<ZEPH::PvsDatabase>();
    static auto result = std::make_unique<std::uint32_t[]>(ZEPH::PvsResultSize);
    ZEPH::pvsSetData(database.get(), file.empty() ? data : file.data(), file.size());
    const float corners[][3] = {{point[0], point[1], point[2]}, {0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}};
    for (const auto& at : corners)
    {
        const std::int32_t code = ZEPH::pvsQuery(database.get(), at[0], at[1], at[2], result.get());
        if (code < 0 || code > 4 || result[0] > ZEPH::PvsDatabase::ResultCapacity)
            __builtin_trap();
        if (code == ZEPH::PvsOk || code == ZEPH::PvsFull)
        {
            std::set<std::uint32_t> seen;
            for (std::uint32_t i = 0; i < result[0]; ++i)
                if (result[1 + i] > std::uint32_t(ZEPH::PvsDatabase::MaxId) || !seen.insert(result[1 + i]).second)
                    __builtin_trap();
        }
    }
    return 0;
}
