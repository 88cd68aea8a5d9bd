#pragma once
// The main window: covers the screen, makes the controls, runs the start-up and the exit,
// and wires its parts: BoardView (the pieces, the board and the engine's front end),
// LessonStrip (the textbook and the character buttons), MediaDirector (music, sounds,
// voice), WebPanelController (the web panel) and SettingsStore (the files kept for the
// user). The rules live in the UI-free units of the other folders.
//
// The implementation is split by concern into MainWindow*.cpp files of this folder:
//   MainWindow.cpp          construction, wiring, start-up, message filter, timers, exit
//   MainWindowGlyph.cpp     the character load
//   MainWindowPlay.cpp      the switches, the character change, what the play asks of the window
//   MainWindowScreen.cpp    layout, check boxes, painting, theme bitmap, the query API
//   MainWindowCharData.cpp  stroke-order database, pinyin
//   MainWindowLessons.cpp   lessons, textbook choice, progress, settings, start help
//   MainWindowMedia.cpp     the feedback sounds' readiness, theme and music menus
//   MainWindowWeb.cpp       what the web panel shows, result report, help page, closing credits
//   MainWindowWriting.cpp   writing mode's switch and preferences
//   MainWindowChild.cpp     the child playing, the change of child, the lock on the
//                           teaching switches
#include "AppPaths.h"
#include "BoardView.h"
#include "CharacterSources.h"
#include "FlatButton.h"
#include "ControlTable.h"
#include "DesignSpace.h"
#include "DisplayModes.h"
#include "Engine.h"
#include "FeedbackLayer.h"
#include "Frontend.h"
#include "InstallConfig.h"
#include "QtScheduler.h"
#include "LearningRecord.h"
#include "LessonStrip.h"
#include "MediaDirector.h"
#include "SettingsStore.h"
#include "TextbookChooser.h"
#include "WebPanelController.h"
#include "Services.h"

#include <QByteArray>
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QPixmap>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class AnimatedCursor;
class QDir;
class QLabel;
class QPainter;

class MainWindow : public QDialog {
    Q_OBJECT
public:
    // The installation settings default to "mirelo.conf" of the current directory, the
    // program directory. A service left null is replaced by the real one (the display
    // alone may stay null: the display mode is then never switched); so is a source of
    // character data.
    explicit MainWindow(const Services& services,
                      const InstallConfig& config = InstallConfig::FromCurrentDirectory(),
                      const CharacterSources& sources = {}, QWidget* parent = nullptr);
    ~MainWindow() override;
    // Says the character in play again, in its lesson's reading (the speaker button, a click
    // on the pinyin or the sample).
    void SpeakAgain();

    // ---- Start-up, message filter, timers, exit (MainWindow.cpp) -------------------------
    void createControls();
    // The start-up (once): false when it could not go on and the exit has run.
    bool setUp();
    bool filterInput(QObject* target, QEvent* event);
    void timerTick(int id);
    void updateCursor();
    void keyTyped(int ch);
    void OnMinimize();
    void OnExit();
    void startProgramTimer(int id, int periodMs);
    void stopProgramTimer(int id);
    bool isProgramTimerRunning(int id) const;
    // A control of the dialog template by its id (null when there is none).
    QWidget* Control(int id) const;
    QCheckBox* CheckBox(int id) const;
    // True once the exit sequence has run.
    bool HasExited() const { return m_bExited; }
    // The process's exit code: 0, or 1 when start-up could not go on.
    int ExitCode() const { return m_nExitCode; }
    // A termination signal: the display mode first, then every dialog and message box
    // open over the window is closed, then the exit runs without the credits. Works at any
    // point, in a nested loop too.
    void EndBySignal();
    // The play of the current character.
    const Play::Engine& Engine() const { return m_engine; }
    // The music, the feedback sounds and the voice.
    MediaDirector& media() { return m_media; }
    const MediaDirector& media() const { return m_media; }
    // The sample, the tray, the board, the pieces and the ink.
    BoardView& board() { return m_board; }
    const BoardView& board() const { return m_board; }
    // The textbook, the lesson and its character buttons.
    LessonStrip& lessons() { return m_lessons; }
    const LessonStrip& lessons() const { return m_lessons; }
    // The web panel and what it is sent.
    WebPanelController& web() { return m_web; }
    const WebPanelController& web() const { return m_web; }
    // The settings, progress and preferences files, and where they lie.
    SettingsStore& settings() { return m_settings; }
    const SettingsStore& settings() const { return m_settings; }
    // The frame, stars, pulse, retry button, cue and speaker over the play.
    const FeedbackLayer& feedback() const { return m_feedback; }

