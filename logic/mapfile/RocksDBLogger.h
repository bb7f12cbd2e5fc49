#pragma once

#include <rocksdb/env.h>

#include <cstdarg>

namespace QUADRON
{
// Hands RocksDB's log to the engine log: leveled lines from error up, prefixed "[RocksDB] ",
// and the unleveled header lines, all at ERROR.
class RocksDBLogger : public rocksdb::Logger
{
public:
    RocksDBLogger() : rocksdb::Logger(rocksdb::InfoLogLevel::ERROR_LEVEL) {}

    using rocksdb::Logger::Logv;
    void Logv(const char* format, va_list arguments) override;
    void Logv(const rocksdb::InfoLogLevel level, const char* format, va_list arguments) override;
};
}
