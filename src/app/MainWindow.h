#pragma once
// The main window: covers the screen and owns the character, the controls, the media and
// the web panel of a run. It is the front end of the play engine (Play::Engine): it turns
// clicks, pointer moves and timer ticks into engine calls and carries out what the engine
// asks for on its widgets. The rules live in the UI-free units of the other folders.
//
// The implementation is split by concern into MainWindow*.cpp files of this folder:
//   MainWindow.cpp          construction, start-up, message filter, timers, exit
//   MainWindowGlyph.cpp     glyph outlines, character load, contour drawing
//   MainWindowPlay.cpp      carrying, the stroke-order check, hints, demonstration, change
//   MainWindowScreen.cpp    layout, check boxes, painting, theme bitmap
//   MainWindowCharData.cpp  stroke-order database, pinyin
//   MainWindowLessons.cpp   textbooks, lessons, progress, settings, start help
//   MainWindowMedia.cpp     music, feedback sounds, speech, theme and music menus
//   MainWindowWeb.cpp       web panel, result report, help page, closing credits
//   MainWindowWriting.cpp   writing mode: the ink board, centre lines, the mode's switch
//   MainWindowChild.cpp     the child playing, the change of child, the lock on the
//                           teaching switches
#include "AppPaths.h"
#include "StrokePiece.h"
#include "FlatButton.h"
#include "LessonButton.h"
#include "ContourList.h"
#include "ControlTable.h"
#include "DisplayModes.h"
#include "Engine.h"
#include "Frontend.h"
#include "InstallConfig.h"
#include "QtScheduler.h"
#include "LearningRecord.h"
#include "MediaDirector.h"
#include "SettingsStore.h"
#include "Services.h"
#include "WinTypes.h"

#include <QByteArray>
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QIcon>
#include <QPixmap>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class AnimatedCursor;
class WebPanel;
class InkBoard;
class QLabel;
class QPainter;
class StrokeMedians;

class MainWindow : public QDialog, private Play::Frontend {
    Q_OBJECT
public:
    // The installation settings default to "mirelo.conf" of the current directory, the
    // program directory. A service left null is replaced by the real one (the display
    // alone may stay null: the display mode is then never switched).
    explicit MainWindow(const Services& services,
                      const InstallConfig& config = InstallConfig::FromCurrentDirectory(),
                      QWidget* parent = nullptr);
    ~MainWindow() override;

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
    // The settings, progress and preferences files, and where they lie.
    SettingsStore& settings() { return m_settings; }
    const SettingsStore& settings() const { return m_settings; }

    // The hint timer's id and period.
    static constexpr int kHintTimerId = 1;
    static constexpr int kHintPeriodMs = 100;
    // The longest the start help waits for the web panel's first page.
    static constexpr int kStartHelpLatestMs = 2000;

    // ---- Glyph outlines, character load, contour drawing (MainWindowGlyph.cpp) ------------
    void ExtractGlyphOutline(const char* hanzi, int32_t size, GlyphContour* firstLink,
                             GlyphContour* firstHead);
    int LoadCharacter(const char* text);
    // Draws a contour with a painter: its outline with a pen, or its filled polygon.
    static void DrawContourOutline(QPainter& dc, GlyphContour* contour, Qt::PenStyle style,
                                   int width, COLORREF color);
    static void FillContour(QPainter& dc, GlyphContour* contour, COLORREF color);

    // ---- Carrying, check, hints, demonstration, character change (MainWindowPlay.cpp) ----
    // A piece reports a click: 1 when a carry started or ended, 0 when stroke-by-stroke
    // mode refused it, -1 for a number that names no piece.
    int OnPieceClicked(uint32_t number, uint32_t lParam);
    void pointerMoved(int x, int y);
    void pointerReleased(int x, int y);
    void OnCheckEachStrokeToggle();
    void OnHintToggle();
    void OnHintTimer();
    void OnDemonstrate();
    void OnDemoFirstToggle();
    int OnGoToCharacter(const char* text);
    void ChangeCharacter(const char* text);
    // Piece n (1-based), or null when no such piece exists.
    StrokePiece* Piece(uint32_t number) const;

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
    bool paintBackground(QPainter& dc);
    // Paints the window's own parts that reach into `dirty` (without it: the painter's clip,
    // or all of the window).
    void paintScene(QPainter& dc);
    void paintScene(QPainter& dc, const QRegion& dirty);
    void DrawSampleGlyph(QPainter& dc);
    void DrawPracticeGrid(QPainter& dc);
    void DrawUnderlayGlyph(QPainter& dc);
    // 0 when the title was drawn, -1 otherwise.
    int DrawBookTitle(QPainter& dc);
    // Fills m_bmpBackground from a BMP file (a GBK path); false leaves it without a bitmap.
    bool LoadThemeBitmap(const QByteArray& path);
    // The same in two halves: the decoding, which any thread may run, and the filling.
    static QImage ReadThemeBitmap(const QByteArray& path);
    bool SetThemeBitmap(const QImage& image);

