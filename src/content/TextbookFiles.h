#pragma once
// The textbook files of a folder and the title each is listed under: the rule the textbook
// chooser lists by and the learning report names a textbook by.
#include <QByteArray>
#include <QList>

namespace TextbookFiles {

// One textbook file of the folder.
struct Book {
    QByteArray path;     // folder + "/" + file name (GBK)
    QByteArray fileName; // the file name (GBK)
};

// The files of folder (a GBK path) whose names end in ".txt" in any letter case, in a
// stable order (by file name, grades in order). Returns 0, or -1 when nothing matched.
int List(const QByteArray& folder, QList<Book>* books);
// The title of a textbook file name: the name without the part from its last ".";
// empty when the name has no "." or does not end in "txt" in any letter case.
QByteArray Title(const QByteArray& fileName);

} // namespace TextbookFiles
