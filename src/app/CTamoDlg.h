#pragma once
// The main window: covers the screen and owns the character, the controls, the media and
// the web panel of a run. It is the front end of the play engine (Play::Engine): it turns
// clicks, pointer moves and timer ticks into engine calls and carries out what the engine
// asks for on its widgets. The rules live in the UI-free units of the other folders.
//
// The implementation is split by concern into CTamoDlg*.cpp files of this folder:
//   CTamoDlg.cpp          construction, start-up, message filter, timers, exit
//   CTamoDlgGlyph.cpp     glyph outlines, character load, contour drawing
//   CTamoDlgPlay.cpp      carrying, the stroke-order check, hints, demonstration, change
//   CTamoDlgScreen.cpp    layout, check boxes, painting, theme bitmap
//   CTamoDlgCharData.cpp  stroke-order database, pinyin
//   CTamoDlgLessons.cpp   textbooks, lessons, progress, settings, start help
//   CTamoDlgMedia.cpp     music, feedback sounds, speech, theme and music menus
//   CTamoDlgWeb.cpp       web panel, result report, help page, closing credits
//   CTamoDlgWriting.cpp   writing mode: the ink board, centre lines, the mode's switch
#include "AppPaths.h"
#include "AudioPlayer.h"
#include "CBHWnd.h"
#include "CButtonST.h"
#include "CMyButton.h"
#include "ContourList.h"
#include "ControlTable.h"
#include "OutlineCache.h"
#include "DisplayModes.h"
#include "Engine.h"
#include "Frontend.h"
#include "InstallConfig.h"
#include "QtScheduler.h"
#include "LearningRecord.h"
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
class CMyHtmlView;
class InkBoard;
class QPainter;
class Speech;
class StrokeMedians;

class CTamoDlg : public QDialog, private Play::Frontend {
    Q_OBJECT
public:
    // The installation settings default to "mirelo.conf" of the current directory, the
    // program directory. A service left null is replaced by the real one (the display
    // alone may stay null: the display mode is then never switched).
    explicit CTamoDlg(const Services& services,
                      const InstallConfig& config = InstallConfig::FromCurrentDirectory(),
                      QWidget* parent = nullptr);
    ~CTamoDlg() override;

    // ---- Start-up, message filter, timers, exit (CTamoDlg.cpp) -------------------------
    void DoDataExchange();
    // The start-up (once): false when it could not go on and the exit has run.
    bool OnInitDialog();
    bool PreTranslateMessage(QObject* target, QEvent* event);
    void OnTimer(int id);
    void OnSetCursor();
    void OnChar(int ch);
    void OnMinimize();
    void OnExit();
    // The media notification of the message filter: code 1 is "successful".
    void OnMciNotify(unsigned code, unsigned deviceId);
    void SetTimer(int id, int periodMs);
    void KillTimer(int id);
    bool IsTimerRunning(int id) const;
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

    // The hint timer's id and period.
    static constexpr int kHintTimerId = 1;
    static constexpr int kHintPeriodMs = 100;
    // The longest the start help waits for the web panel's first page.
    static constexpr int kStartHelpLatestMs = 2000;

    // ---- Glyph outlines, character load, contour drawing (CTamoDlgGlyph.cpp) ------------
    void ExtractGlyphOutline(const char* hanzi, int32_t size, GlyphContour* firstLink,
                             GlyphContour* firstHead);
    int LoadCharacter(const char* text);
    // Draws a contour with a painter: its outline with a pen, or its filled polygon.
    static void DrawContourOutline(QPainter& dc, GlyphContour* contour, Qt::PenStyle style,
                                   int width, COLORREF color);
    static void FillContour(QPainter& dc, GlyphContour* contour, COLORREF color);

    // ---- Carrying, check, hints, demonstration, character change (CTamoDlgPlay.cpp) ----
    // A piece reports a click: 1 when a carry started or ended, 0 when stroke-by-stroke
    // mode refused it, -1 for a number that names no piece.
    int OnPieceClicked(uint32_t number, uint32_t lParam);
    void OnMouseMove(int x, int y);
    void OnLButtonUp(int x, int y);
    void OnCheckEachStrokeToggle();
    void OnHintToggle();
    void OnHintTimer();
    void OnDemonstrate();
    void OnDemoFirstToggle();
    int OnGoToCharacter(const char* text);
    void ChangeCharacter(const char* text);
    // Piece n (1-based), or null when no such piece exists.
    CBHWnd* Piece(uint32_t number) const;

    // ---- Writing mode (CTamoDlgWriting.cpp) ---------------------------------------------
    void OnWritingToggle();

    // ---- Layout, check boxes, painting (CTamoDlgScreen.cpp) -----------------------------
    void LayoutControls(int32_t W, int32_t H);
    void OnToggleSample();
    void OnToggleGrid();
    void OnToggleUnderlay();
    void OnTogglePinyin();
    void RefreshButtonBackgrounds();
    bool OnEraseBkgnd(QPainter& dc);
    // Paints the window's own parts that reach into `dirty` (without it: the painter's clip,
    // or all of the window).
    void OnPaint(QPainter& dc);
    void OnPaint(QPainter& dc, const QRegion& dirty);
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

    // ---- Stroke-order database, pinyin (CTamoDlgCharData.cpp) ---------------------------
    void ReadStrokeOrder();
    int LookUpPinyin(const char* text, char* pinyin, char* tone);
    void DrawPinyinBlock(QPainter& dc);

