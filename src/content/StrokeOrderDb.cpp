#include "StrokeOrderDb.h"

#include "FileStamp.h"
#include "Gbk.h"
#include "RegularFile.h"

// sqlite3_key is declared only for builds with the codec.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <QFile>

#include <sys/stat.h>


#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace {

using Result = StrokeOrderDb::Result;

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
    QFile file;
    if (!RegularFile::Open(file, QFile::decodeName(localPath)))
        return {};
    const QByteArray salt = file.read(kSaltBytes);
    return salt.size() == kSaltBytes ? salt : QByteArray();
}

// Errors that say the open file is no longer what the connection knew.
bool ConnectionGone(int code)
{
    switch (code & 0xFF) {
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
        return true;
    default:
        return false;
    }
}

// The kept connection: the file it was opened on, keyed, with the lookup prepared.
class Connection {
public:
    ~Connection() { Close(); }

    bool IsOpen() const { return m_db != nullptr; }
    bool IsFor(const FileStamp& stamp, const QByteArray& password) const
    {
        return m_db && m_stamp == stamp && m_password == password;
    }

    // Opens localPath; false with the failure in result.
    bool Open(const QByteArray& localPath, const QByteArray& password, Result& result)
    {
        Close();
        // The engine's own open would wait for a writer on a FIFO.
        struct stat st {};
        if (::stat(localPath.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
            Fail(Result::OpenFailed, result);
            result.error = QByteArrayLiteral("not a regular file");
            return false;
        }
        // Read-only: a missing file must fail here, not turn into a new empty database.
        if (sqlite3_open_v2(localPath.constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return Fail(Result::OpenFailed, result);
        // With the derived key the connection skips SQLCipher's slow derivation. A file too
        // short to hold a salt is keyed with the password itself and fails below all the same.
        const QByteArray salt = ReadSalt(localPath);
        const QByteArray key = salt.isEmpty() ? QByteArray() : StrokeOrderDb::RawKey(password, salt);
        const int keyed = key.isEmpty()
            ? sqlite3_key(m_db, password.constData(), static_cast<int>(password.size()))
            : sqlite3_key(m_db, key.constData(), static_cast<int>(key.size()));
        // A wrong key shows only at the first statement, so run one at once.
        if (keyed != SQLITE_OK
            || sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr)
                != SQLITE_OK)
            return Fail(Result::OpenFailed, result);
        if (sqlite3_prepare_v2(m_db, "SELECT bishun FROM bishun WHERE hanzi = ?1;", -1, &m_stmt,
                               nullptr)
            != SQLITE_OK)
            return Fail(Result::QueryFailed, result);
        // The stamp of the file as opened (taken after the open: a file replaced in between
        // is found at the next lookup).
        if (!FileStamp::Of(localPath, m_stamp))
            m_stamp = FileStamp();
        m_password = password;
        return true;
    }

    // Runs the lookup; the engine's result code in code.
    Result Look(const QByteArray& hanzi, int& code)
    {
        Result result;
        code = sqlite3_bind_text(m_stmt, 1, hanzi.constData(), static_cast<int>(hanzi.size()),
                                 SQLITE_STATIC);
        const int step = code == SQLITE_OK ? sqlite3_step(m_stmt) : code;
        if (step == SQLITE_DONE) {
            result.status = Result::NoRow;
            code = SQLITE_OK;
        } else if (step == SQLITE_ROW) {
            result.status = Result::Found;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, 0));
            result.order = text ? QByteArray(text, sqlite3_column_bytes(m_stmt, 0)) : QByteArray("");
            code = SQLITE_OK;
        } else {
            result.status = Result::QueryFailed;
            result.error = EngineText(m_db);
            code = sqlite3_extended_errcode(m_db);
        }
        // No read transaction stays open between lookups, and the bound text is let go.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        return result;
    }

    void Close()
    {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        sqlite3_close(m_db);
        m_db = nullptr;
        m_password.clear();
        m_stamp = FileStamp();
    }

private:
    bool Fail(Result::Status status, Result& result)
    {
        result.status = status;
        result.error = EngineText(m_db);
        Close();
        return false;
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    FileStamp m_stamp;
    QByteArray m_password;
};

// A background open: joined by the next lookup, or at the end.
struct Background {
    std::thread thread;
    ~Background() { Join(); }
    void Join()
    {
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
            thread.join();
    }
};

// Makes sure connection is open on the file localPath names now, with password.
bool EnsureOpen(Connection& connection, const QByteArray& localPath, const QByteArray& password, Result& result)
{
    FileStamp stamp;
    if (FileStamp::Of(localPath, stamp) && connection.IsFor(stamp, password))
        return true;
    return connection.Open(localPath, password, result);
}

} // namespace

// Declared in this order so that the background open is joined before the connection and
// its lock go.
struct StrokeOrderDb::State {
    std::mutex lock; // guards the connection; held by a background open while it works
    Connection connection;
    std::mutex backgroundLock; // guards background.thread
    Background background;
};

StrokeOrderDb::StrokeOrderDb() : m_state(std::make_unique<State>()) {}

StrokeOrderDb::~StrokeOrderDb()
{
    FinishBackground();
}

QByteArray StrokeOrderDb::FirstStrokes(const QByteArray& order, uint32_t strokeCount)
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

namespace {
// The keys derived in this process, by password and salt.
std::mutex g_keyLock;
std::map<std::pair<QByteArray, QByteArray>, QByteArray> g_derivedKeys;
} // namespace

QByteArray StrokeOrderDb::RawKey(const QByteArray& password, const QByteArray& salt)
{
    const std::lock_guard<std::mutex> guard(g_keyLock);
    auto& key = g_derivedKeys[{password, salt}];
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

StrokeOrderDb::Result StrokeOrderDb::Read(const QByteArray& path, const QByteArray& password, const QByteArray& hanzi)
{
    FinishBackground(); // a background open still at work: its result is wanted
    const std::lock_guard<std::mutex> guard(m_state->lock);
    Connection& connection = m_state->connection;
    Result result;
    const QByteArray local = Gbk::ToLocalPath(path);
    if (!EnsureOpen(connection, local, password, result))
        return result;
    int code = SQLITE_OK;
    result = connection.Look(hanzi, code);
    if (result.status == Result::QueryFailed && ConnectionGone(code)) {
        // The file changed under the connection: as a lookup on the file as it is now.
        if (!connection.Open(local, password, result))
            return result;
        result = connection.Look(hanzi, code);
    }
    if (result.status == Result::QueryFailed)
        connection.Close(); // a failed query closes the database
    return result;
}

void StrokeOrderDb::OpenInBackground(const QByteArray& path, const QByteArray& password)
{
    // The crypto library is set up here, before the thread exists, so that its own ending
    // at exit comes after the thread has been joined.
    OPENSSL_init_crypto(0, nullptr);
    const std::lock_guard<std::mutex> guard(m_state->backgroundLock);
    m_state->background.Join();
    const QByteArray local = Gbk::ToLocalPath(path);
    State* state = m_state.get();
    m_state->background.thread = std::thread([state, local, password] {
        const std::lock_guard<std::mutex> lock(state->lock);
        Result ignored; // a failure is Read's to report
        EnsureOpen(state->connection, local, password, ignored);
    });
}

void StrokeOrderDb::FinishBackground()
{
    const std::lock_guard<std::mutex> guard(m_state->backgroundLock);
    m_state->background.Join();
}

void StrokeOrderDb::CloseConnection()
{
    const std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->connection.Close();
}
