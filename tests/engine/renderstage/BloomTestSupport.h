#pragma once

#include "tests/engine/renderstage/RenderStageTestSupport.h"
#include "tests/support/ModelCases.h"

#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/rendercore/Material.h"

#include <GLES3/gl3.h>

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
        if (key == "case" && caseName == name)
            bytes = TestSupport::bytesOfHex(hex);
    });
    return bytes;
}

// The value the linked program holds for a float uniform of up to four components.
inline std::vector<float> uniformOf(const Material& material, const char* name, int components)
{
    auto* program = static_cast<GLES2ShaderProgram*>(material.getShaderProgram());
    std::vector<float> values(4, -1.0f);
    if (program == nullptr)
        return {};
    const GLint location = glGetUniformLocation(program->getGLHandle(), name);
    if (location < 0)
        return {};
    glGetUniformfv(program->getGLHandle(), location, values.data());
    values.resize(components);
    return values;
}
}
