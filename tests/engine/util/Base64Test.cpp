/*
 * Checks the Base64 encoder against fixed vectors, bytes with the high bit set, a long input and a
 * file of reference results. The helpers turn strings and hex text into the pointer and size the
 * encoder takes.
 */
#include "engine/util/Base64.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using ZEPH::base64Encode;

namespace
{
std::string encode(const std::string& bytes)
{
    return base64Encode(bytes.data(), bytes.size());
}

std::string fromHex(const std::string& hex)
{
    std::string bytes;
    // Reads two digits at a time; the bound i + 1 leaves out an unpaired last digit.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}
}

TEST(Base64, Rfc4648Vectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [bytes, text] : vectors)
        EXPECT_EQ(text, encode(bytes)) << bytes;
    EXPECT_EQ("", base64Encode(nullptr, 0));
}

TEST(Base64, HighBitsAndLength)
{
    const std::string ff(3, '\xFF');
    EXPECT_EQ("////", encode(ff));
    // The eight one bits split into 111111 and 11 padded to 110000, that is 63 and 48, or '/' and
    // 'w'. A sign-extended byte would give other digits.
    EXPECT_EQ("/w==", encode(ff.substr(0, 1)));
    const std::string mac(32, '\xA5');
    const std::string text = encode(mac);
    EXPECT_EQ(44u, text.size());
    EXPECT_EQ('=', text.back());
    // 32 bytes make ten groups of three and one of two: 44 characters with a single '=' at index
    // 43.
    EXPECT_NE('=', text[42]);
}

TEST(Base64, NoLineBreakInOneMebibyte)
{
    std::string bytes(1 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 2654435761u >> 13);
    const std::string text = encode(bytes);
    // Each started group of three gives four characters: (1048576 + 2) / 3 * 4 = 1398104.
    EXPECT_EQ((bytes.size() + 2) / 3 * 4, text.size());
    EXPECT_EQ(std::string::npos, text.find_first_of("\r\n"));
}

// The file holds random inputs of every length from 0 to 100 with Python's base64.b64encode of each.
TEST(Base64, AgreesWithPython)
{
    std::ifstream file(PELORIN_BASE64_PYTHON_FILE);
    ASSERT_TRUE(file) << PELORIN_BASE64_PYTHON_FILE;
    std::string line;
    std::size_t checked = 0;
    while (std::getline(file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t space = line.find(' ');
        ASSERT_NE(std::string::npos, space) << line;
        const std::string bytes = fromHex(line.substr(0, space));
        // The count of lines so far doubles as the expected length, so a missing or misplaced line
        // is noticed.
        EXPECT_EQ(checked, bytes.size());
        EXPECT_EQ(line.substr(space + 1), encode(bytes)) << "length " << bytes.size();
        ++checked;
    }
    EXPECT_EQ(101u, checked);
}
