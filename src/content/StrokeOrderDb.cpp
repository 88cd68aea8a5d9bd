#include "StrokeOrderDb.h"

#include "Gbk.h"

// sqlite3_key is declared only for builds with the codec.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <openssl/evp.h>

#include <QFile>

#include <map>
#include <mutex>
#include <utility>

namespace StrokeOrderDb {

namespace {

// SQLCipher 3's key derivation (the generator pins the same): PBKDF2-HMAC-SHA1 over the
// password and the salt that opens the file, 64000 rounds, a 256-bit key.
constexpr int kKdfIterations = 64000;
constexpr int kKeyBytes = 32;
constexpr qint64 kSaltBytes = 16;

QByteArray EngineText(sqlite3* db)
{
    return Gbk::FromUnicode(QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"));
}

QByteArray ReadSalt(const QByteArray& localPath)
{
    QFile file(QFile::decodeName(localPath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray salt = file.read(kSaltBytes);
    return salt.size() == kSaltBytes ? salt : QByteArray();
}

struct Closer {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    ~Closer()
    {
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
};

} // namespace

QByteArray FirstStrokes(const QByteArray& order, uint32_t strokeCount)
{
    if (strokeCount == 0)
        return order;
    qsizetype comma = -1;
    for (uint32_t n = 0; n < strokeCount; ++n) {
        comma = order.indexOf(',', comma + 1);
        if (comma < 0)
            return order;
    }
    return order.left(comma);
}

QByteArray RawKey(const QByteArray& password, const QByteArray& salt)
{
    static std::mutex lock;
    static std::map<std::pair<QByteArray, QByteArray>, QByteArray> derived;
    const std::lock_guard<std::mutex> guard(lock);
    auto& key = derived[{password, salt}];
    if (key.isEmpty()) {
        unsigned char out[kKeyBytes];
        if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                              reinterpret_cast<const unsigned char*>(salt.constData()),
                              static_cast<int>(salt.size()), kKdfIterations, EVP_sha1(),
                              kKeyBytes, out) != 1)
            return {};
        key = "x'" + QByteArray(reinterpret_cast<const char*>(out), kKeyBytes).toHex().toUpper() + "'";
    }
    return key;
}

Result Read(const QByteArray& path, const QByteArray& password, const QByteArray& hanzi)
{
    Result result;
    const QByteArray local = Gbk::ToLocalPath(path);
    Closer c;
    // Read-only: a missing file must fail here, not turn into a new empty database.
    if (sqlite3_open_v2(local.constData(), &c.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        result.status = Result::OpenFailed;
        result.error = EngineText(c.db);
        return result;
    }
    // With the derived key the connection skips SQLCipher's slow derivation. A file too
    // short to hold a salt is keyed with the password itself and fails below all the same.
    const QByteArray salt = ReadSalt(local);
    const QByteArray key = salt.isEmpty() ? QByteArray() : RawKey(password, salt);
    const int keyed = key.isEmpty()
        ? sqlite3_key(c.db, password.constData(), static_cast<int>(password.size()))
        : sqlite3_key(c.db, key.constData(), static_cast<int>(key.size()));
    // A wrong key shows only at the first statement, so run one at once.
    if (keyed != SQLITE_OK
        || sqlite3_exec(c.db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr)
            != SQLITE_OK) {
        result.status = Result::OpenFailed;
        result.error = EngineText(c.db);
        return result;
    }
    if (sqlite3_prepare_v2(c.db, "SELECT bishun FROM bishun WHERE hanzi = ?1;", -1, &c.stmt,
                           nullptr) != SQLITE_OK
        || sqlite3_bind_text(c.stmt, 1, hanzi.constData(), static_cast<int>(hanzi.size()),
                             SQLITE_TRANSIENT) != SQLITE_OK) {
        result.status = Result::QueryFailed;
        result.error = EngineText(c.db);
        return result;
    }
    const int step = sqlite3_step(c.stmt);
    if (step == SQLITE_DONE) {
        result.status = Result::NoRow;
    } else if (step == SQLITE_ROW) {
        result.status = Result::Found;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(c.stmt, 0));
        result.order = text ? QByteArray(text, sqlite3_column_bytes(c.stmt, 0)) : QByteArray("");
    } else {
        result.status = Result::QueryFailed;
        result.error = EngineText(c.db);
    }
    return result;
}

} // namespace StrokeOrderDb