    // The hint timer's id and period.
    static constexpr int kHintTimerId = 1;
    static constexpr int kHintPeriodMs = 100;
    // The longest the start help waits for the web panel's first page.
    static constexpr int kStartHelpLatestMs = 2000;

    // ---- Glyph outlines, character load, contour drawing (MainWindowGlyph.cpp) ------------
    int LoadCharacter(const char* text);

    // ---- Carrying, check, hints, demonstration, character change (MainWindowPlay.cpp) ----
    void OnCheckEachStrokeToggle();
    void OnHintToggle();
    void OnHintTimer();
    void OnDemonstrate();
    void OnDemoFirstToggle();
    int OnGoToCharacter(const char* text);
    void ChangeCharacter(const char* text);

    // ---- Writing mode (MainWindowWriting.cpp) ---------------------------------------------
    void OnWritingToggle();

    // ---- The child, the change of child, the switch lock (MainWindowChild.cpp) -------------
    // Before start-up: the child who plays, shown by name and picture; canChange puts the
    // button that goes back to the choice of child beside the title.
    void SetChild(const QString& name, int picture, bool canChange);
    // The change button: saves as the exit does, without the credits, and ends the run so
    // that the application can start the next child.
    void OnChangeChild();
    bool ChangeChildRequested() const { return m_bChangeChild; }
    // The lock: the check boxes, "换背景", "换音乐" and "选课本" ignore clicks and keys.
    void SetSwitchesLocked(bool locked);
    bool SwitchesLocked() const { return m_bSwitchesLocked; }
    static bool IsTeachingSwitch(int controlId);
    // The adults' menu behind a press of kAdultPressMs on the title.
    void OpenAdultMenu(const QPoint& globalPos);
    // Where the title is drawn; a long press there opens the adults' menu.
    QRect TitleArea() const;
    static constexpr int kAdultPressMs = 2000;
    static constexpr int kLockCommand = 33001;
    QWidget* ChangeChildButton() const;
    QLabel* ChildNameLabel() const { return m_pChildName; }
    QLabel* PadlockLabel() const { return m_pPadlock; }

    // ---- Layout, check boxes, painting (MainWindowScreen.cpp) -----------------------------
    void LayoutControls(int32_t W, int32_t H);
    void OnToggleSample();
    void OnToggleGrid();
    void OnToggleUnderlay();
    void OnTogglePinyin();
    void RefreshButtonBackgrounds();
    // The check boxes' text and box at the design's scale.
    void ScaleCheckBoxes();
    bool paintBackground(QPainter& dc);
    // Paints the window's own parts that reach into `dirty` (without it: the painter's clip,
    // or all of the window).
    void paintScene(QPainter& dc);
    void paintScene(QPainter& dc, const QRegion& dirty);
    // 0 when the title was drawn, -1 otherwise.
    int DrawBookTitle(QPainter& dc);
    // The strip's textbook lesson, above it ("课文5 影子 1/2"); nothing without one.
    void DrawLessonTitle(QPainter& dc);
    // Fills m_bmpBackground from a BMP file (a GBK path); false leaves it without a bitmap.
    bool LoadThemeBitmap(const QByteArray& path);
    // The same in two halves: the decoding, which any thread may run, and the filling.
    static QImage ReadThemeBitmap(const QByteArray& path);
    bool SetThemeBitmap(const QImage& image);

