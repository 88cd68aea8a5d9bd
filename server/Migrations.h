#pragma once
// The store's schema as numbered steps, each applied once, in order, in one transaction
// with its number; the same steps for SQLite and PostgreSQL, only the key type differs.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Migrations {

enum class Dialect { Sqlite, Postgres };

// The statements of every step, from 1.
QList<QStringList> Steps(Dialect dialect);
// Applies the steps the database has not had yet; the number it is at afterwards, or -1 on
// an error (error says which).
int Apply(QSqlDatabase& db, Dialect dialect, QString* error);

} // namespace Migrations
