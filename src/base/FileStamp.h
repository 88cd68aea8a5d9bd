#pragma once
// What identifies a file's content on disk cheaply, for caches of what was read from it: a
// file replaced, rewritten or removed no longer has the stamp it had.
#include <QByteArray>

#include <sys/types.h>

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long mtimeNs = 0;

    // The stamp of the file at localPath (a path in the file system's encoding); false if
    // there is no such file.
    static bool Of(const QByteArray& localPath, FileStamp& stamp);

    bool operator==(const FileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && mtimeNs == o.mtimeNs;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};
