#pragma once
// The HTML of the teacher's pages: Chinese texts, one column on a phone, wider tables on a
// desktop, no scripts. Every value from the store is escaped here.
#include "Progress.h"
#include "Store.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace DashboardPages {

QByteArray Escape(const QString& text);
// A whole page around body; csrf is put into every form by the callers.
QByteArray Page(const QString& title, const QByteArray& body, bool loggedIn, const QByteArray& csrf = {});
QByteArray Login(const QByteArray& formToken, const QString& message);
QByteArray Classes(const Store::Teacher& teacher, const QList<Store::Class>& classes, const QByteArray& csrf);

struct ClassView {
    Store::Class cls;
    QList<Store::Child> children;
    QList<Progress::ChildCount> today;
    QList<Progress::ChildCount> stuck;
    QList<Progress::Missed> missed;
    QList<QByteArray> missedCharts; // one chart per missed character (SVG pictures joined)
};
QByteArray Class(const ClassView& v, const QByteArray& csrf);
QByteArray CodesSheet(const Store::Class& cls, const QList<Store::Child>& children, const QString& host);

struct ChildView {
    Store::Child child;
    Store::Class cls;
    Progress::ChildSummary summary;
    QList<Progress::Missed> missed;
    QList<QByteArray> missedCharts;
    int results = 0;
};
QByteArray Child(const ChildView& v, const QByteArray& csrf);
QByteArray Message(const QString& title, const QString& text, int status);

} // namespace DashboardPages
