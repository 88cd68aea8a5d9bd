#pragma once
// Conversion between the GBK byte strings the program holds and Unicode text. Every GBK
// double-byte code is mapped as the Windows code page maps it (glibc's GB18030 table; its
// "GBK" table lacks a few pinyin letters).
#include <QByteArray>
#include <QList>
#include <QString>

namespace Gbk {

// Unicode from GBK bytes; undecodable bytes stop the conversion (what came before is kept).
QString ToUnicode(const QByteArray& gbk);
// GBK bytes from Unicode; characters without a GBK code are left out.
QByteArray FromUnicode(const QString& text);
// Convenience for literals written in UTF-8 in the source.
inline QByteArray FromUtf8(const char* utf8) { return FromUnicode(QString::fromUtf8(utf8)); }

// A lead byte of a GBK double-byte character.
inline bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The runs of non-whitespace bytes of a text, in order. Trail bytes of GBK characters are
// never ASCII whitespace, so no character is cut.
QList<QByteArray> Words(const QByteArray& text);

// A path held as GBK bytes, as the file system wants it (UTF-8).
QByteArray ToLocalPath(const QByteArray& gbkPath);

} // namespace Gbk
