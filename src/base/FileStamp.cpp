#include "FileStamp.h"

#include <sys/stat.h>

bool FileStamp::Of(const QByteArray& localPath, FileStamp& stamp)
{
    struct stat st {};
    if (::stat(localPath.constData(), &st) != 0)
        return false;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}
