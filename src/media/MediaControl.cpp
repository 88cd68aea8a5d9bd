#include "MediaControl.h"

#include "FileStamp.h"
#include "Gbk.h"
#include "RegularFile.h"

#include "MediaPipeline.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTimer>

#include <gst/gst.h>

#include <map>

namespace MediaControl {
namespace {

QByteArray g_engineText;

// A file kept ready: its pipeline waits paused at the start while no device has it.
struct PreparedFile {
    FileStamp stamp;
    MediaPipeline* pipeline = nullptr;
    bool inUse = false;
    bool loaded = false; // prerolled at least once: the engine can play it
};

std::map<QString, PreparedFile>& Prepared()
{
    static std::map<QString, PreparedFile> files; // by absolute local path
    return files;
}

void Unprepare(const QString& file);

// While no device has it, the pool listens to the pipeline: a failure lets it go (the file
// is then opened as any other).
void ListenWhileIdle(const QString& file, MediaPipeline* pipeline)
{
    pipeline->SetHandler([file](MediaPipeline::Event event, const QString&) {
        auto it = Prepared().find(file);
        if (it == Prepared().end())
            return;
        if (event == MediaPipeline::Event::Prerolled)
            it->second.loaded = true;
        else if (event == MediaPipeline::Event::Error)
            Unprepare(file);
    });
}

void Unprepare(const QString& file)
{
    auto it = Prepared().find(file);
    if (it == Prepared().end())
        return;
    if (it->second.pipeline && !it->second.inUse)
        it->second.pipeline->Discard();
    Prepared().erase(it);
}

// Makes a ready pipeline for file, replacing one of older content; true if one is there.
bool MakeReady(const QString& file)
{
    FileStamp stamp;
    if (!FileStamp::Of(QFile::encodeName(file), stamp))
        return false;
    PreparedFile& entry = Prepared()[file];
    if (entry.inUse)
        return false;
    if (entry.pipeline && entry.stamp == stamp)
        return true;
    if (entry.pipeline)
        entry.pipeline->Discard();
    entry = PreparedFile();
    entry.stamp = stamp;
    QByteArray ignored;
    entry.pipeline = MediaPipeline::Create(file, MediaPipeline::Output::Effect, &ignored);
    if (!entry.pipeline) {
        Prepared().erase(file);
        return false;
    }
    ListenWhileIdle(file, entry.pipeline);
    return true;
}

// The pipeline of the device closed last, kept until the event loop runs again: the music
// loop closes its device at the end and at once opens the same file again, and a new
// pipeline for each round left a few hundred kilobytes behind. Only an open of the same,
// unchanged file takes it.
struct ClosedPipeline {
    QString file;
    FileStamp stamp;
    MediaPipeline* pipeline = nullptr;
};
ClosedPipeline g_closed;

// The pipelines held between devices (prepared files, the one closed last) go with the
// application object, before the engine's own ending; registered once, on first use.
void CleanUpAtExit()
{
    static const bool registered = [] {
        qAddPostRoutine([] {
            ReleasePrepared();
            delete g_closed.pipeline; // stops it at once; nothing of it is being handled now
            g_closed = ClosedPipeline();
        });
        return true;
    }();
    (void)registered;
}

void DropClosed()
{
    if (g_closed.pipeline)
        g_closed.pipeline->Discard();
    g_closed = ClosedPipeline();
}

void KeepClosed(const QString& file, MediaPipeline* pipeline)
{
    CleanUpAtExit();
    DropClosed();
    FileStamp stamp;
    if (!FileStamp::Of(QFile::encodeName(file), stamp)) {
        pipeline->Discard();
        return;
    }
    pipeline->SetHandler(nullptr);
    pipeline->Restart();
    g_closed = ClosedPipeline{file, stamp, pipeline};
    QTimer::singleShot(0, pipeline, [pipeline] {
        if (g_closed.pipeline == pipeline)
            DropClosed();
    });
}

// The kept pipeline if it is file's as it is now; otherwise null (and it is let go).
MediaPipeline* TakeClosed(const QString& file)
{
    if (!g_closed.pipeline || g_closed.file != file)
        return nullptr;
    FileStamp stamp;
    if (!FileStamp::Of(QFile::encodeName(file), stamp) || stamp != g_closed.stamp) {
        DropClosed();
        return nullptr;
    }
    MediaPipeline* pipeline = g_closed.pipeline;
    g_closed = ClosedPipeline();
    return pipeline;
}

// One open file under an alias: one pipeline for its whole life (or for the time it holds
// a prepared file's, or the one a device of the same file closed just before). Every
// reaction to the engine happens on this thread, as the pipeline's posted events arrive.
class Device : public QObject {
public:
    Device(uint32_t id, QByteArray alias, OpenFailedFn failed, MediaPipeline* pipeline,
           QString file, bool prepared, bool loaded)
        : m_id(id), m_alias(std::move(alias)), m_failed(std::move(failed)),
          m_pipeline(pipeline), m_file(std::move(file)), m_prepared(prepared), m_loaded(loaded)
    {
        m_pipeline->SetHandler([this](MediaPipeline::Event event, const QString& text) {
            OnEvent(event, text);
        });
        m_prerolled = m_pipeline->IsPrerolled();
        // An error that came before this device listened was meant for it all the same.
        QString text;
        if (m_pipeline->HasFailed(&text))
            QMetaObject::invokeMethod(this, [this, text] { OnError(text); }, Qt::QueuedConnection);
    }
    ~Device() override { Release(); }

