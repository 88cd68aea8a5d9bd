#include "RecordReport.h"

#include "AtomicFile.h"
#include "Gbk.h"
#include "SitePages.h"
#include "StrokeChart.h"
#include "StrokeOrderDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <utility>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kStepSize = 32; // one picture of a stroke-order chart, pixels
// The charts' drawing units: about one unit a pixel in the web panel, scaled up with the
// page in a wider window.
constexpr double kChartWidth = 200;
constexpr double kChartHeight = 92;
constexpr double kPlotTop = 12;
constexpr double kPlotBottom = 74;

QByteArray Esc(const QString& text)
{
    // XML 1.0 allows no C0 control character but tab, line feed and carriage return, nor a
    // lone surrogate or U+FFFE/U+FFFF: such characters in a textbook name are dropped.
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept += c;
            kept += text[++i];
            continue;
        }
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || c.isSurrogate() || u == 0xfffe || u == 0xffff)
            continue;
        kept += c;
    }
    return kept.toHtmlEscaped().toUtf8();
}

QByteArray EscGbk(const QByteArray& gbk)
{
    return Esc(Gbk::ToUnicode(gbk));
}

QByteArray Num(double v)
{
    return QByteArray::number(v, 'f', 2);
}

QByteArray N(qint64 v)
{
    return QByteArray::number(v);
}

QByteArray MonthDay(const QDate& d)
{
    return N(d.month()) + "月" + N(d.day()) + "日";
}

// Minutes for long times, seconds for short ones.
QByteArray Duration(double seconds)
{
    const qint64 s = std::llround(seconds);
    if (s < 60)
        return N(s) + "秒";
    return N((s + 30) / 60) + "分钟";
}

// A round top for an axis: 1, 2 or 5 times a power of ten, at least max.
double NiceTop(double max)
{
    if (max <= 1)
        return 1;
    const double p = std::pow(10.0, std::floor(std::log10(max)));
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * p >= max)
            return f * p;
    return 10 * p;
}

struct Bar {
    double low = 0;  // the lower, darker part
    double high = 0; // the part stacked on it
    QByteArray tip;  // the bar's tooltip (HTML-escaped)
};

// A bar per day with the first, middle and last dates under it and the top value beside the
// highest grid line.
QByteArray BarChart(const QByteArray& id, const QList<Bar>& bars, const QList<QDate>& dates,
                    const char* lowColour, const char* highColour, const QByteArray& unit,
                    double unitDivisor)
{
    double max = 0;
    for (const Bar& b : bars)
        max = qMax(max, (b.low + b.high) / unitDivisor);
    const double top = NiceTop(max);
    const double plot = kPlotBottom - kPlotTop;
    const double pitch = kChartWidth / qMax<qsizetype>(1, bars.size());
    const double width = pitch * 0.75;

    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" id=\"" + id
        + "\" viewBox=\"0 0 " + Num(kChartWidth) + ' ' + Num(kChartHeight)
        + "\" role=\"img\" preserveAspectRatio=\"xMidYMid meet\">";
    for (double f : {0.5, 1.0}) {
        const QByteArray y = Num(kPlotBottom - plot * f);
        svg += "<line x1=\"0\" x2=\"" + Num(kChartWidth) + "\" y1=\"" + y + "\" y2=\"" + y
            + "\" stroke=\"#e8d8b0\" stroke-width=\"0.6\"/>";
    }
    svg += "<text x=\"1\" y=\"" + Num(kPlotTop - 2) + "\" font-size=\"10\" fill=\"#6b4a2b\">"
        + Esc(QString::number(top)) + unit + "</text>";
    for (qsizetype i = 0; i < bars.size(); ++i) {
        const double x = i * pitch + (pitch - width) / 2;
        const double lowH = plot * bars[i].low / unitDivisor / top;
        const double highH = plot * bars[i].high / unitDivisor / top;
        svg += "<g><title>" + bars[i].tip + "</title>";
        // An empty day keeps a faint mark, so that the days can be counted.
        svg += "<rect x=\"" + Num(x) + "\" y=\"" + Num(kPlotBottom - 0.8) + "\" width=\"" + Num(width)
            + "\" height=\"0.8\" fill=\"#e0c080\"/>";
        if (lowH > 0)
            svg += "<rect x=\"" + Num(x) + "\" y=\"" + Num(kPlotBottom - lowH) + "\" width=\"" + Num(width)
                + "\" height=\"" + Num(lowH) + "\" fill=\"" + lowColour + "\"/>";
        if (highH > 0)
            svg += "<rect x=\"" + Num(x) + "\" y=\"" + Num(kPlotBottom - lowH - highH) + "\" width=\""
                + Num(width) + "\" height=\"" + Num(highH) + "\" fill=\"" + highColour + "\"/>";
        svg += "</g>";
    }
    svg += "<line x1=\"0\" x2=\"" + Num(kChartWidth) + "\" y1=\"" + Num(kPlotBottom) + "\" y2=\""
        + Num(kPlotBottom) + "\" stroke=\"#6b4a2b\" stroke-width=\"0.8\"/>";
    if (!dates.isEmpty()) {
        const QList<qsizetype> labelled = {0, dates.size() / 2, dates.size() - 1};
        const char* anchors[] = {"start", "middle", "end"};
        for (int k = 0; k < 3; ++k) {
            const qsizetype i = labelled[k];
            const double x = k == 0 ? 0 : k == 2 ? kChartWidth : i * pitch + pitch / 2;
            svg += "<text x=\"" + Num(x) + "\" y=\"" + Num(kChartHeight - 4) + "\" font-size=\"10\" fill=\"#6b4a2b\" text-anchor=\""
                + anchors[k] + "\">" + N(dates[i].month()) + "/" + N(dates[i].day()) + "</text>";
        }
    }
    return svg + "</svg>";
}

