// The learning record at a million rows, with the real window: the window's start-up (its
// construction and start) with the review book "复习" stored, first with an empty record,
// then with ROWS rows (default 1,000,000); opening the book chooser with another book shown;
// and, side by side, the review's due list read from the review's table and counted from
// every row, the report's page (built on a worker thread), the file's quick check, and the
// one-time making of the review's table for a record written before it had one.
//   bench_record_scale [ROWS]
#include "TextbookChooser.h"
#include "MainWindow.h"
#include "Gbk.h"
#include "LearningRecord.h"
#include "RecordReport.h"
#include "ReviewSchedule.h"
#include "TestSupport.h"
#include "WebSetup.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRuns = 5;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F>
double Ms(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// The chooser picks the entry of that title (or is cancelled when there is none).
void ChooseOnOpen(FakeServices& fs, const QString& prefix)
{
    fs.dialogs.run = [prefix](QDialog& d) {
        auto& chooser = dynamic_cast<TextbookChooser&>(d);
        chooser.setUp();
        for (int i = 0; i < chooser.m_list->topLevelItemCount(); ++i)
            if (!prefix.isEmpty() && chooser.m_list->topLevelItem(i)->text(0).startsWith(prefix)) {
                chooser.m_list->topLevelItem(i)->setSelected(true);
                chooser.choose();
                return chooser.result();
            }
        chooser.cancel();
        return chooser.result();
    };
}

// Milliseconds from the window's construction to the end of its start.
double StartUp()
{
    FakeServices fs;
    std::unique_ptr<MainWindow> dlg;
    const double ms = Ms([&] {
        dlg = std::make_unique<MainWindow>(fs.services(), InstallConfig::Load(QStringLiteral("mirelo.conf")));
        dlg->setUp();
    });
    fs.dialogs.run = [](QDialog&) { return 1; };
    QCoreApplication::processEvents();
    dlg->OnExit();
    return ms;
}

double MedianStartUp()
{
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i)
        ms.push_back(StartUp());
    return Median(ms);
}

// Chooses the book whose title starts with prefix, in a window started for it.
void StoreBook(const QString& prefix)
{
    FakeServices fs;
    MainWindow dlg(fs.services(), InstallConfig::Load(QStringLiteral("mirelo.conf")));
    fs.dialogs.run = [](QDialog&) { return 1; };
    dlg.setUp();
    QCoreApplication::processEvents();
    ChooseOnOpen(fs, prefix);
    dlg.OnChooseBook();
    dlg.OnExit();
}

// Milliseconds to open the chooser (cancelled at once), median of kRuns, in one window.
double ChooserMs()
{
    FakeServices fs;
    MainWindow dlg(fs.services(), InstallConfig::Load(QStringLiteral("mirelo.conf")));
    fs.dialogs.run = [](QDialog&) { return 1; };
    dlg.setUp();
    QCoreApplication::processEvents();
    ChooseOnOpen(fs, QString());
    if (dlg.lessons().bookPath().endsWith(Gbk::FromUtf8("复习.txt")))
        std::fprintf(stderr, "the review book is shown: the chooser would not read what is due\n");
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i)
        ms.push_back(Ms([&] { dlg.OnChooseBook(); }));
    dlg.OnExit();
    return Median(ms);
}

// Adds rows to the record in one statement: 1,000 characters in turn, one in four wrong,
// a row a minute up to now.
bool Fill(const QString& folder, int rows)
{
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/record.db"));
    if (sqlite3_open(path.constData(), &db) != SQLITE_OK)
        return false;
    const QByteArray sql = "INSERT INTO attempts(time,textbook,lesson,hanzi,mode,result,wrong,demonstrated,hints,"
                           "stroke_by_stroke,refused_picks,seconds) "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<"
        + QByteArray::number(rows) + ") SELECT " + QByteArray::number(QDateTime::currentSecsSinceEpoch()) + "-("
        + QByteArray::number(rows)
        + "-i)*60,'/home/pupil/mirelo/book/基础篇.txt',i/500,char(19968+(i*7919)%1000),'assemble',"
          "CASE WHEN i%4=0 THEN 'no' ELSE 'ok' END,CASE WHEN i%4=0 THEN '1,' ELSE '' END,0,1,0,0,12.5 FROM n;"
          // As a record written before the review had its table.
          "DROP TABLE review;";
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    RegisterTestFonts();
    WebSetup::BeforeApplication();
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 1000000;
    ProgramDir dir;
    const QString folder = dir.path();

    StoreBook(QStringLiteral("复习"));
    const double emptyStart = MedianStartUp();
    StoreBook(QStringLiteral("基础篇"));
    const double emptyChooser = ChooserMs();

    const double fillMs = Ms([&] {
        if (!Fill(folder, rows))
            std::fprintf(stderr, "the rows could not be written\n");
    });
    const double migrateMs = Ms([&] { LearningRecord record(folder); });
    StoreBook(QStringLiteral("复习"));
    const double fullStart = MedianStartUp();
    StoreBook(QStringLiteral("基础篇"));
    const double fullChooser = ChooserMs();

    LearningRecord record(folder);
    const QDate today = QDate::currentDate();
    QList<ReviewSchedule::DueCharacter> due;
    const double dueMs = Ms([&] { due = record.Due(today); });
    QList<LearningRecord::Attempt> all;
    const double readMs = Ms([&] { all = LearningRecord::ReadAttempts(folder); });
    const double countMs = Ms([&] { (void)ReviewSchedule::DueOn(all, today); });
    const double reportMs = Ms([&] { (void)RecordReport::Page(all, today, {}); });
    const double checkMs = Ms([&] { (void)LearningRecord::QuickCheck(record.FilePath()); });

    std::printf("bench_record_scale: %d rows (written in %.0f ms)\n", int(all.size()), fillMs);
    std::printf("  window start-up with 复习 stored, median of %d: %.1f ms with no row, %.1f ms with %d rows: "
                "ratio %.3f (goal <= 1.05)\n", kRuns, emptyStart, fullStart, rows, fullStart / emptyStart);
    std::printf("  opening 选课本 with another book shown, median of %d: %.1f ms with no row, %.1f ms with %d rows "
                "(goal <= 50)\n", kRuns, emptyChooser, fullChooser, rows);
    std::printf("  the %d due characters: %.2f ms from the review's table, %.0f ms counted from every row "
                "(%.0f ms reading them + %.0f ms counting)\n",
                int(due.size()), dueMs, readMs + countMs, readMs, countMs);
    std::printf("  off the user-interface thread: the report's page %.0f ms (+ %.0f ms reading the rows), "
                "the quick check %.0f ms\n", reportMs, readMs, checkMs);
    std::printf("  once, for a record written before the review's table: opening it made the table in %.0f ms\n",
                migrateMs);
    return 0;
}