    uint32_t id() const { return m_id; }
    const QByteArray& alias() const { return m_alias; }
    const MediaPipeline* pipeline() const { return m_pipeline; }

    // Starts a play whose normal end is reported to callback (null: not reported).
    void Play(NotifyFn callback)
    {
        if (callback) {
            Notify(kNotifySuperseded); // a newer request takes the place of an older one
            m_notify = std::move(callback);
        }
        m_wantPlay = true;
        if (m_pendingSeek >= 0)
            return; // starts once the seek has been made
        if (m_atEnd)
            SeekTo(0); // after the end a play starts again from the beginning
        gst_element_set_state(element(), GST_STATE_PLAYING);
    }
    void PlayFrom(qint64 ms)
    {
        if (!m_prerolled)
            m_prerolled = m_pipeline && m_pipeline->IsPrerolled();
        if (m_prerolled)
            SeekTo(ms);
        else
            m_pendingSeek = ms; // a seek needs the first frames: made when they are there
        Play(nullptr);
    }
    void Stop()
    {
        Notify(kNotifyAborted);
        m_wantPlay = false;
        // The position stays: a later "play" goes on from there.
        gst_element_set_state(element(), GST_STATE_PAUSED);
    }
    void Close();

private:
    GstElement* element() const { return m_pipeline ? m_pipeline->element() : nullptr; }
    void Notify(unsigned code)
    {
        if (!m_notify)
            return;
        NotifyFn fn = std::move(m_notify);
        m_notify = nullptr;
        fn(code, m_id);
    }
    void SeekTo(qint64 ms)
    {
        m_atEnd = false;
        gst_element_seek_simple(element(), GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                ms * GST_MSECOND);
    }
    void OnEvent(MediaPipeline::Event event, const QString& text)
    {
        switch (event) {
        case MediaPipeline::Event::Error:
            OnError(text);
            break;
        case MediaPipeline::Event::EndOfStream:
            m_atEnd = true;
            Notify(kNotifySuccessful);
            break;
        case MediaPipeline::Event::Prerolled:
            OnPrerolled();
            break;
        }
    }
    void OnPrerolled()
    {
        m_prerolled = true;
        m_loaded = true;
        if (m_pendingSeek < 0)
            return;
        const qint64 ms = m_pendingSeek;
        m_pendingSeek = -1;
        SeekTo(ms);
        if (m_wantPlay)
            gst_element_set_state(element(), GST_STATE_PLAYING);
    }
    void OnError(const QString& text)
    {
        // The pipeline is of no use after an error: stopped, a later play starts it anew.
        gst_element_set_state(element(), GST_STATE_NULL);
        m_prerolled = false;
        m_atEnd = false;
        m_pendingSeek = -1;
        Notify(kNotifyFailure);
        if (m_pipeline && !m_loaded) {
            m_unplayable = true;
            Fail(text);
        }
    }
    // The file turned out not to be playable: the open failed after all.
    void Fail(const QString& text);
    // Lets the pipeline go (a prepared file's back to the pool, ready again); safe twice.
    void Release()
    {
        MediaPipeline* pipeline = m_pipeline;
        m_pipeline = nullptr;
        if (!pipeline)
            return;
        auto it = m_prepared ? Prepared().find(m_file) : Prepared().end();
        if (it != Prepared().end() && it->second.pipeline == pipeline) {
            if (!m_unplayable) {
                it->second.inUse = false;
                it->second.loaded = it->second.loaded || m_loaded;
                pipeline->Rewind();
                ListenWhileIdle(m_file, pipeline);
                return;
            }
            Prepared().erase(it); // the engine cannot play it: no use keeping it ready
        } else if (!m_prepared && m_loaded && !pipeline->HasFailed(nullptr)) {
            KeepClosed(m_file, pipeline);
            return;
        }
        pipeline->Discard();
    }

