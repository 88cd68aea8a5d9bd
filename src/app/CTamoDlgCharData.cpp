#include "CTamoDlg.h"

#include "Gbk.h"
#include "PinyinIndex.h"
#include "StrokeOrderDb.h"

#include <QFont>
#include <QPainter>

namespace {

const QByteArray kCaption = QByteArrayLiteral("Mirelo3.2");
constexpr int kPinyinFontHeight = 30;

} // namespace

void CTamoDlg::ReadStrokeOrder()
{
    const QByteArray path = QByteArray(m_szAppDir) + "/hz.mdb";
    const StrokeOrderDb::Result r = StrokeOrderDb::Read(path, m_config.dbPassword, QByteArray(m_szHanzi));
    switch (r.status) {
    case StrokeOrderDb::Result::OpenFailed:
        m_services.messages->Show(this, r.error, kCaption);
        OnExit();
        return;
    case StrokeOrderDb::Result::QueryFailed:
        m_services.messages->Show(this, QByteArrayLiteral("select error"), r.error);
        return;
    case StrokeOrderDb::Result::NoRow:
        m_strStrokeOrder = QByteArray("");
        return;
    case StrokeOrderDb::Result::Found:
        m_strStrokeOrder = r.order;
        return;
    }
}

int CTamoDlg::LookUpPinyin(const char* text, char* pinyin, char* tone)
{
    const PinyinIndex* index = PinyinIndex::Resource();
    if (!index)
        return 0;
    return index->LookUp(text, pinyin, sizeof m_szPinyin, tone, sizeof m_szTone) ? 1 : 0;
}

void CTamoDlg::DrawPinyinBlock(QPainter& dc)
{
    // The font's cell height is its em, so a 30-pixel cell is a 30-pixel font.
    QFont font(QStringLiteral("楷体_GB2312"));
    font.setPixelSize(kPinyinFontHeight);
    dc.save();
    dc.setFont(font);
    dc.setPen(QColor(255, 0, 0));
    dc.setBackgroundMode(Qt::TransparentMode);
    const QString lines[3] = {
        Gbk::ToUnicode(QByteArray(m_szPinyin)),
        Gbk::ToUnicode(QByteArray(m_szTone)) + QStringLiteral("声"),
        QString::number(m_nStrokeCount) + QStringLiteral("划"),
    };
    for (int i = 0; i < 3; ++i) {
        const int top = m_rcPinyin.top + 40 * (i + 1);
        const QRect area(m_rcPinyin.left, top, qMax(0, m_rcPinyin.right - m_rcPinyin.left),
                         qMax(0, m_rcPinyin.bottom - top));
        dc.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                    lines[i]);
    }
    dc.restore();
}
