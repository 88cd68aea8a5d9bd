#include "SiteContent.h"

#include "ResultQuery.h"
#include "StrokeChart.h"
#include "WebAddress.h"

namespace {
constexpr int kChartSize = 40;  // one step picture, pixels
constexpr int kResultChartSize = 30; // smaller on the result page, which says more
constexpr const char* kStart = "/soft.asp";
constexpr const char* kCharacter = "/hanzi.asp";
constexpr const char* kResult = "/vorla.asp";
}

bool SiteContent::Serves(const QString& path)
{
    return path == QLatin1String(kStart) || path == QLatin1String(kCharacter) || path == QLatin1String(kResult);
}

CharacterFacts SiteContent::Facts(const QByteArray& hanzi) const
{
    CharacterFacts f = m_character ? m_character(hanzi) : CharacterFacts{};
    if (f.strokeCount <= 0)
        f.strokeCount = StrokeChart::StrokeCount(hanzi);
    return f;
}

QByteArray SiteContent::Page(const QString& path, const QByteArray& encodedQuery, const RunRecord& record) const
{
    const auto query = WebAddress::DecodeQuery(encodedQuery);
    if (path == QLatin1String(kStart))
        return SitePages::Start(record.Completed());
    if (path == QLatin1String(kCharacter)) {
        const QByteArray z = WebAddress::QueryValue(query, "z");
        const CharacterFacts f = Facts(z);
        return SitePages::Character(z, f, StrokeChart::Steps(z, f.strokeOrder, kChartSize),
                                    StrokeChart::Whole(z, 2 * kChartSize));
    }
    if (path == QLatin1String(kResult)) {
        const ResultQuery r = ResultQuery::FromQuery(query);
        const QList<QByteArray> steps = r.rightOrder
            ? QList<QByteArray>{}
            : StrokeChart::Steps(r.hanzi, Facts(r.hanzi).strokeOrder, kResultChartSize, r.wrong);
        return SitePages::Result(r.hanzi, r.rightOrder, r.wrongList, r.strokeCount, r.lesson, record, steps);
    }
    return {};
}
