/*
 * Gives callers a way to make a program from source texts without handling engine exceptions: a
 * name already registered succeeds at once, whatever its texts.
 */
#include "engine/exception/Exception.h"
#include "engine/log/Log.h"
#include "engine/render/ShaderProgramManager.h"

namespace ZEPH
{
bool ShaderProgramManager::addShaderProgram(const String& name, const String& vsText, const String& psText)
{
    if (findShaderProgram(name) != nullptr)
        return true;
    try
    {
        createShaderProgramFromSource(name, vsText, psText);
    }
    catch (const Exception& exception)
    {
        ZEPH_LOG_ERROR("%s", exception.getMessage().c_str());
        return false;
    }
    return true;
}
}
