#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
// The engine exception: what failed and the source file that raised it. Raised through
// __ZephThrowException, which reports the line but leaves the exception's line 0.
class Exception : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    Exception() = default;
    Exception(const String& message, const String& file);
    Exception(const Exception& other) = default;
    virtual ~Exception() = default;

    virtual const String& getMessage() const;
    virtual void setMessage(const String& message);
    virtual const String& getFile() const;
    virtual std::int32_t getLine() const;

private:
    String m_strMessage;
    String m_strFile;
    std::int32_t m_nLine = 0;
};

// Reports "ENGINE_EXCEPTION" with message, file and line to the error report and the log at
// ERROR, then throws Exception(message, file).
[[noreturn]] void __ZephThrowException(const String& message, const char* file, std::uint32_t line);
}
