#pragma once

#include <string>
#include <string_view>

namespace Pelorin
{
// An answer body as the shell log may show it: the value of every member named "token",
// "signature", "durl" or "downurl" (any case, at any depth) written as "***". The text is scanned, not parsed, so a
// body that is no valid JSON is masked as far as it reads like JSON.
std::string maskAnswerSecrets(std::string_view body);
}
