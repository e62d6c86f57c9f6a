// SHA-256 digests (through OpenSSL) as lower-case hexadecimal text, for checking downloads
// against the digest their publisher gives.
#pragma once

#include <cstddef>

// 64 hexadecimal digits and the terminator.
constexpr size_t kLSha256HexSize = 65;

// The digest of length bytes at data into hex (kLSha256HexSize bytes). False (hex "") when
// the digest could not be made.
[[nodiscard]] bool LSha256Hex(const void* data, size_t length, char* hex);

// The digest of the whole file at path; false (hex "") when it cannot be read to its end.
[[nodiscard]] bool LSha256FileHex(const char* path, char* hex);

// Whether the file's digest equals expected (64 hexadecimal digits, either letter case, blanks
// around it ignored). A malformed expected text never matches.
[[nodiscard]] bool LSha256FileMatches(const char* path, const char* expected);
