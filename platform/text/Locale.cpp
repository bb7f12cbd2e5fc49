#include "platform/text/Locale.h"

#include <clocale>
#include <cstdlib>
#include <string_view>

namespace Platform
{
namespace
{
struct LanguageId
{
    std::string_view name; // "ll" or "ll_CC"
    std::uint16_t id;
};

constexpr std::uint16_t English = 1033;

constexpr LanguageId kLanguages[] = {
    {"zh_CN", 2052}, {"zh_SG", 4100}, {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_MO", 5124}, {"zh", 2052},
    {"ja", 1041},    {"ko", 1042},    {"en_GB", 2057}, {"en", English}, {"de", 1031},    {"fr", 1036},
    {"es", 3082},    {"it", 1040},    {"pt_BR", 1046}, {"pt", 2070},    {"ru", 1049},
};

std::string_view messageLocale()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

std::uint16_t languageOf(std::string_view name)
{
    for (const LanguageId& language : kLanguages)
        if (language.name == name)
            return language.id;
    return 0;
}
}

bool Locale::setUtf8()
{
    return std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
}

std::uint16_t Locale::userLanguage()
{
    // "zh_CN.GBK@euro" -> "zh_CN", then "zh".
    std::string_view name = messageLocale();
    name = name.substr(0, name.find_first_of(".@"));
    if (std::uint16_t id = languageOf(name))
        return id;
    if (std::uint16_t id = languageOf(name.substr(0, name.find('_'))))
        return id;
    return English;
}
}
