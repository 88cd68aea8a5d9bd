#include "SitePages.h"

#include "Gbk.h"

void RunRecord::Add(const QByteArray& hanzi, bool rightOrder)
{
    m_entries.append({hanzi, rightOrder});
}

bool RunRecord::IsDone(const QByteArray& hanzi) const
{
    for (const auto& [h, ok] : m_entries)
        if (h == hanzi)
            return true;
    return false;
}

bool RunRecord::IsDoneRight(const QByteArray& hanzi) const
{
    for (const auto& [h, ok] : m_entries)
        if (h == hanzi && ok)
            return true;
    return false;
}

namespace {

QByteArray Esc(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray EscGbk(const QByteArray& gbk)
{
    return Esc(Gbk::ToUnicode(gbk));
}

QByteArray Page(const char* title, const QByteArray& body)
{
    return QByteArray(
               "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
               // Nothing but the page itself: no scripts, no outside resources.
               "<meta http-equiv=\"Content-Security-Policy\" content=\"")
        + SitePages::kContentSecurityPolicy + "\"><title>"
        + title
        + "</title><style>"
          // No sideways scrolling; a page longer than the panel scrolls down.
          "html,body{margin:0;padding:0;overflow-x:hidden}"
          "body{font-family:\"楷体_GB2312\",serif;background:#fff8dc;color:#333;"
          "font-size:20px;line-height:1.3;text-align:center;padding:6px}"
          "p{margin:4px 0}"
          "h1{font-size:26px;color:#d2381e;margin:4px 0 6px;font-weight:normal}"
          ".big{font-size:84px;line-height:1;color:#1f4fa8;margin:2px 0}"
          ".facts{font-size:20px}"
          ".facts b{color:#d2381e;font-weight:normal}"
          ".words{font-size:24px;margin:6px 0}"
          ".word{display:inline-block;margin:0 8px;white-space:nowrap}"
          ".word small{display:block;font-size:15px;color:#d2381e}"
          ".note{font-size:18px;color:#6b4a2b}"
          ".steps{display:flex;flex-wrap:wrap;justify-content:center;gap:3px;margin:4px 0}"
          ".step{display:block}"
          ".lesson{font-size:32px;margin:4px 0}"
          ".lesson span{display:inline-block;min-width:40px;margin:2px;border-radius:8px;"
          "border:2px solid #e0c080;background:#fff}"
          ".lesson span.done{background:#ffe066;border-color:#f0a000}"
          ".lesson span.right{background:#b6f0a0;border-color:#40a040}"
          ".praise{font-size:22px;color:#2e9e2e}"
          ".oops{font-size:22px;color:#d2381e}"
          ".wrong{font-size:22px;color:#d2381e}"
          ".pos{white-space:nowrap}"
          ".record{margin-top:14px}"
          ".record a{color:#1f4fa8}"
          ".stars{font-size:30px;color:#f0a000}"
          ".mid{font-size:52px;line-height:1;color:#1f4fa8;margin:2px 0}"
          ".mid .count{font-size:18px;color:#6b4a2b}"
          // The result's lesson row stays on one line in the panel.
          ".lesson.row{font-size:26px;margin:2px 0}"
          ".lesson.row span{min-width:32px;margin:1px}"
          ".record.small{margin-top:6px;font-size:16px}"
          "</style></head><body>"
        + body + "</body></html>";
}

QByteArray Chart(const QList<QByteArray>& steps)
{
    QByteArray out = "<div class=\"steps\">";
    for (const QByteArray& svg : steps)
        out += svg;
    return out + "</div>";
}

// The way to the learning record, for the grown-ups, at the foot of every page.
QByteArray RecordLink(const char* cls = "record note")
{
    return "<p class=\"" + QByteArray(cls) + "\"><a href=\"" + QByteArray(SitePages::kRecordPath).mid(1)
        + "\">学习记录</a></p>";
}

QByteArray ToneText(const QByteArray& tone)
{
    const QString t = Gbk::ToUnicode(tone).trimmed();
    bool isNumber = false;
    const int n = t.toInt(&isNumber);
    if (isNumber && n >= 1 && n <= 4)
        return "第" + QByteArray::number(n) + "声";
    if (isNumber && (n == 0 || n == 5))
        return "轻声";
    return Esc(t);
}

} // namespace

namespace SitePages {

QByteArray Start(int completed)
{
    QByteArray body = "<h1>小朋友，你好！</h1>";
    body += "<p>欢迎来拼字！</p>";
    if (completed > 0)
        body += "<p>这一次你已经拼好了 <b class=\"count\">" + QByteArray::number(completed)
            + "</b> 个字，真棒！</p><p class=\"stars\">★★★</p>";
    else
        body += "<p>这一次你已经拼好了 <b class=\"count\">0</b> 个字。</p>"
                "<p class=\"note\">点一点左边的笔画，把它们放到米字格里，拼出一个字吧！</p>";
    // For the grown-ups: what was practised, from the record on this computer.
    body += RecordLink();
    return Page("拼字乐园", body);
}

QByteArray Character(const QByteArray& hanzi, const CharacterFacts& facts,
                     const QList<QByteArray>& steps, const QByteArray& whole)
{
    QByteArray body = "<p class=\"big\">" + EscGbk(hanzi) + "</p>";
    body += "<p class=\"facts\">";
    if (!facts.pinyin.isEmpty())
        body += "拼音 <b class=\"pinyin\">" + EscGbk(facts.pinyin) + "</b><br>";
    if (!facts.tone.isEmpty())
        body += "声调 <b class=\"tone\">" + ToneText(facts.tone) + "</b><br>";
    body += "笔画 <b class=\"strokes\">" + QByteArray::number(facts.strokeCount) + "</b> 画</p>";
    if (!facts.words.isEmpty()) {
        body += "<p class=\"note\">组词</p><p class=\"words\">";
        for (const ExampleWords::Word& w : facts.words)
            body += "<span class=\"word\"><small>" + Esc(w.pinyin) + "</small>" + Esc(w.text) + "</span>";
        body += "</p>";
    }
    if (!steps.isEmpty()) {
        body += "<p class=\"note\">笔顺：一笔一笔这样写</p>" + Chart(steps);
    } else {
        body += "<p class=\"note nochart\">这个字还没有笔顺图，试着自己拼一拼吧！</p>";
        if (!whole.isEmpty())
            body += Chart({whole});
    }
    body += RecordLink("record small note");
    return Page("认识这个字", body);
}

QByteArray Result(const QByteArray& hanzi, bool rightOrder, const QByteArray& wrongList,
                  int strokeCount, const QList<QByteArray>& lesson, const RunRecord& record,
                  const QList<QByteArray>& steps)
{
    QByteArray body = "<p class=\"mid\">" + EscGbk(hanzi) + " <span class=\"count\">共 "
        + QByteArray::number(strokeCount) + " 画</span></p>";
    if (rightOrder) {
        body += "<p class=\"praise\">太棒了！笔顺全对！</p><p class=\"stars\">★★★</p>";
    } else {
        QList<QByteArray> positions;
        for (const QByteArray& p : wrongList.split(','))
            if (!p.trimmed().isEmpty())
                positions.append("第" + EscGbk(p.trimmed()) + "笔");
        // Each item keeps its separator and never breaks: a long list wraps between items.
        QByteArray items;
        for (qsizetype i = 0; i < positions.size(); ++i)
            items += "<span class=\"pos\">" + positions[i] + (i + 1 < positions.size() ? "、" : "") + "</span>";
        body += "<p class=\"oops\">笔顺错了：<span class=\"wrong\">" + items + "</span></p>";
        if (!steps.isEmpty())
            body += "<p class=\"note\">红框里的笔要这样写：</p>" + Chart(steps);
    }
    QByteArray row;
    for (const QByteArray& ch : lesson) {
        if (ch.isEmpty())
            continue;
        const char* cls = record.IsDoneRight(ch) ? "right" : record.IsDone(ch) ? "done" : "todo";
        row += "<span class=\"" + QByteArray(cls) + "\">" + EscGbk(ch) + "</span>";
    }
    if (!row.isEmpty())
        body += "<p class=\"note\">这一课（绿色：拼对了）</p><p class=\"lesson row\">" + row + "</p>";
    body += "<p class=\"note\">这一次拼好了 " + QByteArray::number(record.Completed()) + " 个字</p>";
    body += RecordLink("record small note");
    return Page("拼字结果", body);
}

QByteArray NotFound()
{
    return Page("找不到", "<h1>找不到这一页</h1>");
}

} // namespace SitePages
