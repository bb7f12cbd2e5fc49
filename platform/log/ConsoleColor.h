#pragma once

#include <cstdint>

namespace Platform
{
// Text colour of the standard-output console, given as a console text attribute (low nibble:
// intensity, red, green, blue). Only a terminal is coloured: redirected output stays plain text.
class ConsoleColor
{
public:
    static void set(std::uint8_t attribute);
};
}
