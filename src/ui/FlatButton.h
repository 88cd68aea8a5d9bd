#pragma once
// The flat owner-drawn push button: a thin raised frame while the mouse is over it, a
// sunken one while pressed, no focus rectangle; its caption centred in "楷体_GB2312" in a
// normal or a highlight colour; an icon, centred when the caption is hidden; and a
// transparent background copied from the parent the first time it draws, kept until
// DropCapturedBackground.
#include <QColor>

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>

class FlatButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FlatButton(QWidget* parent = nullptr);

    void SetCaptionHeight(int pixels);
    int CaptionHeight() const { return m_nCaptionHeight; }
    void SetShowText(bool show);
    bool ShowsText() const { return m_bShowText; }
    // Caption colour while the mouse is not over the button (normal) and while it is over
    // it or the button is pressed (highlight).
    void SetNormalColor(const QColor& color, bool repaint = false);
    void SetHighlightColor(const QColor& color, bool repaint = false);
    QColor NormalColor() const { return m_crNormal; }
    QColor HighlightColor() const { return m_crHighlight; }
    // A null icon leaves the button without one.
    void SetButtonIcon(const QIcon& icon);
    bool HasButtonIcon() const { return !m_icon.isNull(); }
    // The side the icon is drawn at (0: the icon's own size).
    void SetIconExtent(int pixels) { m_nIconExtent = pixels; }
    void SetTooltipText(const QString& text);
    // Transparent buttons keep a copy of the parent's pixels behind them; this lets it go,
    // so that the next drawing copies the pixels anew.
    void DropCapturedBackground(bool repaint = false);
    bool HasCapturedBackground() const { return !m_background.isNull(); }
    // While suppressed the button draws nothing at all (its parent shows through). The
    // parent's painting decides this for the buttons it repaints.
    void SetPaintSuppressed(bool suppressed) { m_bPaintSuppressed = suppressed; }
    // Number of times the button has drawn itself.
    int PaintCount() const { return m_nPaints; }
    bool IsHighlighted() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void CaptureBackground();

    int m_nCaptionHeight = 10;
    int m_nIconExtent = 0;
    bool m_bShowText = true;
    bool m_bHover = false;
    bool m_bPaintSuppressed = false;
    QColor m_crNormal;
    QColor m_crHighlight;
    QIcon m_icon;
    QPixmap m_background;
    int m_nPaints = 0;
};
