#pragma once
// The assembled program run as its own process, for tests that end it by signal or by a
// close request and look at what it left.
#include <QProcess>
#include <QString>

namespace RealProgram {

// Starts the program of the build's program directory with dir as its current directory;
// its standard error goes to the test's own unless it is to be read.
bool Start(QProcess& program, const QString& dir, bool readErrors = false);
// Whether the process has a handler for the signal.
bool Handles(qint64 pid, int signal);
// The first top-level window of that title on the test's X server, 0 when none.
unsigned long FindWindow(const QString& title);

} // namespace RealProgram