    // ---- Stroke-order database, pinyin (MainWindowCharData.cpp) ---------------------------
    void ReadStrokeOrder();
    int LookUpPinyin(const char* text, char* pinyin, char* tone);
    void DrawPinyinBlock(QPainter& dc);

    // ---- Textbooks, lessons, progress, settings, start help (MainWindowLessons.cpp) -------
    // Puts lesson n of the current textbook on the character buttons: 1, or -1 (buttons
    // untouched) when the file cannot be read or has no such lesson.
    int LoadLessonLine(int32_t n);
    int LoadLessonLine() { return LoadLessonLine(m_nLessonIndex); }
    void OnPrevLesson();
    void OnNextLesson();
    void OnChooseBook();
    // 1 and m_nLessonIndex set when the progress file holds bookPath, else -1.
    int ReadProgress(const QByteArray& bookPath);
    // Stores the lesson of a textbook: 1 overwritten, -1 appended or not stored.
    int WriteProgress(const QByteArray& bookPath, int32_t lesson);
    void WriteProgress() { WriteProgress(m_strBookPath, m_nLessonIndex); }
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
    void DestroyWebPanel();
    void NavigateCharacterPage();
    void ReportResult(const QByteArray& result, const QByteArray& wrongList);
    void OnHelpButton();
    void ShowCredits();

    // ---- State (declaration order of the data model) -----------------------------------
    QByteArray m_strStrokeOrder;
    COLORREF* m_pPieceColors = nullptr;
    int32_t m_nLessonCount = 0;
    int32_t m_nLessonIndex = 0;
    int32_t m_nOutlineMetrics = 0;
    int32_t m_bShowUnderlay = 0;
    int32_t m_bShowGrid = 0;
    int32_t m_bShowSample = 0;
    LessonButton* m_pLessonButtons = nullptr;
    TEXTMETRIC m_tmOutline[2];
    int32_t m_nPieceGap = 0;
    int32_t m_nRowGap = 0;
    char m_szHanzi[4] = {0, 0, 0, 0};
    RECT m_rcTray;
    RECT m_rcPinyin;
    RECT m_rcLabel;
    RECT m_rcBoard;
    RECT m_rcSample;
    RECT m_rcPanel;
    RECT m_rcWeb;
    int32_t m_nSmallSize = 0;
    int32_t m_nLargeSize = 0;
    ContourList m_smallOutline;
    ContourList m_largeOutline;
    uint32_t m_nStrokeCount = 0;
    // Where the points of the first m_nStrokeCount contours of each outline lie, found with
    // the outlines: a paint decides from them what it can skip without walking the contours.
    QRect m_smallBounds;
    QRect m_largeBounds;
    StrokePiece* m_pPieces = nullptr;
    QPixmap m_bmpBackground;
    FlatButton m_btnMusic;
    FlatButton m_btnTheme;
    QByteArray m_strBookPath;
    QByteArray m_strThemePath;
    char m_szPinyin[20] = {};
    char m_szTone[10] = {};
    FlatButton m_btnPrev;
    FlatButton m_btnNext;
    FlatButton m_btnExit;
    FlatButton m_btnDemo;
    FlatButton m_btnChooseBook;
    FlatButton m_btnHelp;
    int32_t m_bReady = 0;
    WebPanel* m_pWebView = nullptr;
    DisplayMode m_dmSaved;
    AnimatedCursor* m_hCurNormal = nullptr;
    AnimatedCursor* m_hCurMove = nullptr;
    AnimatedCursor* m_hCurOn = nullptr;
    AnimatedCursor* m_hCurCurrent = nullptr;
    QIcon m_hIcon;
    FlatButton m_btnMinimize;
    FlatButton m_btnClose;
    int32_t m_nSavedIndex = 0;
    int32_t m_nFilledButtons = 0;
    int32_t m_bShowPinyin = 0;

