#pragma once
// The stroke-order database hz.mdb (SQLCipher). The first lookup opens the file, keys it,
// proves the key and prepares the lookup statement; that connection is kept by the object
// (the program has one for its run, handed to whoever reads the database) and every later
// lookup only runs the statement. It is opened anew when the file is no longer
// the one it was opened on (replaced, rewritten or removed: its device, inode, size or
// modification time differ), with another password, or when the engine says the file has
// become unreadable; after a failed query it is closed. So each lookup answers as a lookup
// on a freshly opened file would.
#include <QByteArray>

#include <cstdint>
#include <memory>

class StrokeOrderDb {
public:
    struct Result {
        enum Status {
            Found,       // order holds the first row's value ("" for NULL)
            NoRow,       // the table has no row for the character
            OpenFailed,  // missing, damaged or not keyed with this password; error: the engine's text
            QueryFailed, // the lookup statement failed; error: the engine's text
        };
        Status status = NoRow;
        QByteArray order;
        QByteArray error;
    };

    StrokeOrderDb();
    // Waits for a background open still at work and closes the connection.
    ~StrokeOrderDb();
    StrokeOrderDb(const StrokeOrderDb&) = delete;
    StrokeOrderDb& operator=(const StrokeOrderDb&) = delete;

    // path: the database file as a GBK path; password: the installation's db_password;
    // hanzi: the character's GBK bytes, compared byte for byte with column hanzi.
    // Thread-safe.
    Result Read(const QByteArray& path, const QByteArray& password, const QByteArray& hanzi);

    // Opens the kept connection on a thread of its own (the key derivation takes tens of
    // milliseconds), so that the first Read finds it ready, or waits only for the rest of it.
    // A file that cannot be opened is left for Read to report.
    void OpenInBackground(const QByteArray& path, const QByteArray& password);
    // Waits for a background open still at work.
    void FinishBackground();

    // Closes the kept connection (tests: nothing is left open).
    void CloseConnection();

    // The first strokeCount entries of a stroke order string: an order never has more
    // entries than the glyph has strokes. Unchanged when strokeCount is 0 (no outline:
    // nothing to cut to) or the order is not longer.
    static QByteArray FirstStrokes(const QByteArray& order, uint32_t strokeCount);

    // The raw 32-byte key SQLCipher derives from password and the file's 16-byte salt, as
    // the "x'...'" text that keys a connection without running the derivation again.
    // Derived once per password and salt for the life of the process.
    static QByteArray RawKey(const QByteArray& password, const QByteArray& salt);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
