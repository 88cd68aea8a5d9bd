#include "MainWindow.h"

#include "CreditsScreen.h"
#include "WebPanel.h"
#include "ExampleWords.h"
#include "Gbk.h"
#include "LearningRecord.h"
#include "StrokeOrderDb.h"

#include <QDir>

#include <cstring>

namespace {
constexpr const char* kHelpFileName = "help.html";
} // namespace

QDir MainWindow::ProgramDir() const
{
    const QByteArray& appDir = m_settings.programDir();
    return appDir.isEmpty() ? QDir::current() : QDir(QString::fromUtf8(Gbk::ToLocalPath(appDir)));
}

QString MainWindow::HelpPageFile() const
{
    return ProgramDir().absoluteFilePath(QString::fromLatin1(kHelpFileName));
}

void MainWindow::CreateWebPanel()
{
    BuiltInSite::Data data;
    if (m_web.usesBuiltInSite()) {
        data.character = [this](const QByteArray& hanzi) {
            CharacterFacts f;
            if (hanzi == m_hanzi) {
                f.pinyin = m_pinyin;
                f.tone = m_tone;
                f.strokeCount = static_cast<int>(m_board.strokeCount());
                f.strokeOrder = m_strStrokeOrder;
            } else if (!hanzi.isEmpty()) {
                // Not the loaded character: the dictionary still knows its reading.
                LookUpPinyin(hanzi, &f.pinyin, &f.tone);
            }
            // Words that say the character as the page does, those of characters the child has
            // met in the textbook first.
            f.words = ExampleWords::Shared(ProgramDir().absoluteFilePath(QStringLiteral("words.txt")))
                          .For(Gbk::ToUnicode(hanzi),
                               ExampleWords::MetInBook(QString::fromUtf8(Gbk::ToLocalPath(m_lessons.bookPath())),
                                                       m_lessons.shownLesson()),
                               ExampleWords::kShown, Gbk::ToUnicode(f.pinyin));
            return f;
        };
        data.helpFile = HelpPageFile();
        // These two run on a worker thread: copies, and the record through its own connection.
        data.learningRecord = [folder = QString::fromUtf8(Gbk::ToLocalPath(m_settings.stateFolder()))] {
            return LearningRecord::ReadAttempts(folder);
        };
        data.today = [this] { return Today(); };
        data.strokeOrder = [orders = m_sources.strokeOrders, db = m_settings.programDir() + "/hz.mdb",
                            password = m_config.dbPassword](const QByteArray& hanzi) {
            return orders->Read(db, password, hanzi).order;
        };
    }
    WebPanelController::CharacterSource source;
    source.character = [this] { return m_hanzi; };
    source.hasStrokeOrder = [this] { return !m_strStrokeOrder.isEmpty(); };
    m_web.create(WebPanelRect(), std::move(data), std::move(source));
    ScaleWebPanel();
}

QRect MainWindow::WebPanelRect() const
{
    const int margin = m_design.length(4);
    return m_rcWeb.adjusted(0, 0, -margin, -margin);
}

void MainWindow::ScaleWebPanel()
{
    // The page at the design's scale, in the web area of this window.
    if (WebPanel* panel = m_web.panel()) {
        m_web.setPanelRect(WebPanelRect());
        if (m_design.scale() != 1.0 || panel->zoomFactor() != 1.0)
            panel->setZoomFactor(m_design.scale());
    }
}

void MainWindow::DestroyWebPanel()
{
    m_web.destroy();
}

void MainWindow::ReportResult(const QByteArray& result, const QByteArray& wrongList)
{
    QList<QByteArray> buttons;
    for (int i = 0; i < m_lessons.buttonCount(); ++i)
        buttons.append(m_lessons.character(i));
    m_web.reportResult(m_hanzi, result,
                       wrongList, static_cast<int>(m_board.strokeCount()), buttons);
}

void MainWindow::OnHelpButton()
{
    if (m_services.browser)
        m_web.openHelp(*m_services.browser, HelpPageFile());
}

void MainWindow::ShowCredits()
{
    CreditsScreen credits(m_services.scheduler);
    credits.setUp();
    if (m_design.window() != QSize(DesignSpace::kWidth, DesignSpace::kHeight))
        credits.showScaled(geometry(), m_design.origin(), m_design.scale());
    m_services.dialogs->Run(credits);
}