    // ---- Textbooks, lessons, progress, settings, start help (CTamoDlgLessons.cpp) -------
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
    bool ReadSettings();
    void ApplySettings(bool fromFile);
    // 0, or -1 when the settings file could not be written (nothing is saved then).
    int WriteSettings();
    void ShowStartHelp();
    // ShowStartHelp once the web panel's first page is up (see kStartHelpLatestMs).
    void ShowStartHelpAfterPanel();
    // The settings file's 672 bytes as read at start-up (zeros where the file was short).
    QByteArray m_settingsRecord;

    // ---- Music, sounds, speech, theme and music menus (CTamoDlgMedia.cpp) ---------------
    void StartBackgroundMusic();
    void StopBackgroundMusic();
    void PlayEffect(const QByteArray& path);
    // Gets the right and error sounds ready to start at once.
    void PrepareEffects();
    void CreateVoice();
    void ReleaseVoice();
    int Speak(const char* text);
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
    // The voice the speech is created with.
    QByteArray m_strVoiceName = "cmn-latn-pinyin";

    // ---- Web panel, result report, help page, credits (CTamoDlgWeb.cpp) -----------------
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
    CMyButton* m_pLessonButtons = nullptr;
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
    CBHWnd* m_pPieces = nullptr;
    Speech* m_pVoice = nullptr;
    char16_t* m_pwszSpeech = nullptr;
    AudioPlayer m_musicPlayer;
    char m_szAppDir[128] = {};
    QPixmap m_bmpBackground;
    CButtonST m_btnMusic;
    CButtonST m_btnTheme;
    QByteArray m_strBookPath;
    QByteArray m_strThemePath;
    QByteArray m_strMusicPath;
    QByteArray m_strRightSound;
    QByteArray m_strErrorSound;
    AudioPlayer m_effectPlayer;
    char m_szPinyin[20] = {};
    char m_szTone[10] = {};
    CButtonST m_btnPrev;
    CButtonST m_btnNext;
    CButtonST m_btnExit;
    CButtonST m_btnDemo;
    CButtonST m_btnChooseBook;
    CButtonST m_btnHelp;
    int32_t m_bReady = 0;
    CMyHtmlView* m_pWebView = nullptr;
    DisplayMode m_dmSaved;
    AnimatedCursor* m_hCurNormal = nullptr;
    AnimatedCursor* m_hCurMove = nullptr;
    AnimatedCursor* m_hCurOn = nullptr;
    AnimatedCursor* m_hCurCurrent = nullptr;
    QIcon m_hIcon;
    CButtonST m_btnMinimize;
    CButtonST m_btnClose;
    int32_t m_nSavedIndex = 0;
    int32_t m_nFilledButtons = 0;
    int32_t m_bShowPinyin = 0;

    // ---- Beyond the data model ----------------------------------------------------------
    Services m_services;
    InstallConfig m_config;
    // Where the data is read and the settings and progress are written: taken at
    // construction and again at start-up, then kept for the run.
    AppPaths m_paths;
    // The textbook path of the settings file read at start-up (empty when none was read).
    QByteArray m_strStoredBookPath;
    // Whether the display mode was switched at start-up (restored at exit only then).
    bool m_bDisplaySwitched = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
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
    // ---- Learning record and review book (CTamoDlgLessons.cpp) --------------------------
    // A file written for the user (settings, progress, preferences), by name.
    QString StateFile(const char* name) const;
    // The folder of the files written for the user (GBK).
    QByteArray StateFolder() const;
    // The learning record of that folder, opened on first use.
    LearningRecord& Record();
    // The clock's day, for the review book and the report.
    QDate Today() const;
    // The record's file checked on a worker thread a while after start-up; a damaged one is
    // set aside for a fresh one.
    void CheckRecordLater();
    static constexpr int kRecordCheckDelayMs = 30000;
    // Rewrites the review book from the record, unless it is shownBook (lessons on the
    // buttons stay as they are); returns its path and title for the chooser.
    std::pair<QByteArray, QString> UpdateReviewBook(const QByteArray& shownBook);
    std::unique_ptr<LearningRecord> m_pRecord;

    // ---- Web panel helpers (CTamoDlgWeb.cpp) ---------------------------------------------
    // The character page is addressed once the character change has loaded the character
    // (its stroke-order row decides f): NavigateCharacterPage queues this.
    void NavigateCharacterPageNow();
    // The configured web host, or the built-in site's when none is configured.
    QString WebHost() const;
    // The program's own help page in the program directory.
    QString HelpPageFile() const;
    struct WebState; // the run's results and the pending character page (CTamoDlgWeb.cpp)
    WebState* m_pWebState = nullptr;

    // ---- What the play engine asks of the window (CTamoDlgPlay.cpp) ---------------------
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
    // The hint's and the underlay's outlines, stroked once each.
    OutlineCache m_outlines;
    int HintPenWidth() const;

    // ---- Writing mode (CTamoDlgWriting.cpp) ---------------------------------------------
    // Start-up: the ink board over the board, the centre lines, the mode as last left.
    void SetUpWriting();
    // The board, its ink and the switches that writing mode makes moot follow the mode.
    void ShowWritingMode(bool on);
    // The current character's centre lines on the board in client pixels, element n - 1 for
    // contour n; empty when they are not known.
    QList<QPolygonF> CharacterMedians() const;
    // The ink board lies over the pieces made after it.
    void KeepInkOnTop();
    // The file that keeps the play's preferences (the writing mode).
    QString PreferencesFile() const;

    // Services the caller left null.
    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<MessageBoxes> m_ownMessages;
    std::unique_ptr<Dialogs> m_ownDialogs;
    std::unique_ptr<UrlOpener> m_ownBrowser;
    std::unique_ptr<Scheduler> m_ownScheduler;

    // The check boxes and push buttons of the dialog template, by id.
    std::map<int, QWidget*> m_controls;
    std::map<int, int> m_timers; // program timer id -> Qt timer id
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
