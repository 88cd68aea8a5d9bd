/*
 * Wraps libsodium for password hashes, tokens, digests and child codes. The library does the
 * hashing, the random draws and the comparisons, while the code around it converts between its
 * fixed buffers and Qt's types. Failure comes back as false or an empty value, which the caller
 * has to check.
 */
#include "Secrets.h"

#include <sodium.h>

#include <cstring>

namespace Secrets {

bool Init()
{
    // sodium_init returns 1 when it has already run, so a repeated call succeeds too.
    return sodium_init() >= 0;
}

QByteArray HashPassword(const QByteArray& password)
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.constData(), static_cast<unsigned long long>(password.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QByteArray(out);
}

bool VerifyPassword(const QByteArray& hash, const QByteArray& password)
{
    // The size must stay below the buffer's, so that at least one zero remains to end the string
    // that libsodium reads.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    char stored[crypto_pwhash_STRBYTES] = {};
    std::memcpy(stored, hash.constData(), static_cast<size_t>(hash.size()));
    return crypto_pwhash_str_verify(stored, password.constData(),
                                    static_cast<unsigned long long>(password.size())) == 0;
}

QByteArray RandomToken()
{
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray TokenDigest(const QByteArray& token)
{
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.constData()),
                       static_cast<unsigned long long>(token.size()), nullptr, 0);
    return QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex();
}

bool SameToken(const QByteArray& a, const QByteArray& b)
{
    if (a.isEmpty() || a.size() != b.size())
        return false;
    return sodium_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

QString NewChildCode()
{
    const auto alphabetSize = static_cast<uint32_t>(std::strlen(kCodeAlphabet));
    QString code;
    // randombytes_uniform draws evenly from the 31 characters; a remainder of a random byte would
    // favour some of them.
    for (int i = 0; i < kCodeLength; ++i)
        code += QLatin1Char(kCodeAlphabet[randombytes_uniform(alphabetSize)]);
    return code;
}

QString NormalCode(const QByteArray& text)
{
    const QByteArray t = text.trimmed().toUpper();
    // The length need not be kCodeLength: " abcd2345 " becomes "ABCD2345", and a shorter text of
    // valid characters passes as well.
    if (t.isEmpty() || t.size() > 32)
        return {};
    for (char c : t)
        if (!std::strchr(kCodeAlphabet, c))
            return {};
    return QString::fromLatin1(t);
}

} // namespace Secrets