    // ---- Stroke-order database, pinyin (MainWindowCharData.cpp) ---------------------------
    // The stroke order's row, cut to the character's strokes.
    void ReadStrokeOrder(uint32_t strokeCount);
    // The reading and tone of text (a GBK character): the strip lesson's when it teaches
    // text, the dictionary's otherwise; 0 when there is no dictionary.
    int LookUpPinyin(const QByteArray& text, QByteArray* pinyin, QByteArray* tone);
    void DrawPinyinBlock(QPainter& dc, uint32_t strokeCount);

    // ---- Textbooks, lessons, progress, settings, start help (MainWindowLessons.cpp) -------
    void OnPrevLesson();
    void OnNextLesson();
    void OnChooseBook();
    // 1 and the strip's lesson set when the progress file holds bookPath, else -1.
    int ReadProgress(const QByteArray& bookPath);
    // Stores the lesson of a textbook; one that could not be stored is said on standard
    // error (the child goes on playing).
    ProgressFile::WriteResult WriteProgress(const QByteArray& bookPath, int32_t lesson);
    void WriteProgress() { WriteProgress(m_lessons.bookPath(), m_lessons.lessonIndex()); }
    void ApplySettings(bool fromFile);
    // 0, or -1 when the settings file could not be written (nothing is saved then).
    int WriteSettings();
    void ShowStartHelp();
    // ShowStartHelp once the web panel's first page is up (see kStartHelpLatestMs).
    void ShowStartHelpAfterPanel();

    // ---- Music, sounds, speech, theme and music menus (MainWindowMedia.cpp) ---------------
    // Gets the right and error sounds ready to start at once.
    void PrepareEffects();
    void OnChangeTheme();
    void OnChangeMusic();
    void OnThemeItem(int commandId);
    void OnThemeOther();
    void ApplyTheme();
    void OnMusicItem(int commandId);
    void OnMusicOther();
    void OnMusicToggle();
    // A command of menu 141: a theme or music item, or one of the two "其他".
    void OnMenuCommand(int commandId);

    // ---- Web panel, result report, help page, credits (MainWindowWeb.cpp) -----------------
    void CreateWebPanel();
    // The panel's place in the web area and its page's zoom, at the design's scale.
    QRect WebPanelRect() const;
    void ScaleWebPanel();
    // After start-up the window follows a change of its size: the layout is made again for
    // the new size and the current character is cut anew at its sizes there.
    void FollowWindowSize();
    void DestroyWebPanel();
    void ReportResult(const QByteArray& result, const QByteArray& wrongList);
    void OnHelpButton();
    void ShowCredits();

