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

void LogEngineText(const char* what, const QByteArray& path, const QByteArray& engineText)
{
    qWarning().noquote().nospace() << "mirelo: " << what << ' ' << Gbk::ToUnicode(path) << ": "
                                   << Gbk::ToUnicode(engineText);
}

} // namespace Notices
