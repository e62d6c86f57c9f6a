// The desktop secret store through libsecret. Secrets never leave this file except to the
// caller; nothing here logs them.
#include "llib/gen/secretstore.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

// Set once a request has failed: the service is then not asked again in this process, so a
// missing or broken service costs one time-out at most.
static std::atomic<bool> gLSecretStoreFailed{false};

static const SecretSchema* LSecretStoreSchema()
{
    static SecretSchema schema = [] {
        SecretSchema s;
        memset(&s, 0, sizeof s);
        s.name = "com.qnvsoftware.vellumgraph.Secret";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "key";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &schema;
}

// Only a bus that is already there is used: GLib would otherwise try to launch one.
static bool LSecretStoreBusReachable()
{
    const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    const std::string bus = std::string(runtime) + "/bus";
    struct stat st;
    return stat(bus.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool LSecretStoreIsAvailable()
{
    return !gLSecretStoreFailed.load() && LSecretStoreBusReachable();
}

static LSecretStoreResult LSecretStoreFailedWith(GError* error)
{
    if (error) g_error_free(error);
    gLSecretStoreFailed.store(true);
    return LSecretStoreUnavailable;
}

LSecretStoreResult LSecretStoreSet(const char* key, const char* secret)
{
    if (!key || !*key || !LSecretStoreIsAvailable()) return LSecretStoreUnavailable;
    const std::string label = std::string("Vellumgraph: ") + key;
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(LSecretStoreSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       secret ? secret : "", nullptr, &error, "key", key, nullptr);
    if (error || !stored) return LSecretStoreFailedWith(error);
    return LSecretStoreDone;
}

LSecretStoreResult LSecretStoreGet(const char* key, LStringLongTemplate<char>& secret)
{
    if (!key || !*key || !LSecretStoreIsAvailable()) return LSecretStoreUnavailable;
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(LSecretStoreSchema(), nullptr, &error, "key", key, nullptr);
    if (error) {
        if (found) secret_password_free(found);
        return LSecretStoreFailedWith(error);
    }
    if (!found) return LSecretStoreNotFound;
    secret = found;
    secret_password_free(found);  // wipes the copy before freeing it
    return LSecretStoreDone;
}

LSecretStoreResult LSecretStoreDelete(const char* key)
{
    if (!key || !*key || !LSecretStoreIsAvailable()) return LSecretStoreUnavailable;
    GError* error = nullptr;
    const gboolean removed = secret_password_clear_sync(LSecretStoreSchema(), nullptr, &error, "key", key, nullptr);
    if (error) return LSecretStoreFailedWith(error);
    return removed ? LSecretStoreDone : LSecretStoreNotFound;
}