    // ---- What the window shows, as queries (the setters plant a state for tests) ----------
    // The character in play (GBK, up to 3 bytes), its pinyin and tone, its stroke order.
    QByteArray Character() const;
    void SetCharacter(const QByteArray& gbk);
    QByteArray Pinyin() const;
    QByteArray Tone() const;
    void SetPinyin(const QByteArray& pinyin, const QByteArray& tone);
    const QByteArray& StrokeOrder() const { return m_strStrokeOrder; }
    void SetStrokeOrder(const QByteArray& order) { m_strStrokeOrder = order; }
    // The display switches' flags (0 off, 1 on; sample, grid, underlay, pinyin).
    int32_t DisplayFlag(SwitchId id) const;
    void SetDisplayFlag(SwitchId id, int32_t flag);
    // The areas of the window that no part owns.
    const QRect& LabelArea() const { return m_rcLabel; }
    const QRect& PinyinArea() const { return m_rcPinyin; }
    void SetPinyinArea(const QRect& area) { m_rcPinyin = area; }
    const QRect& PanelArea() const { return m_rcPanel; }
    const QRect& WebArea() const { return m_rcWeb; }
    // The design as this window shows it.
    const DesignSpace& Design() const { return m_design; }
    // The theme bitmap's file (GBK) and the bitmap.
    const QByteArray& ThemePath() const { return m_strThemePath; }
    void SetThemePath(const QByteArray& path) { m_strThemePath = path; }
    const QPixmap& ThemeBitmap() const { return m_bmpBackground; }
    // Ready from start-up to the exit: only then do the character buttons paint.
    bool IsReady() const { return m_bReady == 1; }
    void SetReady(bool ready) { m_bReady = ready ? 1 : 0; }
    // The start-up's progress lookup: 1 found, -1 not (0 before start-up).
    int32_t SavedProgress() const { return m_nSavedIndex; }
    void SetSavedProgress(int32_t found) { m_nSavedIndex = found; }
    // An owner-drawn push button by its control id (null for any other id).
    FlatButton* Button(int id) const { return qobject_cast<FlatButton*>(Control(id)); }
    // The program's cursors (null where its file could not be read), and the window's now.
    enum class CursorKind { Normal, Move, OnPiece };
    AnimatedCursor* Cursor(CursorKind kind) const;
    AnimatedCursor* CurrentCursor() const { return m_hCurCurrent; }
    // Lets a cursor go, as if its file could not be read (the pieces then show the hand).
    void ForgetCursor(CursorKind kind);
    // Whether the exit shows the closing credits.
    void SetSkipCredits(bool skip) { m_services.skipCredits = skip; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

public:
    void reject() override; // the dialog's own Escape handling: never closes the window
    void done(int result) override;

private:
    // ---- State -----------------------------------------------------------------------------
    QByteArray m_strStrokeOrder;
    int32_t m_bShowUnderlay = 0;
    int32_t m_bShowGrid = 0;
    int32_t m_bShowSample = 0;
    QByteArray m_hanzi; // the character shown, GBK (at most 3 bytes)
    QRect m_rcPinyin;
    QRect m_rcLabel;
    QRect m_rcPanel;
    QRect m_rcWeb;
    QPixmap m_bmpBackground;
    FlatButton m_btnMusic;
    FlatButton m_btnTheme;
    QByteArray m_strThemePath;
    // Its reading (GBK) and tone ("1" to "4", "0"), each shorter than the dictionary's field
    // of this many bytes (the room in the pinyin block).
    static constexpr int kPinyinBytes = 20;
    static constexpr int kToneBytes = 10;
    QByteArray m_pinyin;
    QByteArray m_tone;
    FlatButton m_btnPrev;
    FlatButton m_btnNext;
    FlatButton m_btnExit;
    FlatButton m_btnDemo;
    FlatButton m_btnChooseBook;
    FlatButton m_btnHelp;
    int32_t m_bReady = 0;
    DisplayMode m_dmSaved;
    AnimatedCursor* m_hCurNormal = nullptr;
    AnimatedCursor* m_hCurMove = nullptr;
    AnimatedCursor* m_hCurOn = nullptr;
    AnimatedCursor* m_hCurCurrent = nullptr;
    QIcon m_hIcon;
    FlatButton m_btnMinimize;
    FlatButton m_btnClose;
    int32_t m_nSavedIndex = 0;
    int32_t m_bShowPinyin = 0;

    // ---- Beyond the data model ----------------------------------------------------------
    // The 1024 x 768 design on this window: every place and fixed size goes through it.
    DesignSpace m_design;
    // The theme as it covers the window (made from m_bmpBackground for the window's size).
    QPixmap m_themeCover;
    qint64 m_themeCoverOf = 0;
    Services m_services;
    InstallConfig m_config;
    CharacterSources m_sources;
    // Whether the display mode was switched at start-up (restored at exit only then).
    bool m_bDisplaySwitched = false;

    // ---- Review book (MainWindowLessons.cpp) ----------------------------------------------
    // The clock's day, for the review book and the report.
    QDate Today() const;
    // The record's file checked on a worker thread a while after start-up; a damaged one is
    // set aside for a fresh one.
    void CheckRecordLater();
    static constexpr int kRecordCheckDelayMs = 30000;
    // Rewrites the review book from the record, unless it is shownBook (lessons on the
    // buttons stay as they are); returns its path and title for the chooser.
    TextbookChooser::ListedBook UpdateReviewBook(const QByteArray& shownBook);

    // ---- Web panel helpers (MainWindowWeb.cpp) ---------------------------------------------
    // The program's own help page in the program directory.
    QString HelpPageFile() const;
    // The program directory (the current one when none is set).
    QDir ProgramDir() const;

    // ---- What the play asks of the rest of the window (MainWindowPlay.cpp) --------------
    void PlaySound(Play::Sound sound);
    void SetCarrying(bool carrying);
    void CheckDone(const Play::CheckResult& result);
    void SetHintTimer(bool running);
    void SwitchChanged(Play::Switch which, bool on);
    void SetMusicPlaying(bool playing);
    void CharacterReady();

    // The state of a switch, whether the window or the engine keeps it; setting it sets
    // its check box too.
    bool SwitchState(SwitchId id) const;
    void SetSwitchState(SwitchId id, bool on);
    // While a timed sequence runs, input to the play, the board and the buttons is dropped
    // (not queued); only the controls that end the program still work.
    bool IsDroppedWhileBusy(QObject* target, QEvent* event) const;
    // A click, a key, a touch or a pen put down: what a child does to a control.
    static bool IsPressOrKey(const QEvent* event);
    // A mouse event over the window that the board takes (picks, carries and drops).
    bool IsBoardPointer(QObject* target, QEvent* event);
    void FreeCharacter();
    // The board's requests reach the window, the media and the record.
    void WireBoard();
    bool Start();
    // Start-up cannot go on: one message, then the exit, with a failing exit code.
    void FailStart(const QByteArray& message);
    void RestoreDisplayMode();
    // A message of the program's own; while a signal ends the program, standard error only.
    void Tell(const QByteArray& text);
    // Tells a state file's problem, when there is one to tell.
    void TellState(const QString& text);

    // ---- What the child is shown beyond the play (MainWindowFeedback.cpp) -----------------
    void WireFeedback();
    // Start-up: the adult's play options of mirelo.ini, the layer over the play in place.
    void SetUpFeedback();
    // Whether a click at p (no piece carried) asks for the character to be said again: on
    // the pinyin block or the sample.
    bool AsksToHearIt(const QPoint& p) const;

    // ---- Writing mode (MainWindowWriting.cpp) ---------------------------------------------
    // Start-up: the ink board over the board, the centre lines, the mode as last left.
    void SetUpWriting();
    // The board, its ink and the switches that writing mode makes moot follow the mode.
    void ShowWritingMode(bool on);
    // The two switches writing makes moot rest while it is on.
    void EnableAssemblyBoxes(bool enabled);

    // ---- The child and the lock (MainWindowChild.cpp) -------------------------------------
    // The name, picture, change button and padlock where the layout puts them.
    void PlaceChildControls();
    // A click or key meant for a locked teaching switch.
    bool IsDroppedByLock(QObject* target, QEvent* event) const;
    QString m_childName;
    int m_nChildPicture = 0;
    bool m_bCanChangeChild = false;
    bool m_bChangeChild = false;
    bool m_bSwitchesLocked = false;
    QLabel* m_pChildPicture = nullptr;
    QLabel* m_pChildName = nullptr;
    QLabel* m_pPadlock = nullptr;
    FlatButton* m_pChangeChild = nullptr;
    // The press on the title: its time stamp, while it lasts.
    qint64 m_nTitlePressAt = -1;

    // Services the caller left null.
    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<MessageBoxes> m_ownMessages;
    std::unique_ptr<Dialogs> m_ownDialogs;
    std::unique_ptr<UrlOpener> m_ownBrowser;
    std::unique_ptr<Scheduler> m_ownScheduler;
    std::unique_ptr<Scheduler> m_ownEffects;

    // The check boxes and push buttons of the dialog template, by id, with their sizes in
    // the design and the check boxes' font there.
    std::map<int, QWidget*> m_controls;
    std::map<int, QSize> m_designSizes;
    QFont m_checkBoxFont;
    std::map<int, int> m_timers; // program timer id -> Qt timer id
    MediaDirector m_media;
    SettingsStore m_settings;
    BoardView m_board;
    LessonStrip m_lessons;
    WebPanelController m_web;
    Play::Engine m_engine;
    FeedbackLayer m_feedback;
    bool m_bExited = false;
    bool m_bInitialised = false;
    bool m_bStarting = false;        // inside the start-up
    bool m_bSettingsApplied = false; // only then are the settings written back at exit
    bool m_bEndingBySignal = false;
    int m_nExitCode = 0;
};
