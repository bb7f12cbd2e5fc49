#pragma once

#include "engine/memory/String.h"

#include <exception>

namespace QUADRON
{
// Thrown by map storages and map data readers; callers of the storages catch it.
class MapError : public std::exception
{
public:
    explicit MapError(const char* message) : m_strMessage(message) {}
    explicit MapError(const ZEPH::String& message) : m_strMessage(message) {}

    const char* what() const noexcept override { return m_strMessage.c_str(); }

private:
    ZEPH::String m_strMessage;
};

// Malformed map data, as a rule data that ends early.
class MapInvalidFormat : public MapError
{
public:
    using MapError::MapError;
    MapInvalidFormat() : MapError("exceed the end of reader buffer") {}
};

// An NBT member of the chunk format whose tag type is not the one the format fixes.
class IncorrectNbtTagType : public MapError
{
public:
    IncorrectNbtTagType() : MapError("Incorrect NBT tag type") {}
};
}
