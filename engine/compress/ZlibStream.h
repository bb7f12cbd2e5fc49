#pragma once

#include <zlib.h>

namespace ZEPH
{
// One zlib stream, expanding or compressing, ended with the object. Window bits 0 means zlib's
// plain set-up (zlib format, default window); other values are passed on to zlib.
class ZlibStream
{
public:
    // Throws std::runtime_error when zlib cannot be set up.
    ZlibStream(bool expanding, int level, int windowBits);
    ~ZlibStream();

    ZlibStream(const ZlibStream&) = delete;
    ZlibStream& operator=(const ZlibStream&) = delete;

    z_stream& get() { return m_stream; }

private:
    z_stream m_stream{};
    bool m_bExpanding;
};
}
