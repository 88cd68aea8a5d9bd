#include "Notices.h"

#include "Gbk.h"

#include <QDebug>

namespace Notices {

QByteArray TextbookUnusable(const QByteArray& path)
{
    return Gbk::FromUtf8("课本“") + path
        + Gbk::FromUtf8("”打不开，或者里面没有课文。请点“选课本”换一本课本。");
}

QByteArray DatabaseUnusable(const QByteArray& path)
{
    return Gbk::FromUtf8("打不开笔顺数据库“") + path
        + Gbk::FromUtf8("”。请老师重新安装Mirelo，或者检查这个文件和mirelo.conf里的db_password。");
}

QByteArray SettingsFileMissing(const QByteArray& dir)
{
    return Gbk::FromUtf8("读不出安装设置文件“") + dir + Gbk::FromUtf8("/mirelo.conf”，所以打不开笔顺数据库。请老师重新安装Mirelo。");
}

QByteArray StrokeFontMissing(const QByteArray& file)
{
    return Gbk::FromUtf8("找不到Mirelo的笔画字体“") + file + Gbk::FromUtf8("”，汉字拆不成笔画。请老师重新安装Mirelo。");
}

void LogEngineText(const char* what, const QByteArray& path, const QByteArray& engineText)
{
    qWarning().noquote().nospace() << "mirelo: " << what << ' ' << Gbk::ToUnicode(path) << ": "
                                   << Gbk::ToUnicode(engineText);
}

} // namespace Notices
