#pragma once
// Passwords, tokens and codes from libsodium: Argon2id password hashes, random session and
// form tokens, children's codes, and the one-way form of a token that the store keeps.
#include <QByteArray>
#include <QString>

namespace Secrets {

// Must succeed before any other call (libsodium's own start-up).
bool Init();

// An Argon2id hash string with its salt and costs; empty on failure (out of memory).
QByteArray HashPassword(const QByteArray& password);
bool VerifyPassword(const QByteArray& hash, const QByteArray& password);

// 32 random bytes as 43 URL-safe characters.
QByteArray RandomToken();
// What the store keeps of a token: its BLAKE2b digest, hex.
QByteArray TokenDigest(const QByteArray& token);
// Whether two tokens are equal, in time independent of where they differ.
bool SameToken(const QByteArray& a, const QByteArray& b);

// The alphabet of children's codes: capitals and digits without 0/O, 1/I/L.
inline constexpr const char* kCodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr int kCodeLength = 8;
QString NewChildCode();
// A code as typed or sent (lower case, spaces): upper case, trimmed; empty when it cannot
// be a code.
QString NormalCode(const QByteArray& text);

} // namespace Secrets
