#include "platform/text/Locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace Platform
{
TEST(Locale, UserLanguageFromTheEnvironment)
{
    const char* saved = std::getenv("LC_ALL");
    const std::string previous = saved != nullptr ? saved : "";
    struct Case
    {
        const char* locale;
        std::uint16_t language;
    };
    const Case cases[] = {
        {"zh_CN.UTF-8", 2052}, {"zh_TW.Big5", 1028}, {"zh_HK", 3076},     {"zh", 2052},
        {"ja_JP.eucJP", 1041}, {"ko_KR.UTF-8", 1042}, {"en_US.UTF-8", 1033}, {"de_AT", 1031},
        {"C", 1033},           {"sr_RS@latin", 1033},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.locale);
        setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(c.language, Locale::userLanguage());
    }
    if (saved != nullptr)
        setenv("LC_ALL", previous.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST(Locale, SwitchesToUtf8)
{
    EXPECT_TRUE(Locale::setUtf8());
}
}
