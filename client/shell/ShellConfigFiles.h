#pragma once

#include "client/start/StartParameter.h"
#include "engine/memory/String.h"

#include <string>

namespace Pelorin
{
// The local files with which a developer starts the client without the launcher, and the
// version files. All are UTF-8 JSON in the current folder, a byte-order mark skipped; a missing
// file is never an error. A member of another type than its row below is treated as absent.
//
// "simulatorconfig.json": "screenWidth", "screenHeight" (integers 1..16384; both or neither) give
// the shell's window size.
//
// "gameconfig.json", every member optional:
//   "dataDir" text -> gameRootDir            "dataZipDir" text -> gameTempDir
//   "gtype" text -> gameName                 "multiPlayer" bool -> isMultiplayerGame (false)
//   "serverIp" text -> ip ("127.0.0.1")      "port" integer 1..65535 -> port (19130)
//   "wndWidth", "wndHeight" integers 1..16384 (the shell's window size)
//   "lang" text                              "scriptExceptionAssert" bool
//   "halfMapScale" number above 0, at most 4 -> float   "debug" bool -> isDebug (false)
//   "ShowPlayerControlUi" bool (true); only without it "isEditorTool" bool
//   "testServer" bool (false)                "testVersion" text
//   "resUploadUrl", "resGenAccessUrl" text (the built-in local addresses)
//   "isLowModel" bool
// In parentheses: the value when the member is absent; without one the field stays as it was, as
// it does for a value out of its range (an error is logged).
//
// Version files: an object with one integer member, "korvexVersion" in "./korvexVersion.json"
// (the build) and "engineVersion" in "Media/engineVersion.json" (the engine).
void readSimulatorConfig(const ZEPH::String& fileName = "simulatorconfig.json");

// True when the file was read and parsed; the defaults of the local start are set in either
// case. Logs "Invalid engine config file." when it does not parse. Only a missing file is a
// launcher start: for a file that is there but cannot be read, does not parse or holds no
// object, failure (when given) receives the reason, with the parser's line and column, and the
// game must not start.
bool readGameConfig(const ZEPH::String& fileName, GameClient::StartParameter& parameter,
                    std::string* failure = nullptr);

// The key's integer in decimal; the empty text when the file or the key is missing or the
// file does not parse ("Invalid engineVersion config file." is logged then).
ZEPH::String ReadLocalVersion(const ZEPH::String& path, const ZEPH::String& key);

// The build version, read until a non-empty one is found and then kept.
ZEPH::String readKorvexVersion();
// Drops the kept version, so that the next call reads the file again: for tests.
void forgetKorvexVersion();
// The engine version, read on every call.
ZEPH::String readEngineVersion();
}
