#pragma once

#include "platform/http/HttpRequest.h"

#include <string_view>
#include <vector>

namespace QUADRON
{
// The form of the client's error report: one text part per member of the fields object, in the
// object's order, then the attached bytes as the part "file". Every part has the content type
// "multipart/form-data", as the report service expects.
class ErrorReportForm
{
public:
    static constexpr const char* PartContentType = "multipart/form-data";

    // False, with the parts untouched, when the fields text is not a JSON object. A member that
    // is not a string is sent as its JSON text.
    static bool build(std::string_view fields, std::string_view data, std::string_view fileName,
                      std::vector<Platform::HttpFormPart>& parts);
};
}