QByteArray DaysSection(const RecordSummary& s, const QByteArray& idPrefix)
{
    QList<Bar> bars;
    QList<QDate> dates;
    int total = 0, right = 0, activeDays = 0;
    for (const RecordSummary::Day& d : s.days) {
        const QByteArray tip = MonthDay(d.date) + "：" + N(d.attempts) + "个字，拼对" + N(d.right) + "个";
        bars.append({double(d.right), double(d.attempts - d.right), tip});
        dates.append(d.date);
        total += d.attempts;
        right += d.right;
        activeDays += d.attempts > 0 ? 1 : 0;
    }
    const RecordSummary::Day today = s.days.isEmpty() ? RecordSummary::Day{} : s.days.last();
    QByteArray out = "<section id=\"" + idPrefix + "practice\"><h2>每天拼的字</h2>";
    out += BarChart(idPrefix + "practice-chart", bars, dates, "#40a040", "#f08030", "个", 1);
    out += "<p class=\"legend\"><span class=\"key ok\">■</span>拼对 <span class=\"key no\">■</span>笔顺错了</p>";
    out += "<p>今天 <b class=\"today-count\">" + N(today.attempts) + "</b> 个字，拼对 <b>" + N(today.right)
        + "</b> 个</p>";
    out += "<p>" + N(s.days.size()) + "天里练了 <b class=\"active-days\">" + N(activeDays)
        + "</b> 天，拼了 <b class=\"total-count\">" + N(total) + "</b> 个字，拼对 <b class=\"total-right\">"
        + N(right) + "</b> 个</p>";
    return out + "</section>";
}

QByteArray TimeSection(const RecordSummary& s, const QByteArray& idPrefix)
{
    QList<Bar> bars;
    QList<QDate> dates;
    double total = 0;
    for (const RecordSummary::Day& d : s.days) {
        bars.append({d.seconds, 0, MonthDay(d.date) + "：" + Duration(d.seconds)});
        dates.append(d.date);
        total += d.seconds;
    }
    const double today = s.days.isEmpty() ? 0 : s.days.last().seconds;
    QByteArray out = "<section id=\"" + idPrefix + "time\"><h2>每天用的时间</h2>";
    out += BarChart(idPrefix + "time-chart", bars, dates, "#1f4fa8", "#1f4fa8", "分", 60);
    out += "<p>今天 <b class=\"today-time\">" + Duration(today) + "</b>，" + N(s.days.size())
        + "天共 <b class=\"total-time\">" + Duration(total) + "</b></p>";
    out += "<p class=\"note\">从换上一个字到拼好它的时间。</p>";
    return out + "</section>";
}

QByteArray ShareBar(int part, int whole)
{
    const double f = whole > 0 ? double(part) / whole : 0;
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"share\" viewBox=\"0 0 100 6\" "
           "preserveAspectRatio=\"none\"><rect width=\"100\" height=\"6\" rx=\"3\" fill=\"#f3ead0\"/>"
           "<rect width=\"" + Num(100 * f) + "\" height=\"6\" rx=\"3\" fill=\"#40a040\"/></svg>";
}

QByteArray BooksSection(const RecordSummary& s, const QByteArray& idPrefix)
{
    QByteArray out = "<section id=\"" + idPrefix + "books\"><h2>课本</h2>";
    if (s.books.isEmpty())
        out += "<p class=\"note\">还没有拼过课本里的字。</p>";
    for (const RecordSummary::Book& b : s.books) {
        const int percent = b.characters > 0 ? int(std::lround(100.0 * b.rightFirstTime / b.characters)) : 0;
        out += "<div class=\"book\"><p class=\"title\">" + EscGbk(b.title) + "</p>";
        out += "<p>学到第 <b class=\"reached\">" + N(b.lessonsReached) + "</b> 课（练过 " + N(b.lessonsPractised)
            + " 课）</p>";
        out += "<p>第一次就拼对：<b class=\"first\">" + N(b.rightFirstTime) + "/" + N(b.characters)
            + "</b> 个字（<b class=\"percent\">" + N(percent) + "%</b>）</p>";
        out += ShareBar(b.rightFirstTime, b.characters) + "</div>";
    }
    return out + "</section>";
}

