#pragma once
// Helpers of the sound tests: short generated mp3 files, the calls the players make on their
// sound service, and a private sound server with a silent sink whose monitor can be recorded.
#include "SoundService.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <cstdint>
#include <memory>

namespace MediaTest {

// A short sine tone as mp3 (sox and lame), mono at rate samples a second; empty on failure.
inline QString MakeTone(const QString& path, double seconds, int frequency, int rate = 22050)
{
    const QString wav = path + QStringLiteral(".wav");
    if (QProcess::execute(QStringLiteral("sox"),
                          {QStringLiteral("-q"), QStringLiteral("-r"), QString::number(rate),
                           QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-n"), wav,
                           QStringLiteral("synth"), QString::number(seconds),
                           QStringLiteral("sine"), QString::number(frequency),
                           QStringLiteral("vol"), QStringLiteral("0.3")})
        != 0)
        return {};
    const int rc = QProcess::execute(QStringLiteral("lame"),
                                     {QStringLiteral("--quiet"), QStringLiteral("-b"),
                                      QStringLiteral("64"), QStringLiteral("-m"),
                                      QStringLiteral("m"), wav, path});
    QFile::remove(wav);
    return rc == 0 ? path : QString();
}

// The calls a player makes, as the sound service receives them.
namespace Calls {
using Call = SoundService::Call;
inline Call Open(const QString& file, const QByteArray& name,
                 SoundService::Output output = SoundService::Output::Music)
{
    Call c;
    c.kind = Call::Kind::Open;
    c.name = name;
    c.file = file;
    c.output = output;
    return c;
}
// A play from where the device stands; toldOfEnd: its end is reported.
inline Call Play(const QByteArray& name, bool toldOfEnd = false)
{
    Call c;
    c.kind = Call::Kind::Play;
    c.name = name;
    c.toldOfEnd = toldOfEnd;
    return c;
}
inline Call PlayFrom(const QByteArray& name, qint64 ms)
{
    Call c;
    c.kind = Call::Kind::Play;
    c.name = name;
    c.fromMs = ms;
    return c;
}
inline Call Stop(const QByteArray& name)
{
    Call c;
    c.kind = Call::Kind::Stop;
    c.name = name;
    return c;
}
inline Call Close(const QByteArray& name)
{
    Call c;
    c.kind = Call::Kind::Close;
    c.name = name;
    return c;
}
} // namespace Calls

// Records every call made on a sound service while it lives.
class CallLog {
public:
    using Call = SoundService::Call;
    explicit CallLog(SoundService& sounds) : m_sounds(sounds)
    {
        m_sounds.setCallObserver([this](const Call& c) { calls.append(c); });
    }
    ~CallLog() { m_sounds.setCallObserver(nullptr); }
    CallLog(const CallLog&) = delete;
    CallLog& operator=(const CallLog&) = delete;

