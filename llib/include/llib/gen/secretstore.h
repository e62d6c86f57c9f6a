// The desktop secret store (Secret Service over D-Bus) for passwords and tokens.
#pragma once

#include "llib/gen/stringlong.h"

// What happened to a request to the secret store.
enum LSecretStoreResult : int {
    LSecretStoreDone = 0,         // stored, found or deleted
    LSecretStoreNotFound = 1,     // the store answered but holds nothing under the key
    LSecretStoreUnavailable = 2,  // no secret service answers; the caller keeps its own copy
};

// True when a session bus is reachable and the secret service has not failed before in this
// process. Never starts a bus of its own.
[[nodiscard]] bool LSecretStoreIsAvailable();

// The key names one secret of this program (a settings key such as "Mail/__Password").
[[nodiscard]] LSecretStoreResult LSecretStoreSet(const char* key, const char* secret);
[[nodiscard]] LSecretStoreResult LSecretStoreGet(const char* key, LStringLongTemplate<char>& secret);
[[nodiscard]] LSecretStoreResult LSecretStoreDelete(const char* key);
