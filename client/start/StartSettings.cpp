#include "client/start/StartSettings.h"

namespace GameClient
{
const char* const StartSettings::webServiceBaseUrl = PELORIN_WEB_SERVICE_BASE_URL;
const char* const StartSettings::editorProxyUrl = PELORIN_EDITOR_PROXY_URL;
const char* const StartSettings::resourceUploadUrl = PELORIN_RESOURCE_UPLOAD_URL;
const char* const StartSettings::resourceSignUrl = PELORIN_RESOURCE_SIGN_URL;
const char* const StartSettings::localResourceUploadUrl = PELORIN_LOCAL_RESOURCE_UPLOAD_URL;
const char* const StartSettings::localResourceSignUrl = PELORIN_LOCAL_RESOURCE_SIGN_URL;
const char* const StartSettings::placeholderToken = PELORIN_PLACEHOLDER_TOKEN;
const char* const StartSettings::testAccountToken = PELORIN_TEST_ACCOUNT_TOKEN;
}
