// The learning report from rows with any textbook names and characters (control
// characters, broken GBK, markup): the page is always well-formed XML.
#include "FuzzSupport.h"
#include "RecordReport.h"

#include <QDateTime>
#include <QXmlStreamReader>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = Bytes(data, size);
    QList<LearningRecord::Attempt> rows;
    const QDate today(2024, 3, 30);
    // Rows separated by a zero byte: a textbook name, then the character's two bytes.
    for (const QByteArray& part : input.split('\0')) {
        if (rows.size() >= 50)
            break;
        LearningRecord::Attempt a;
        a.time = QDateTime(today, QTime(12, 0)).toSecsSinceEpoch() - qint64(rows.size()) * 3600;
        a.textbook = "/book/" + part.left(qMax<qsizetype>(0, part.size() - 2));
        a.hanzi = part.right(2);
        a.ok = part.size() % 2 == 0;
        a.wrongPositions = a.ok ? QByteArray() : QByteArray("1,");
        a.seconds = part.size();
        rows.append(a);
    }
    const QByteArray page = RecordReport::Page(rows, today, {});
    QXmlStreamReader xml(page);
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        std::fprintf(stderr, "%s\n", qPrintable(xml.errorString()));
    FUZZ_CHECK(!xml.hasError());
    return 0;
}
