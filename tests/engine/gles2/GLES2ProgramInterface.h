#pragma once

#include "engine/render/ShaderDefinitions.h"

#include <GLES3/gl3.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

namespace ZEPH
{
// The programs of a definitions file, in file order; empty when it can't be read or parsed.
inline ShaderDefinitionList definitionsInFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    ShaderDefinitionList definitions;
    if (!ShaderDefinitions::parse(text.str().data(), text.str().size(), definitions))
        definitions.clear();
    return definitions;
}

// Name and type of every active attribute and uniform of a linked GL program; array names
// without their "[0]".
inline std::map<std::string, GLenum> activeProgramInterface(GLuint handle)
{
    std::map<std::string, GLenum> found;
    for (const auto& [countQuery, lengthQuery, isAttribute] :
         {std::tuple{GL_ACTIVE_ATTRIBUTES, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, true},
          std::tuple{GL_ACTIVE_UNIFORMS, GL_ACTIVE_UNIFORM_MAX_LENGTH, false}})
    {
        GLint count = 0;
        GLint length = 0;
        glGetProgramiv(handle, countQuery, &count);
        glGetProgramiv(handle, lengthQuery, &length);
        for (GLint i = 0; i < count; ++i)
        {
            std::string name(static_cast<std::size_t>(length) + 1, '\0');
            GLint size = 0;
            GLenum type = 0;
            if (isAttribute)
                glGetActiveAttrib(handle, static_cast<GLuint>(i), length + 1, nullptr, &size, &type, name.data());
            else
                glGetActiveUniform(handle, static_cast<GLuint>(i), length + 1, nullptr, &size, &type, name.data());
            name = name.c_str();
            if (name.size() > 3 && name.compare(name.size() - 3, 3, "[0]") == 0)
                name.resize(name.size() - 3);
            found[name] = type;
        }
    }
    return found;
}
}
