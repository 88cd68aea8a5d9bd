#pragma once
// The review book "复习": a textbook file written from the characters due for review, five
// to a lesson, so that choosing it, its lessons, its progress record and its title work as
// for every textbook of the "book" folder. It lives in the folder of the learning record.
#include "FileError.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace ReviewBook {

constexpr int kPerLesson = 5;

// The book's path in a folder (GBK paths): folder + "/复习.txt".
QByteArray Path(const QByteArray& gbkFolder);

// Whether a character can stand on a lesson button: two GBK bytes, a lead byte the
// lessons use and a GBK second byte.
bool IsUsable(const QByteArray& hanzi);

// The book's text (GBK): one numbered lesson of at most five characters a line, in the
// order given; a single lesson without characters when there are none. Characters that
// cannot stand on a lesson button are left out.
QByteArray Content(const QList<QByteArray>& hanzi);

struct Book {
    QByteArray path;     // GBK
    int characters = 0;  // characters the file holds
};

// Writes the book for hanzi when the file's text differs. A book whose lessons changed
// starts again at its first lesson: its record in the progress file goes back to lesson 0.
// *error says why the file could not be read or written (a link or a FIFO at its place is
// neither read nor replaced); the book is then the one on disk.
Book Refresh(const QByteArray& gbkFolder, const QList<QByteArray>& hanzi, const QString& progressFile,
             FileError* error = nullptr);

// The book as its file is now (0 characters when it is missing).
Book Current(const QByteArray& gbkFolder);

// The chooser's line: "复习", or a friendly line saying nothing is due when it holds no
// character (the chooser then does not offer it).
QString Title(const Book& book);

} // namespace ReviewBook
