#pragma once

#include "engine/render/ShaderProgram.h"

#include <algorithm>
#include <map>
#include <string>

namespace Bench
{
inline const char* glslTypeOf(std::uint32_t type)
{
    switch (type)
    {
    case ZEPH::SPT_INT:
        return "int";
    case ZEPH::SPT_FLOAT:
        return "float";
    case ZEPH::SPT_VEC2:
        return "vec2";
    case ZEPH::SPT_VEC3:
        return "vec3";
    case ZEPH::SPT_VEC4:
        return "vec4";
    case ZEPH::SPT_MAT4:
        return "mat4";
    default:
        return "sampler2D";
    }
}

// The value of one uniform expression as a vec4, so that every uniform stays active.
inline std::string asVec4(std::uint32_t type, const std::string& value)
{
    switch (type)
    {
    case ZEPH::SPT_INT:
        return "vec4(float(" + value + "))";
    case ZEPH::SPT_FLOAT:
        return "vec4(" + value + ")";
    case ZEPH::SPT_VEC2:
        return "vec4(" + value + ", 0.0, 0.0)";
    case ZEPH::SPT_VEC3:
        return "vec4(" + value + ", 0.0)";
    case ZEPH::SPT_VEC4:
        return value;
    case ZEPH::SPT_MAT4:
        return value + "[0]";
    default:
        return "texture(" + value + ", vec2(0.5))";
    }
}

// A pixel shader that declares and reads every parameter of the list: plain uniforms, arrays,
// and "base[i].member" or "base.member" names as arrays of structs or structs.
inline std::string pixelShaderFor(const ZEPH::ShaderProgram::ShaderParams& params)
{
    struct Block
    {
        std::map<std::string, std::uint32_t> members;
        int size = 0;
    };
    std::map<std::string, Block> blocks;
    std::string plain;
    std::string sum = "vec4(0.0)";
    for (const ZEPH::ShaderProgram::ShaderParam& param : params)
    {
        const std::string name = param.name.c_str();
        const std::size_t dot = name.find('.');
        if (dot == std::string::npos)
        {
            const std::string count = param.count > 1 ? "[" + std::to_string(param.count) + "]" : "";
            plain += std::string("uniform ") + glslTypeOf(param.type) + " " + name + count + ";\n";
            for (int i = 0; i < param.count; ++i)
                sum += " + " + asVec4(param.type, name + (param.count > 1 ? "[" + std::to_string(i) + "]" : ""));
            continue;
        }
        std::string base = name.substr(0, dot);
        int index = -1;
        if (const std::size_t bracket = base.find('['); bracket != std::string::npos)
        {
            index = std::stoi(base.substr(bracket + 1));
            base.resize(bracket);
        }
        Block& block = blocks[base];
        block.members[name.substr(dot + 1)] = param.type;
        block.size = std::max(block.size, index + 1);
        sum += " + " + asVec4(param.type, name);
    }
    std::string text = "#version 300 es\nprecision highp float;\nout vec4 colour;\n";
    for (const auto& [base, block] : blocks)
    {
        text += "struct Light_" + base + " {\n";
        for (const auto& [member, type] : block.members)
            text += std::string("  ") + glslTypeOf(type) + " " + member + ";\n";
        const std::string count = block.size > 0 ? "[" + std::to_string(block.size) + "]" : "";
        text += "};\nuniform Light_" + base + " " + base + count + ";\n";
    }
    return text + plain + "void main() { colour = " + sum + "; }\n";
}

}