QByteArray HardSection(const RecordSummary& s, const RecordReport::StrokeOrderLookup& strokeOrder,
                       const QByteArray& idPrefix)
{
    QByteArray out = "<section id=\"" + idPrefix + "hard\"><h2>最常拼错的字</h2>";
    if (s.hardest.isEmpty())
        out += "<p class=\"note\">还没有拼错过的字。</p>";
    for (const RecordSummary::Hard& h : s.hardest) {
        out += "<div class=\"hard\"><p><span class=\"hz\">" + EscGbk(h.hanzi) + "</span> 错了 <b class=\"wrong-count\">"
            + N(h.wrong) + "</b> 次（共拼 " + N(h.attempts) + " 次）</p>";
        QList<int> marked;
        // Pieces put down out of order, and strokes written wrong, each under its own words.
        for (const auto& [positions, label] : {std::pair{&h.positions, QByteArrayLiteral("放错的笔：")},
                                               std::pair{&h.written, QByteArrayLiteral("写错的笔：")}}) {
            QByteArrayList items;
            for (const RecordSummary::Position& p : *positions) {
                if (!marked.contains(p.position))
                    marked.append(p.position);
                // The separator stays inside the item: lines break between whole items only.
                items.append("<span class=\"pos\">第" + N(p.position) + "笔"
                             + (p.count > 1 ? "×" + N(p.count) : QByteArray()) + "</span>");
            }
            if (!items.isEmpty())
                out += "<p class=\"positions\">" + label + items.join("、") + "</p>";
        }
        const QByteArray order = strokeOrder ? strokeOrder(h.hanzi) : QByteArray();
        const QList<QByteArray> steps = StrokeChart::Steps(h.hanzi, order, kStepSize, marked);
        if (!steps.isEmpty()) {
            out += "<div class=\"steps\">";
            for (const QByteArray& svg : steps)
                out += svg;
            out += "</div>";
        } else {
            out += "<p class=\"note\">这个字没有笔顺图。</p>";
        }
        out += "</div>";
    }
    return out + "</section>";
}

// The period, the sections; element ids begin with idPrefix, so that several children's
// sections can stand on one page.
QByteArray Body(const RecordSummary& summary, const RecordReport::StrokeOrderLookup& strokeOrder,
                const QByteArray& idPrefix)
{
    QByteArray body;
    if (!summary.days.isEmpty())
        body += "<p class=\"note period\">最近" + N(summary.days.size()) + "天：" + MonthDay(summary.days.first().date)
            + "—" + MonthDay(summary.days.last().date) + "</p>";
    if (summary.attempts == 0)
        body += "<p class=\"note period empty\">还没有学习记录。拼好一个字，这里就记下来。</p>";
    body += DaysSection(summary, idPrefix);
    body += BooksSection(summary, idPrefix);
    body += HardSection(summary, strokeOrder, idPrefix);
    body += TimeSection(summary, idPrefix);
    return body;
}

// wide: children side by side, as wide as the window.
QByteArray Wrap(const QByteArray& body, bool wide = false)
{
    return QByteArray("<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"zh-CN\"><head>"
                      "<meta charset=\"utf-8\"/>"
                      "<meta http-equiv=\"Content-Security-Policy\" content=\"")
        + SitePages::kContentSecurityPolicy
        + "\"/><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>"
          "<title>学习记录</title><style>"
          "html{overflow-x:hidden}"
          "body{font-family:\"楷体_GB2312\",\"AR PL UKai CN\",serif;background:#fff8dc;color:#333;"
          "font-size:16px;line-height:1.35;margin:0 auto;padding:6px 8px 16px;max-width:760px}"
          "h1{font-size:24px;color:#d2381e;margin:2px 0;font-weight:normal;text-align:center}"
          "h2{font-size:19px;color:#1f4fa8;margin:14px 0 4px;font-weight:normal;"
          "border-bottom:2px solid #e0c080}"
          "p{margin:3px 0}"
          "b{color:#d2381e;font-weight:normal}"
          ".note{font-size:14px;color:#6b4a2b}"
          ".period{text-align:center}"
          "svg.chart{display:block;width:100%;max-width:560px;height:auto;margin:4px auto}"
          "svg.share{display:block;width:100%;height:8px;margin:3px 0}"
          ".legend{font-size:14px}.key.ok{color:#40a040}.key.no{color:#f08030}"
          ".book,.hard{margin:6px 0;padding:4px 6px;background:#fff;border:1px solid #e0c080;"
          "border-radius:8px}"
          ".book .title{font-size:19px;color:#1f4fa8}"
          ".hz{font-size:40px;line-height:1.1;color:#1f4fa8;vertical-align:middle}"
          ".pos{white-space:nowrap}"
          ".steps{display:flex;flex-wrap:wrap;gap:3px;margin:4px 0}"
          ".step{display:block}"
          "@media (min-width:560px){body{font-size:20px}h1{font-size:32px}h2{font-size:24px}"
          ".note,.legend{font-size:17px}.hz{font-size:56px}svg.step{width:48px;height:48px}}"
          ".child-name{font-size:24px;color:#d2381e;text-align:center;margin:8px 0 0}"
          ".children{display:flex;flex-wrap:wrap;gap:12px;align-items:flex-start}"
          ".children .child{flex:1 1 0;min-width:300px}"
          "body.wide{max-width:none}"
          "</style></head><body"
        + QByteArray(wide ? " class=\"wide\">" : ">")
        + body + "</body></html>\n";
}

} // namespace

