/*
 * Computes SHA-256 digests as lowercase hex, from memory or from a file, and checks a file against
 * an expected digest. Both hashing entry points share one routine that owns the OpenSSL context,
 * and the check builds on the file variant. Failed hashing returns false and leaves an empty
 * string in hex.
 */
#include "llib/net/sha256.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <openssl/evp.h>

// Writes 64 digits plus the terminator, so hex needs 65 bytes. High nibble first: byte 0xA7
// becomes "a7".
static void LSha256ToHex(const unsigned char* digest, char* hex)
{
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) {
        hex[2 * i] = kDigits[digest[i] >> 4];
        hex[2 * i + 1] = kDigits[digest[i] & 15];
    }
    hex[64] = 0;
}

// Feeds the context with data, or with the file behind fd when data is null.
static bool LSha256Run(const void* data, size_t length, int fd, char* hex)
{
    hex[0] = 0;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (!context) return false;
    bool ok = EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1;
    if (ok && data) ok = EVP_DigestUpdate(context, data, length) == 1;
    if (ok && !data) {
        unsigned char chunk[65536];
        for (;;) {
            const ssize_t n = read(fd, chunk, sizeof chunk);
            // A signal interrupted the read before any data arrived, so retry.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ok = false;
            if (n <= 0) break;
            if (EVP_DigestUpdate(context, chunk, size_t(n)) != 1) {
                ok = false;
                break;
            }
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (ok) ok = EVP_DigestFinal_ex(context, digest, &size) == 1 && size == 32;
    EVP_MD_CTX_free(context);
    if (ok) LSha256ToHex(digest, hex);
    return ok;
}

bool LSha256Hex(const void* data, size_t length, char* hex)
{
    // Null data would make LSha256Run read from descriptor -1, so a dummy address with length 0
    // yields the digest of empty input.
    static const char kNothing = 0;
    return LSha256Run(data ? data : &kNothing, data ? length : 0, -1, hex);
}

bool LSha256FileHex(const char* path, char* hex)
{
    hex[0] = 0;
    if (!path) return false;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = LSha256Run(nullptr, 0, fd, hex);
    close(fd);
    return ok;
}

bool LSha256FileMatches(const char* path, const char* expected)
{
    if (!expected) return false;
    while (*expected == ' ' || *expected == '\t') ++expected;
    size_t n = 0;
    char wanted[kLSha256HexSize];
    // Stops after 64 digits; a 65th is then rejected below as trailing text.
    for (; expected[n] && n < 64; ++n) {
        char c = expected[n];
        // Lowercased to match LSha256ToHex, since memcmp is case-sensitive: 'A' (65) becomes 'a'
        // (97).
        if (c >= 'A' && c <= 'F') c = char(c + 32);
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
        wanted[n] = c;
    }
    wanted[n] = 0;
    for (const char* rest = expected + n; *rest; ++rest)
        if (*rest != ' ' && *rest != '\t' && *rest != '\r' && *rest != '\n') return false;
    if (n != 64) return false;
    char actual[kLSha256HexSize];
    return LSha256FileHex(path, actual) && memcmp(actual, wanted, 64) == 0;
}
