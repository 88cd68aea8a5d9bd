#include "ScaledWidgets.h"

#include "DesignSpace.h"

#include <QFontInfo>
#include <QLayout>
#include <QWidget>

namespace ScaledWidgets {

namespace {

void ScaleLayout(QLayout* layout, const DesignSpace& design)
{
    if (!layout)
        return;
    const QMargins m = layout->contentsMargins();
    layout->setContentsMargins(design.length(m.left()), design.length(m.top()), design.length(m.right()),
                               design.length(m.bottom()));
    if (layout->spacing() > 0)
        layout->setSpacing(design.length(layout->spacing()));
    for (int i = 0; i < layout->count(); ++i)
        ScaleLayout(layout->itemAt(i)->layout(), design);
}

void ScaleFont(QWidget& w, const DesignSpace& design)
{
    QFont f = w.font();
    const int px = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    f.setPixelSize(design.length(px));
    w.setFont(f);
}

} // namespace

void Scale(QWidget& top, const DesignSpace& design)
{
    if (design.scale() == 1.0)
        return;
    // The fonts as each widget resolves them now, before any of them changes.
    QList<QWidget*> all = top.findChildren<QWidget*>();
    all.prepend(&top);
    QList<QFont> fonts;
    for (QWidget* w : all)
        fonts.append(w->font());
    for (qsizetype i = 0; i < all.size(); ++i) {
        all[i]->setFont(fonts[i]);
        ScaleFont(*all[i], design);
        if (all[i]->minimumWidth() > 0 || all[i]->minimumHeight() > 0)
            all[i]->setMinimumSize(design.length(all[i]->minimumWidth()), design.length(all[i]->minimumHeight()));
        ScaleLayout(all[i]->layout(), design);
    }
    top.resize(design.length(top.width()), design.length(top.height()));
}

} // namespace ScaledWidgets
