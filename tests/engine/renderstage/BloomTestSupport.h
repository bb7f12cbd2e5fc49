/*
 * Reads the bloom model's precomputed filters and pictures from the file named by
 * PELORIN_BLOOM_MODEL_CASES. Both readers pass over each record and keep what matches the record's
 * key and the case name. Without a match the result stays empty, so callers check its size before
 * they index it.
 */
#pragma once

#include "tests/engine/renderstage/RenderStageTestSupport.h"
#include "tests/support/ModelCases.h"

#include <string>
#include <vector>

namespace ZEPH
{
// What the bloom model (bloom_model.py) computed.
struct BloomModelFilter
{
    std::uint64_t count = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Seven horizontal entries, then seven vertical ones, four floats each.
    std::vector<float> values;
};

inline BloomModelFilter bloomModelFilter(const std::string& name)
{
    BloomModelFilter found;
    TestSupport::readModelRecords(PELORIN_BLOOM_MODEL_CASES, [&](const std::string& key, std::istream& fields) {
        std::string caseName;
        fields >> caseName;
        if (key != "filter" || caseName != name)
            return;
        // The sizes come first; the floats after them are read until the fields run out.
        fields >> found.count >> found.width >> found.height;
        float value = 0.0f;
        while (fields >> value)
            found.values.push_back(value);
    });
    return found;
}

inline std::vector<std::uint8_t> bloomModelImage(const std::string& name)
{
    std::vector<std::uint8_t> bytes;
    TestSupport::readModelRecords(PELORIN_BLOOM_MODEL_CASES, [&](const std::string& key, std::istream& fields) {
        std::string caseName;
        int width = 0;
        int height = 0;
        std::string hex;
        fields >> caseName >> width >> height >> hex;
        // Should a name occur twice, the later picture replaces the earlier.
        if (key == "case" && caseName == name)
            bytes = TestSupport::bytesOfHex(hex);
    });
    return bytes;
}
}
