#pragma once
// The main window: covers the screen and owns every piece of state of a run. Its members
// are thin; the rules live in the UI-free units of the other folders.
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
#include "AudioPlayer.h"
#include "CBHWnd.h"
#include "CButtonST.h"
#include "CMyButton.h"
#include "ContourList.h"
#include "DisplayModes.h"
#include "InstallConfig.h"
#include "Services.h"
#include "WinTypes.h"

#include <QByteArray>
#include <QCheckBox>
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
class QPainter;
class Speech;

// Control ids of the main window's dialog template.
enum ControlId : int {
    IDC_EXIT = 1000,
    IDC_SHOW_SAMPLE = 1001,
    IDC_SHOW_GRID = 1002,
    IDC_SHOW_UNDERLAY = 1003,
    IDC_PREV = 1004,
    IDC_NEXT = 1005,
    IDC_CHOOSE_BOOK = 1007,
    IDC_HELP = 1008,
    IDC_DEMO_FIRST = 1009,
    IDC_DEMO = 1010,
    IDC_CHECK_EACH = 1011,
    IDC_HINT = 1012,
    IDC_MUSIC_ON = 1013,
    IDC_CHANGE_MUSIC = 1021,
    IDC_CHANGE_THEME = 1022,
    IDC_CLOSE = 1023,
    IDC_MINIMIZE = 1024,
    IDC_SHOW_PINYIN = 1028,
};

class CTamoDlg : public QDialog {
    Q_OBJECT
public:
    // The installation settings default to "mirelo.conf" of the current directory, the
    // program directory.
    explicit CTamoDlg(const Services& services,
                      const InstallConfig& config = InstallConfig::FromCurrentDirectory(),
                      QWidget* parent = nullptr);
    ~CTamoDlg() override;

    // ---- Start-up, message filter, timers, exit (CTamoDlg.cpp) -------------------------
    void DoDataExchange();
    bool OnInitDialog();
    bool PreTranslateMessage(QObject* target, QEvent* event);
    void OnTimer(int id);
    void OnSetCursor();
    void OnChar(int ch);
    void OnMinimize();
    QIcon OnQueryDragIcon() const { return m_hIcon; }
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

    // ---- Glyph outlines, character load, contour drawing (CTamoDlgGlyph.cpp) ------------
    void ExtractGlyphOutline(const char* hanzi, int32_t size, GlyphContour* firstLink,
                             GlyphContour* firstHead);
    int LoadCharacter(const char* text);
    // Draws at once on the target (the main window or a piece), outside painting too.
    void DrawContourOutline(QWidget* target, GlyphContour* contour, Qt::PenStyle style,
                            int width, COLORREF color);
    void FillContour(QWidget* target, GlyphContour* contour, COLORREF color);

    // ---- Carrying, check, hints, demonstration, character change (CTamoDlgPlay.cpp) ----
    int OnPieceClicked(uint32_t number, uint32_t lParam);
    void OnMouseMove(int x, int y);
    void OnLButtonUp(int x, int y);
    int OnPieceMoving(uint32_t wParam, RECT* proposed);
    void MovePiece(int32_t number, int32_t toBoard);
    int StrokeAt(QByteArray list, uint32_t n) const;
    void CheckStrokeOrder();
    void OnCheckEachStrokeToggle();
    void OnHintToggle();
    void OnHintTimer();
    void OnDemonstrate();
    void OnDemoFirstToggle();
    int OnGoToCharacter(const char* text);
    void ChangeCharacter(const char* text);
    // The demonstration that runs before a new character when check box 1009 is on.
    void DemonstrateFirst();
    // Piece n (1-based), or null when no such piece exists.
    CBHWnd* Piece(uint32_t number) const;
    // Fills the piece in its inverted colour and back, three times, waiting in between.
    void FlashPiece(CBHWnd* piece);
    // Paints at once what a piece move uncovered and covered: the window and every piece.
    void RepaintMovedPiece(const RECT& before, const RECT& after);
    // Plays a feedback sound on the effect player and remembers which one it was.
    void PlayFeedback(const QByteArray& path);
    QByteArray m_strLastFeedback;  // the last feedback sound played since the load
    uint32_t m_nHintStroke = 0;    // the stroke the last hint outlined, 0 for none

    // ---- Layout, check boxes, painting (CTamoDlgScreen.cpp) -----------------------------
    void LayoutControls(int32_t W, int32_t H);
    void OnToggleSample();
    void OnToggleGrid();
    void OnToggleUnderlay();
    void OnTogglePinyin();
    void RefreshButtonBackgrounds();
    bool OnEraseBkgnd(QPainter& dc);
    void OnPaint(QPainter& dc);
    void DrawSampleGlyph(QPainter& dc);
    void DrawPracticeGrid(QPainter& dc);
    void DrawUnderlayGlyph(QPainter& dc);
    // 0 when the title was drawn, -1 otherwise.
    int DrawBookTitle(QPainter& dc);
    // Fills m_bmpBackground from a BMP file (a GBK path); false leaves it without a bitmap.
    bool LoadThemeBitmap(const QByteArray& path);