    // ---- Beyond the data model ----------------------------------------------------------
    Services m_services;
    InstallConfig m_config;
    // Whether the display mode was switched at start-up (restored at exit only then).
    bool m_bDisplaySwitched = false;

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

public:
    void reject() override; // the dialog's own Escape handling: never closes the window
    void done(int result) override;

private:
    // ---- Review book (MainWindowLessons.cpp) ----------------------------------------------
    // The clock's day, for the review book and the report.
    QDate Today() const;
    // Rewrites the review book from the record, unless it is shownBook (lessons on the
    // buttons stay as they are); returns its path and title for the chooser.
    std::pair<QByteArray, QString> UpdateReviewBook(const QByteArray& shownBook);

    // ---- Web panel helpers (MainWindowWeb.cpp) ---------------------------------------------
    // The character page is addressed once the character change has loaded the character
    // (its stroke-order row decides f): NavigateCharacterPage queues this.
    void NavigateCharacterPageNow();
    // The configured web host, or the built-in site's when none is configured.
    QString WebHost() const;
    // The program's own help page in the program directory.
    QString HelpPageFile() const;
    struct WebState; // the run's results and the pending character page (MainWindowWeb.cpp)
    WebState* m_pWebState = nullptr;

    // ---- What the play engine asks of the window (MainWindowPlay.cpp) ---------------------
    void ShowPiece(uint32_t n, const RECT& window, bool boardShape) override;
    void FillPiece(uint32_t n, COLORREF colour) override;
    void PlaySound(Play::Sound sound) override;
    void SetCarrying(bool carrying) override;
    void CheckDone(const Play::CheckResult& result) override;
    void SetHintTimer(bool running) override;
    void ShowHint(uint32_t contour, COLORREF colour) override;
    void SwitchChanged(Play::Switch which, bool on) override;
    void SetMusicPlaying(bool playing) override;
    void StopFeedback() override;
    void CharacterReady() override;
    void HidePiece(uint32_t n) override;
    void ClearInk() override;
    void FadeInk(int elapsedMs) override;
    void ShowDemoInk(const QPolygonF& line) override;

    // The state of a switch, whether the window or the engine keeps it; setting it sets
    // its check box too.
    bool SwitchState(SwitchId id) const;
    void SetSwitchState(SwitchId id, bool on);
    // Where the play happens, for the engine.
    Play::Areas PlayAreas() const;
    // Paints at once what a piece move uncovered and covered: the window and every piece.
    void RepaintMovedPiece(const RECT& before, const RECT& after);
    // While a timed sequence runs, input to the play, the board and the buttons is dropped
    // (not queued); only the controls that end the program still work.
    bool IsDroppedWhileBusy(QObject* target, QEvent* event) const;
    // A click, a key, a touch or a pen put down: what a child does to a control.
    static bool IsPressOrKey(const QEvent* event);
    void FreeCharacter();
    bool Start();
    // Start-up cannot go on: one message, then the exit, with a failing exit code.
    void FailStart(const QByteArray& message);
    void RestoreDisplayMode();
    // A message of the program's own; while a signal ends the program, standard error only.
    void Tell(const QByteArray& text);
    // Where the hint outline is drawn now (empty when no hint shows).
    QRect HintBounds() const;
    void DrawHint(QPainter& dc);
    int HintPenWidth() const;

    // ---- Writing mode (MainWindowWriting.cpp) ---------------------------------------------
    // Start-up: the ink board over the board, the centre lines, the mode as last left.
    void SetUpWriting();
    // The board, its ink and the switches that writing mode makes moot follow the mode.
    void ShowWritingMode(bool on);
    // The current character's centre lines on the board in client pixels, element n - 1 for
    // contour n; empty when they are not known.
    QList<QPolygonF> CharacterMedians() const;
    // The ink board lies over the pieces made after it.
    void KeepInkOnTop();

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

    // The check boxes and push buttons of the dialog template, by id.
    std::map<int, QWidget*> m_controls;
    std::map<int, int> m_timers; // program timer id -> Qt timer id
    MediaDirector m_media;
    SettingsStore m_settings;
    Play::Engine m_engine;
    // The hint: the board contour it outlines and its colour, drawn by the paint.
    uint32_t m_nHintContour = 0;
    COLORREF m_crHint = 0;
    // Writing mode: where the child writes (a child widget), and the centre lines.
    InkBoard* m_pInkBoard = nullptr;
    std::shared_ptr<const StrokeMedians> m_pMedians;
    bool m_bExited = false;
    bool m_bInitialised = false;
    bool m_bStarting = false;        // inside the start-up
    bool m_bSettingsApplied = false; // only then are the settings written back at exit
    bool m_bEndingBySignal = false;
    int m_nExitCode = 0;
};
