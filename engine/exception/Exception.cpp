/*
 * Implements the engine exception and the function that raises it, which writes the same text to
 * the error report and the log before throwing, so a caught exception still leaves a trace.
 */
#include "engine/exception/Exception.h"

#include "engine/log/Log.h"

namespace ZEPH
{
namespace
{
constexpr const char* EngineExceptionFormat = "ENGINE_EXCEPTION----------------\n\tZephException()\n\t%s\n\tat %s:%u";
}

Exception::Exception(const String& message, const String& file) : m_strMessage(message), m_strFile(file) {}

const String& Exception::getMessage() const { return m_strMessage; }

void Exception::setMessage(const String& message)
{
    if (&message != &m_strMessage)
        m_strMessage = message;
}

const String& Exception::getFile() const { return m_strFile; }

std::int32_t Exception::getLine() const { return m_nLine; }

void __ZephThrowException(const String& message, const char* file, std::uint32_t line)
{
    // A null pointer is not valid for %s, so a null file becomes empty text.
    const char* fileText = file != nullptr ? file : "";
    reportError(EngineExceptionFormat, message.c_str(), fileText, line);
    ZEPH_LOG_ERROR(EngineExceptionFormat, message.c_str(), fileText, line);
    throw Exception(message, fileText);
}
}