    // The calls of that kind.
    QList<Call> Of(Call::Kind kind) const
    {
        QList<Call> found;
        for (const Call& c : calls)
            if (c.kind == kind)
                found.append(c);
        return found;
    }
    QList<Call> calls;

private:
    SoundService& m_sounds;
};

// A PulseAudio server of this test alone with a null sink "nullsink". Construct it before
// the application object: it points this process's sound clients at the server.
class PrivatePulse {
public:
    PrivatePulse()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
            || !m_dir.isValid())
            return;
        const QString runtime = m_dir.filePath(QStringLiteral("xdg"));
        const QString home = m_dir.filePath(QStringLiteral("home"));
        QDir().mkpath(runtime);
        QDir().mkpath(home);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ExeOwner);
        m_socket = m_dir.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("HOME"), home);
        env.remove(QStringLiteral("PULSE_SERVER"));
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("-n"), QStringLiteral("--log-level=error"),
                        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=")
                            + m_socket,
                        QStringLiteral("--load=module-null-sink sink_name=nullsink")});
        if (!m_server.waitForStarted(5000))
            return;
        qputenv("PULSE_SERVER", ("unix:" + m_socket).toUtf8());
        // Ready once it answers (a bounded wait for a process to come up, not a test wait).
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            QProcess info;
            info.setStandardOutputFile(QProcess::nullDevice());
            info.setStandardErrorFile(QProcess::nullDevice());
            info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
            if (info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit
                && info.exitCode() == 0) {
                m_ready = true;
                break;
            }
            QThread::msleep(50);
        }
    }
    ~PrivatePulse()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
            m_server.waitForFinished(2000);
        }
    }
    bool ready() const { return m_ready; }

    // Starts recording the sink's monitor (raw 22050 Hz mono signed 16-bit).
    bool StartRecording()
    {
        m_recorder.setStandardErrorFile(QProcess::nullDevice());
        m_recorder.start(QStringLiteral("parec"),
                         {QStringLiteral("-d"), QStringLiteral("nullsink.monitor"),
                          QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                          QStringLiteral("--rate=22050"), QStringLiteral("--channels=1"),
                          QStringLiteral("--latency-msec=20")});
        if (!m_recorder.waitForStarted(5000))
            return false;
        // Recording once the monitor delivers (it streams silence while nothing plays).
        if (!m_recorder.waitForReadyRead(5000))
            return false;
        m_recorder.readAllStandardOutput();
        return true;
    }
    // Stops it, once the sound still on its way has arrived, and returns the samples.
    QByteArray StopRecording()
    {
        QByteArray pcm;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 300) {
            m_recorder.waitForReadyRead(50);
            pcm += m_recorder.readAllStandardOutput();
        }
        m_recorder.terminate();
        m_recorder.waitForFinished(5000);
        return pcm + m_recorder.readAllStandardOutput();
    }

private:
    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_server;
    QProcess m_recorder;
    bool m_ready = false;
};

// The gaps in a sound: runs of at least minMs in which every 10-ms window of the signed
// 16-bit mono samples at rate stays below -40 dBFS RMS, between the first and the last
// window above it. Their lengths in milliseconds.
inline QList<int> Gaps(const QByteArray& pcm, int rate, int minMs)
{
    const auto* s = reinterpret_cast<const int16_t*>(pcm.constData());
    const qsizetype window = rate / 100;
    const qsizetype windows = window > 0 ? pcm.size() / 2 / window : 0;
    QList<bool> loud;
    for (qsizetype w = 0; w < windows; ++w) {
        double sum = 0;
        for (qsizetype i = w * window; i < (w + 1) * window; ++i)
            sum += double(s[i]) * s[i];
        loud.append(std::sqrt(sum / double(window)) >= 328.0); // -40 dBFS
    }
    QList<int> gaps;
    const qsizetype first = loud.indexOf(true);
    const qsizetype last = loud.lastIndexOf(true);
    qsizetype run = 0;
    for (qsizetype w = first; first >= 0 && w <= last; ++w) {
        if (!loud[w]) {
            ++run;
            continue;
        }
        if (run * 10 >= minMs)
            gaps.append(int(run * 10));
        run = 0;
    }
    return gaps;
}

// The RMS level of signed 16-bit samples in dBFS (-inf for silence).
inline double RmsDb(const QByteArray& pcm)
{
    const auto* s = reinterpret_cast<const int16_t*>(pcm.constData());
    const qsizetype n = pcm.size() / 2;
    if (n == 0)
        return -INFINITY;
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum += double(s[i]) * s[i];
    const double rms = std::sqrt(sum / double(n)) / 32768.0;
    return rms > 0 ? 20.0 * std::log10(rms) : -INFINITY;
}

} // namespace MediaTest

// How a call shows in a failed comparison.
inline char* toString(const SoundService::Call& c)
{
    static const char* const kinds[] = {"open", "play", "stop", "close"};
    QByteArray text = QByteArray(kinds[int(c.kind)]) + ' ' + c.name;
    if (c.kind == SoundService::Call::Kind::Open)
        text += " file " + c.file.toUtf8()
            + (c.output == SoundService::Output::Music ? " as music" : " as an effect");
    if (c.fromMs >= 0)
        text += " from " + QByteArray::number(c.fromMs);
    if (c.toldOfEnd)
        text += " told of its end";
    return qstrdup(text.constData());
}
