#pragma once
// The installation settings file "mirelo.conf": plain key=value lines, '#' starts a comment
// line, unknown keys are ignored, a missing file means defaults. Which files are read is
// AppPaths' decision: the program directory's, or the system's and then the user's.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct InstallConfig {
    // 1: switch the display to 1024 x 768 when the screen has neither that width nor height.
    bool displaySwitch = true;
    // Scheme and host of the web site ("http://example.org"), no trailing '/'. Empty: the
    // program's own offline site answers the web panel.
    QString webHost;
    // The child's code on a classroom server (its e value); empty: no code is sent.
    QString childCode;
    // Key of the stroke-order database.
    QByteArray dbPassword;
    // Whether a settings file was read (false: the defaults above, no key).
    bool loaded = false;

    static InstallConfig Load(const QString& path);
    // The files in order, each key of a later file replacing the earlier value; missing
    // files are passed over.
    static InstallConfig Load(const QStringList& paths);
    // "mirelo.conf" of the current directory.
    static InstallConfig FromCurrentDirectory();
    static InstallConfig Parse(const QByteArray& text);
    // The keys that text sets, on top of base.
    static InstallConfig Parse(const QByteArray& text, const InstallConfig& base);
};
