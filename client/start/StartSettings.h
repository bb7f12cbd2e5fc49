#pragma once

namespace GameClient
{
// Addresses and placeholder tokens that the build chooses (client/start/CMakeLists.txt); the
// paths are the platform's own.
struct StartSettings
{
    static const char* const webServiceBaseUrl;
    static const char* const editorProxyUrl;
    static const char* const resourceUploadUrl;
    static const char* const resourceSignUrl;
    // The upload and signing services that a local "gameconfig.json" falls back to.
    static const char* const localResourceUploadUrl;
    static const char* const localResourceSignUrl;
    // The start record's token until the player signs in.
    static const char* const placeholderToken;
    // The token of a test account of "testacc.json" that names none.
    static const char* const testAccountToken;
};
}