namespace RecordReport {

QByteArray Page(const RecordSummary& summary, const StrokeOrderLookup& strokeOrder)
{
    return Wrap("<h1>学习记录</h1>" + Body(summary, strokeOrder, {}));
}

QByteArray ChildrenPage(const QList<Child>& children, const StrokeOrderLookup& strokeOrder)
{
    QByteArray body = "<h1>学习记录</h1>";
    if (children.size() > 1)
        body += "<div class=\"children\">";
    for (int i = 0; i < children.size(); ++i) {
        const Child& c = children[i];
        body += "<div class=\"child\"><p class=\"child-name\">" + Esc(c.name) + "</p>";
        body += Body(c.summary, strokeOrder, children.size() > 1 ? "c" + N(i + 1) + "-" : QByteArray());
        body += "</div>";
    }
    if (children.size() > 1)
        body += "</div>";
    return Wrap(body, children.size() > 1);
}

QByteArray Page(const QList<LearningRecord::Attempt>& rows, const QDate& today, const StrokeOrderLookup& strokeOrder)
{
    return Page(RecordSummary::Of(rows, today), strokeOrder);
}

int WriteFile(const QString& file, const QString& recordFolder, const QString& programFolder,
              const QByteArray& dbPassword, const QDate& today)
{
    return WriteFile(file, QList<ChildFolder>{{QString(), recordFolder}}, programFolder, dbPassword, today);
}

int WriteFile(const QString& file, const QList<ChildFolder>& children, const QString& programFolder,
              const QByteArray& dbPassword, const QDate& today)
{
    const QByteArray database = Gbk::FromUnicode(QDir(programFolder).filePath(QStringLiteral("hz.mdb")));
    StrokeOrderDb orders;
    const StrokeOrderLookup strokeOrder = [&](const QByteArray& hanzi) {
        const StrokeOrderDb::Result r = orders.Read(database, dbPassword, hanzi);
        return r.status == StrokeOrderDb::Result::Found ? r.order : QByteArray();
    };
    // Reading only: the report creates no record where there is none and sets none aside.
    const auto attemptsIn = [](const QString& folder) {
        LearningRecord::Options reading;
        reading.readOnly = true;
        return LearningRecord(folder, {}, reading).Attempts();
    };
    QByteArray html;
    if (children.size() == 1 && children.first().name.isEmpty()) {
        html = Page(attemptsIn(children.first().recordFolder), today, strokeOrder);
    } else {
        QList<Child> summaries;
        for (const ChildFolder& c : children)
            summaries.append({c.name, RecordSummary::Of(attemptsIn(c.recordFolder), today)});
        html = ChildrenPage(summaries, strokeOrder);
    }
    // Whole or not at all: a full disk leaves the previous report. The file is the user's
    // choice: a link they name leads to the file it names, which is replaced.
    const QFileInfo info(file);
    const QString target = info.isSymLink() && info.isFile() ? info.canonicalFilePath() : file;
    const FileError e = AtomicFile::Write(target, html);
    if (!e.IsOk()) {
        const QString why = e.kind == FileError::Kind::NotRegular ? QStringLiteral("it is not a regular file")
            : e.kind == FileError::Kind::Missing                  ? QStringLiteral("its folder does not exist")
                                                                  : QString::fromLocal8Bit(std::strerror(e.code));
        std::fprintf(stderr, "mirelo: the report cannot be written to %s: %s\n",
                     QFile::encodeName(file).constData(), why.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

} // namespace RecordReport