    // ---- Stroke-order database, pinyin (CTamoDlgCharData.cpp) ---------------------------
    void ReadStrokeOrder();
    int LookUpPinyin(const char* text, char* pinyin, char* tone);
    void DrawPinyinBlock(QPainter& dc);

    // ---- Textbooks, lessons, progress, settings, start help (CTamoDlgLessons.cpp) -------
    // Puts lesson n of the current textbook on the character buttons: 1, or -1 (buttons
    // untouched) when the file cannot be read or has no such lesson.
    int LoadLessonLine(int32_t n);
    int LoadLessonLine() { return LoadLessonLine(m_nLessonIndex); }
    static bool IsLeadByte(unsigned char c);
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
    // The settings file's 672 bytes as read at start-up (zeros where the file was short).
    QByteArray m_settingsRecord;
    // Runs the chooser and the start help modally; tests replace it to answer them.
    std::function<int(QDialog&)> m_runModal;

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
    struct MenuItem {
        int commandId;
        QString text;
    };
    struct FileDialogRequest {
        QString directory;     // initial directory
        QString filter;        // Qt name filter
        QString defaultSuffix; // added to a name typed without one
    };
    // Replace the pop-up menu and the open-file dialog (tests). The menu hook gets the
    // items and the anchor (global pixels) and returns the chosen command id, 0 for none;
    // the dialog hook returns the chosen file, empty when cancelled.
    std::function<int(const QList<MenuItem>& items, const QPoint& at)> m_menuHook;
    std::function<QString(const FileDialogRequest& request)> m_fileDialogHook;
    // The voice the speech is created with.
    QByteArray m_strVoiceName = "cmn-latn-pinyin";

    // ---- Web panel, result report, help page, credits (CTamoDlgWeb.cpp) -----------------
    void CreateWebPanel();
    void DestroyWebPanel();
    void NavigateCharacterPage();
    void ReportResult(const QByteArray& result, const QByteArray& wrongList);
    void OnHelpButton();
    void ShowCredits();
    // The character page is addressed once the character change has loaded the character
    // (its stroke-order row decides f): NavigateCharacterPage queues this.
    void NavigateCharacterPageNow();
    // The configured web host, or the built-in site's when none is configured.
    QString WebHost() const;
    // The program's own help page in the program directory.
    QString HelpPageFile() const;
    struct WebState; // the run's results and the pending character page (CTamoDlgWeb.cpp)
    WebState* m_pWebState = nullptr;

    // ---- State (declaration order of the data model) -----------------------------------
    QByteArray m_strUserOrder;
    uint32_t m_nPlacedCount = 0;
    QByteArray m_strStrokeOrder;
    COLORREF* m_pPieceColors = nullptr;
    int32_t m_nLessonCount = 0;
    int32_t m_nLessonIndex = 0;
    int32_t m_nOutlineMetrics = 0;
    int32_t m_bShowUnderlay = 0;
    int32_t m_bShowGrid = 0;
    int32_t m_bShowSample = 0;
    int32_t m_bDemoFirst = 0;
    CMyButton* m_pLessonButtons = nullptr;
    TEXTMETRIC m_tmOutline[2];
    int32_t m_bAssembling = 0;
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
    int32_t m_bDragging = 0;
    uint32_t m_nDragPiece = 0;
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
    int32_t m_bMusicOn = 0;
    uint8_t m_bCheckEachStroke = 0;
    uint8_t m_bHint = 0;
    int32_t m_bSystemMoveHandled = 0;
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
    POINT m_ptLastMouse;
    int32_t m_bShowPinyin = 0;

    // ---- Beyond the data model ----------------------------------------------------------
    Services m_services;
    InstallConfig m_config;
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
    // The check boxes and push buttons of the dialog template, by id.
    std::map<int, QWidget*> m_controls;
    std::map<int, int> m_timers; // program timer id -> Qt timer id
    QPainter* m_pPaintDc = nullptr; // the painter of the paint in progress, if any
    // Immediate drawing on the main window outside painting: replayed over the next
    // synchronous repaint, dropped by any other repaint.
    std::vector<std::function<void(QPainter&)>> m_directDraws;
    bool m_bInDirectDraw = false;
    bool m_bExited = false;
    bool m_bInitialised = false;

public:
    // Draws fn at once on the main window, inside bounds (client pixels).
    void DrawOnWindow(const QRect& bounds, std::function<void(QPainter&)> fn);
};
