#include "TextbookFiles.h"

#include "Gbk.h"

#include <QDir>
#include <QStringList>

#include <algorithm>

namespace TextbookFiles {

namespace {

// The sort key of a file name: Chinese numerals count as digits, so that 二年级 comes after
// 一年级 and before 三年级 (their code points run 一 三 二 五 六 四).
QString SortKey(QString name)
{
    static const QString numerals = QStringLiteral("一二三四五六七八九");
    for (QChar& c : name) {
        const qsizetype n = numerals.indexOf(c);
        if (n >= 0)
            c = QChar(char16_t(u'1' + n));
    }
    return name;
}

} // namespace

QByteArray Title(const QByteArray& fileName)
{
    // The last "." outside double-byte characters.
    qsizetype dot = -1;
    for (qsizetype i = 0; i < fileName.size();) {
        if (fileName[i] == '.')
            dot = i;
        i += Gbk::IsLeadByte(static_cast<unsigned char>(fileName[i])) ? 2 : 1;
    }
    if (dot < 0 || fileName.mid(dot + 1).toUpper() != "TXT")
        return {};
    return fileName.left(dot);
}

int List(const QByteArray& folder, QList<Book>* books)
{
    QStringList names = QDir(QString::fromUtf8(Gbk::ToLocalPath(folder)))
                            .entryList(QDir::Files | QDir::Readable, QDir::Unsorted);
    // The folder's own order is arbitrary here: sort by name for a stable list, grades in order.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const QString ka = SortKey(a), kb = SortKey(b);
        return ka != kb ? ka < kb : a < b;
    });
    int found = 0;
    for (const QString& name : names) {
        if (!name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
            continue;
        const QByteArray gbkName = Gbk::FromUnicode(name);
        // A name GBK cannot spell could not be opened again from its GBK path.
        if (Gbk::ToUnicode(gbkName) != name)
            continue;
        books->append({folder + '/' + gbkName, gbkName});
        ++found;
    }
    return found ? 0 : -1;
}

} // namespace TextbookFiles