    uint32_t m_id;
    QByteArray m_alias;
    OpenFailedFn m_failed;
    NotifyFn m_notify;
    MediaPipeline* m_pipeline;
    QString m_file; // absolute local path
    bool m_prepared; // the pipeline is a prepared file's, not this device's own
    bool m_prerolled = false; // the first frames are there: seeks can be made
    bool m_loaded = false;    // prerolled at least once: the file is playable
    bool m_unplayable = false; // failed before it ever prerolled
    bool m_atEnd = false;
    bool m_wantPlay = false;
    qint64 m_pendingSeek = -1;
};

std::map<QByteArray, Device*>& Devices()
{
    static std::map<QByteArray, Device*> devices; // by alias, in lower case
    return devices;
}

uint32_t g_lastDeviceId = 0; // each open gets a new identifier, process-wide

Device* ByAlias(const QByteArray& alias)
{
    auto it = Devices().find(alias.toLower());
    return it == Devices().end() ? nullptr : it->second;
}

Device* ById(uint32_t id)
{
    for (auto& [alias, device] : Devices())
        if (device->id() == id)
            return device;
    return nullptr;
}

void Device::Close()
{
    Notify(kNotifyAborted);
    Devices().erase(m_alias.toLower());
    Release();
    // Possibly called while this device handles an event: delete once that has returned.
    deleteLater();
}

void Device::Fail(const QString& text)
{
    if (Devices().count(m_alias.toLower()) == 0)
        return; // closed already
    OpenFailedFn failed = std::move(m_failed);
    const uint32_t id = m_id;
    Close();
    if (failed)
        failed(id, text);
}

uint32_t Open(OpenParms* parms)
{
    if (!parms || QByteArray(parms->deviceType) != "MPEGvideo")
        return kUnsupportedType;
    if (ByAlias(parms->alias))
        return kDuplicateAlias;
    const QString file = QString::fromUtf8(Gbk::ToLocalPath(parms->elementName));
    const QFileInfo info(file);
    // A FIFO or a device would hold the engine's reading thread forever.
    if (!RegularFile::Is(file) || !info.isReadable())
        return kFileNotFound;

    // A prepared file comes with its pipeline ready, unless another device has it.
    const QString absolute = info.absoluteFilePath();
    MediaPipeline* pipeline = nullptr;
    bool prepared = false;
    bool loaded = false;
    auto it = Prepared().find(absolute);
    if (it != Prepared().end() && MakeReady(absolute)) {
        PreparedFile& entry = Prepared()[absolute];
        entry.inUse = true;
        pipeline = entry.pipeline;
        prepared = true;
        loaded = entry.loaded;
    } else if ((pipeline = TakeClosed(absolute))) {
        loaded = true; // it played before
    } else {
        pipeline = MediaPipeline::Create(absolute, MediaPipeline::Output::Music, &g_engineText);
        if (!pipeline)
            return kEngineError;
    }
    auto* device = new Device(g_lastDeviceId + 1, parms->alias, parms->failed, pipeline,
                              absolute, prepared, loaded);
    ++g_lastDeviceId;
    Devices()[parms->alias.toLower()] = device;
    parms->deviceId = device->id();
    return kNoError;
}

} // namespace

uint32_t SendCommand(uint32_t deviceId, uint32_t command, uint32_t flags, void* params)
{
    if (command == kOpen) {
        if ((flags & (kFlagOpenType | kFlagOpenElement | kFlagOpenAlias))
            != (kFlagOpenType | kFlagOpenElement | kFlagOpenAlias))
            return kUnrecognizedCommand;
        return Open(static_cast<OpenParms*>(params));
    }
    if (command == kPlay) {
        Device* device = ById(deviceId);
        if (!device)
            return kInvalidDevice;
        auto* parms = static_cast<PlayParms*>(params);
        device->Play((flags & kFlagNotify) && parms ? parms->callback : NotifyFn());
        return kNoError;
    }
    return kUnrecognizedCommand;
}

uint32_t SendString(const QByteArray& command)
{
    const QList<QByteArray> words = command.simplified().split(' ');
    if (words.size() < 2)
        return kUnrecognizedCommand;
    const QByteArray verb = words[0].toLower();
    Device* device = ByAlias(words[1]);
    if (verb == "play") {
        qint64 from = -1;
        if (words.size() == 4 && words[2].toLower() == "from") {
            bool ok = false;
            from = words[3].toLongLong(&ok);
            if (!ok || from < 0)
                return kUnrecognizedCommand;
        } else if (words.size() != 2) {
            return kUnrecognizedCommand;
        }
        if (!device)
            return kInvalidDevice;
        if (from >= 0)
            device->PlayFrom(from);
        else
            device->Play(nullptr);
        return kNoError;
    }
    if ((verb == "stop" || verb == "close") && words.size() == 2) {
        if (!device)
            return kInvalidDevice;
        if (verb == "stop")
            device->Stop();
        else
            device->Close();
        return kNoError;
    }
    return kUnrecognizedCommand;
}

QByteArray ErrorText(uint32_t code)
{
    switch (code) {
    case kNoError: return "No Error";
    case kUnrecognizedCommand: return "The command is not recognised.";
    case kInvalidDevice: return "The device is not open.";
    case kUnsupportedType: return "The device type is not supported.";
    case kFileNotFound: return "The file cannot be found or read.";
    case kDuplicateAlias: return "The alias is already in use.";
    case kEngineError: return g_engineText.left(99);
    default: return "Unknown error.";
    }
}

void StartEngine()
{
    MediaPipeline::EngineReady(nullptr);
    MediaPipeline::LoadPlugins();
}

void Prepare(const QByteArray& path)
{
    CleanUpAtExit();
    const QString file = QString::fromUtf8(Gbk::ToLocalPath(path));
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile() || !info.isReadable())
        return;
    MakeReady(info.absoluteFilePath());
}

unsigned long long PipelineSerial(const QByteArray& alias)
{
    const Device* device = ByAlias(alias);
    return device && device->pipeline() ? device->pipeline()->serial() : 0;
}

void ReleasePrepared()
{
    for (auto& [file, entry] : Prepared()) {
        if (entry.pipeline && !entry.inUse)
            delete entry.pipeline; // stops it at once; nothing of it is being handled now
    }
    // A device holding one lets it go when it closes.
    Prepared().clear();
}

bool IsReady(const QByteArray& path)
{
    const QString file = QFileInfo(QString::fromUtf8(Gbk::ToLocalPath(path))).absoluteFilePath();
    auto it = Prepared().find(file);
    return it != Prepared().end() && it->second.pipeline && !it->second.inUse
        && it->second.pipeline->IsPrerolled();
}

QList<QByteArray> OpenAliases()
{
    QList<QByteArray> aliases;
    for (auto& [alias, device] : Devices())
        aliases.append(device->alias());
    return aliases;
}

} // namespace MediaControl
