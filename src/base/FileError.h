#pragma once
// Why a file could not be read or written, for the message a child's adult sees.
#include <cerrno>

struct FileError {
    enum class Kind {
        None,       // it worked
        Missing,    // nothing at the path (reading only)
        NotRegular, // a symbolic link, a FIFO, a device or a directory stands at the path
        TooLarge,   // bigger than the reader accepts
        System,     // the system refused: code holds the errno value
    };
    Kind kind = Kind::None;
    int code = 0;

    static FileError Ok() { return {}; }
    static FileError FromErrno(int e) { return {e == ENOENT ? Kind::Missing : Kind::System, e}; }
    bool IsOk() const { return kind == Kind::None; }
    bool operator==(const FileError& o) const { return kind == o.kind && code == o.code; }
};
