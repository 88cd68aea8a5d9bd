#pragma once
// A class's results as CSV (UTF-8, CRLF lines): time, child, character, result, wrong
// positions, stroke count.
#include "Store.h"

#include <QByteArray>

namespace Csv {

// One field, quoted where it must be; a text a spreadsheet would take for a formula gets
// a leading apostrophe.
QByteArray Field(const QString& text);
QByteArray ClassResults(Store& store, qint64 classId);

} // namespace Csv
