#include "StateNotices.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

// Absolute: a file read by a name relative to the current directory and written by its
// full name is one file, named once.
QString Native(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString FolderOf(const QString& file)
{
    return Native(QFileInfo(file).absolutePath());
}

} // namespace

QString StateNotices::RefusedText(const QString& file)
{
    return QStringLiteral("没有使用 %1：它不是普通文件（是链接、管道、设备或文件夹）").arg(Native(file));
}

QString StateNotices::FolderText(const QString& folder)
{
    return QStringLiteral("进度不能保存：文件夹 %1 不能写").arg(folder.isEmpty() ? QStringLiteral("（没有）") : Native(folder));
}

QString StateNotices::SaveText(const QString& file, const FileError& error)
{
    switch (error.kind) {
    case FileError::Kind::None:
        return {};
    case FileError::Kind::NotRegular:
        return RefusedText(file);
    case FileError::Kind::Missing:
        return QStringLiteral("进度没有保存：文件夹 %1 不存在").arg(FolderOf(file));
    case FileError::Kind::TooLarge:
        return QStringLiteral("进度没有保存：%1 太大，读不了").arg(Native(file));
    case FileError::Kind::System:
        break;
    }
    switch (error.code) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("进度没有保存：磁盘已满");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("进度没有保存：文件夹 %1 不能写").arg(FolderOf(file));
    default:
        return QStringLiteral("进度没有保存：写 %1 时出错（%2）")
            .arg(Native(file), QString::fromLocal8Bit(std::strerror(error.code)));
    }
}

QString StateNotices::Once(const QString& key, const QString& text)
{
    if (text.isEmpty() || m_told.contains(key))
        return {};
    m_told.insert(key);
    return text;
}

QString StateNotices::SaveFailed(const QString& file, const FileError& error)
{
    if (error.kind == FileError::Kind::NotRegular)
        return Once(QStringLiteral("refused:") + Native(file), RefusedText(file));
    // The same sentence for another file (a full disk) is not said again.
    return Once(SaveText(file, error), SaveText(file, error));
}

QString StateNotices::ReadFailed(const QString& file, const FileError& error)
{
    if (error.kind != FileError::Kind::NotRegular)
        return {};
    return Once(QStringLiteral("refused:") + Native(file), RefusedText(file));
}
