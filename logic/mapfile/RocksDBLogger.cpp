/*
 * Forwards RocksDB's printf-style log calls without formatting them: the argument list is passed
 * on as it came, so the prefix has to be built into the format string.
 */
#include "logic/mapfile/RocksDBLogger.h"

#include "engine/log/Log.h"

#include <cstring>
#include <string>

namespace QUADRON
{
namespace
{
constexpr std::size_t kFormatLimit = 500;
}

void RocksDBLogger::Logv(const char* format, va_list arguments)
{
    ZEPH::Log::logv(ZEPH::LogLevels::Error, format, arguments);
}

void RocksDBLogger::Logv(const rocksdb::InfoLogLevel level, const char* format, va_list arguments)
{
    if (level < rocksdb::InfoLogLevel::ERROR_LEVEL)
        return;
    std::string prefixed = "[RocksDB] ";
    // strnlen looks at no more than 500 bytes of the format, which bounds the prefixed copy at 510
    // characters.
    prefixed.append(format, strnlen(format, kFormatLimit));
    ZEPH::Log::logv(ZEPH::LogLevels::Error, prefixed.c_str(), arguments);
}
}
