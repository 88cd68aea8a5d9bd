#include "MainWindow.h"
#include "ProgramCaption.h"

#include "Gbk.h"
#include "LessonReading.h"
#include "Notices.h"
#include "PinyinIndex.h"
#include "RectEdges.h"
#include "StrokeOrderDb.h"

#include <QFont>
#include <QPainter>

namespace {

const QByteArray kCaption = QByteArrayLiteral(MIRELO_CAPTION);
constexpr int kPinyinFontHeight = 30;

} // namespace

void MainWindow::ReadStrokeOrder(uint32_t strokeCount)
{
    const QByteArray path = m_settings.programDir() + "/hz.mdb";
    const StrokeOrderDb::Result r = m_sources.strokeOrders->Read(path, m_config.dbPassword, m_hanzi);
    // The engine's words are for the log; the child sees the program's own.
    switch (r.status) {
    case StrokeOrderDb::Result::OpenFailed:
        Notices::LogEngineText("stroke-order database", path, r.error);
        if (m_bStarting) {
            // Nothing can be played: the program ends with a failing exit code.
            FailStart(m_config.loaded ? Notices::DatabaseUnusable(path)
                                      : Notices::SettingsFileMissing(m_settings.programDir()));
            return;
        }
        m_services.messages->Show(this, Notices::DatabaseUnusable(path), kCaption);
        OnExit();
        return;
    case StrokeOrderDb::Result::QueryFailed:
        Notices::LogEngineText("stroke-order lookup in", path, r.error);
        if (m_bStarting) {
            // A database that answers no lookup (an empty file has no table) cannot serve
            // the play either.
            FailStart(Notices::DatabaseUnusable(path));
            return;
        }
        m_services.messages->Show(this, QByteArrayLiteral("select error"), kCaption);
        return;
    case StrokeOrderDb::Result::NoRow:
        m_strStrokeOrder = QByteArray("");
        return;
    case StrokeOrderDb::Result::Found:
        m_strStrokeOrder = StrokeOrderDb::FirstStrokes(r.order, strokeCount);
        return;
    }
}

int MainWindow::LookUpPinyin(const QByteArray& text, QByteArray* pinyin, QByteArray* tone)
{
    pinyin->clear();
    tone->clear();
    const PinyinIndex* index = m_sources.pinyin->get();
    if (!index)
        return 0;
    // The dictionary's fields are as long as the pinyin block has room for.
    char readBuf[kPinyinBytes] = {};
    char toneBuf[kToneBytes] = {};
    const QByteArray hanzi = text.left(3);
    const bool ok = index->LookUp(hanzi.constData(), readBuf, sizeof readBuf, toneBuf, sizeof toneBuf);
    // A character of the strip's lesson is read as its lesson word has it.
    const LessonReading::Choice choice = m_lessons.reading(hanzi);
    if (choice.fromLesson) {
        PinyinDictionary::CopyField(choice.pinyin.toStdString(), readBuf, sizeof readBuf);
        PinyinDictionary::CopyField(choice.tone.toStdString(), toneBuf, sizeof toneBuf);
    }
    *pinyin = QByteArray(readBuf, static_cast<int>(strnlen(readBuf, sizeof readBuf)));
    *tone = QByteArray(toneBuf, static_cast<int>(strnlen(toneBuf, sizeof toneBuf)));
    return ok ? 1 : 0;
}

void MainWindow::DrawPinyinBlock(QPainter& dc, uint32_t strokeCount)
{
    // The font's cell height is its em, so a 30-pixel cell is a 30-pixel font.
    QFont font(QStringLiteral("楷体_GB2312"));
    font.setPixelSize(m_design.length(kPinyinFontHeight));
    dc.save();
    dc.setFont(font);
    dc.setPen(QColor(255, 0, 0));
    dc.setBackgroundMode(Qt::TransparentMode);
    const QString lines[3] = {
        Gbk::ToUnicode(m_pinyin),
        Gbk::ToUnicode(m_tone) + QStringLiteral("声"),
        QString::number(strokeCount) + QStringLiteral("划"),
    };
    for (int i = 0; i < 3; ++i) {
        const int top = m_rcPinyin.top() + m_design.length(40 * (i + 1));
        const QRect area(m_rcPinyin.left(), top, qMax(0, m_rcPinyin.width()), qMax(0, BottomEdge(m_rcPinyin) - top));
        dc.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                    lines[i]);
    }
    dc.restore();
}
