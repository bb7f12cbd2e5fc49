#pragma once

#include <cstdint>

namespace Platform
{
// The C runtime's locale and the user's language.
class Locale
{
public:
    // Switches the C runtime to the locale "C.UTF-8"; false when the system refuses it.
    static bool setUtf8();

    // The user's language as a Windows language id (2052 Chinese in China, 1028 in Taiwan,
    // 1041 Japanese, 1042 Korean, 1033 English, ...), read from LC_ALL, LC_MESSAGES or LANG.
    // A language that the table does not know, and the C locale, answer 1033.
    static std::uint16_t userLanguage();
};
}
