// The program's version and the maker's version-information file.
#pragma once

#include "llib/gen/process.h"

// The program's version as text and as a number.
#define kLQNVAppVersionText "6.45"
double LQNVAppVersion();

// What the version-information file says.
struct LProcessCheckForVersionUpdates {
    double version = 0;
    char szInfo[260] = {};
    char szDownload[260] = {};
};

// Reads "version=...&info=...&download=..." (each after the one before; the number in the C
// locale). False when a key is missing or a value does not fit.
[[nodiscard]] bool LQNVParseVersionInfo(const char* text, LProcessCheckForVersionUpdates& record);

// The version job: fetches the file from the version host over TLS and reads it. 0 done, 1
// stopped, 2 failed or malformed.
[[nodiscard]] LProcessResult Process(LProcessInterface& job, LProcessCheckForVersionUpdates& record);

// The distributor's address for a link: "http://" in front only when it has no scheme (260 bytes).
void LQNVDistributorURL(char* out, const char* value);
// Whether an address from outside may be opened as a web page: http or https only.
[[nodiscard]] bool LQNVIsWebAddress(const char* address);
