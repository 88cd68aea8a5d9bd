#include "SoundService.h"

#include "MediaPipeline.h"
#include "PcmDecoder.h"
#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gst/gst.h>

namespace {

bool StampOf(const QString& file, FileStamp& stamp)
{
    return FileStamp::Of(QFile::encodeName(file), stamp);
}

// The music is decoded into memory when its file is at most this large and its samples
// fit in the second figure (the built-in tunes take 1.4 to 2.6 MB); a longer one plays from
// its file.
constexpr qint64 kMaxDecodedMusicFile = 4 * 1024 * 1024;
constexpr qint64 kMaxDecodedMusicBytes = 16 * 1024 * 1024;

} // namespace

// One open file under a name: one pipeline for its whole life (or for the time it holds a
// prepared file's, or the one a device of the same file closed just before). Every reaction
// to the engine happens on this thread, as the pipeline's posted events arrive.
class SoundService::Device : public QObject {
public:
    // pipeline may be null: the music's samples are still being decoded; Attach gives it.
    Device(SoundService& service, DeviceId id, QByteArray name, OpenFailedFn failed,
           MediaPipeline* pipeline, QString file, bool prepared, bool loaded)
        : QObject(&service), m_service(service), m_id(id), m_name(std::move(name)),
          m_failed(std::move(failed)), m_pipeline(nullptr), m_file(std::move(file)),
          m_prepared(prepared), m_loaded(loaded)
    {
        if (pipeline)
            Attach(pipeline);
    }
    ~Device() override { Release(); }

    DeviceId id() const { return m_id; }
    const QByteArray& name() const { return m_name; }
    const QString& file() const { return m_file; }
    bool prepared() const { return m_prepared; }
    bool loaded() const { return m_loaded; }
    bool unplayable() const { return m_unplayable; }
    const MediaPipeline* pipeline() const { return m_pipeline; }
    bool waiting() const { return !m_pipeline && !m_released; }

    // The pipeline comes: what was asked for meanwhile (a play, a position) is done on it.
    void Attach(MediaPipeline* pipeline)
    {
        m_pipeline = pipeline;
        m_pipeline->SetHandler([this](MediaPipeline::Event event, const QString& text) {
            OnEvent(event, text);
        });
        m_prerolled = m_pipeline->IsPrerolled();
        // An error that came before this device listened was meant for it all the same.
        QString text;
        if (m_pipeline->HasFailed(&text))
            QMetaObject::invokeMethod(this, [this, text] { OnError(text); }, Qt::QueuedConnection);
        if (m_pendingSeek >= 0 && m_prerolled) {
            const qint64 ms = m_pendingSeek;
            m_pendingSeek = -1;
            SeekTo(ms);
        }
        if (m_wantPlay && m_pendingSeek < 0)
            gst_element_set_state(element(), GST_STATE_PLAYING);
    }
    // No pipeline could be had for the file: the open failed after all.
    void FailToAttach(const QString& text)
    {
        m_unplayable = true;
        Fail(text);
    }

    void Play(EndFn whenEnded)
    {
        if (whenEnded) {
            Tell(End::Superseded); // a newer request takes the place of an older one
            m_whenEnded = std::move(whenEnded);
        }
        m_wantPlay = true;
        if (m_pendingSeek >= 0 || !m_pipeline)
            return; // starts once the seek has been made, or the pipeline is there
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
        Tell(End::Aborted);
        m_wantPlay = false;
        if (m_pipeline)
            gst_element_set_state(element(), GST_STATE_PAUSED);
    }
    void Close()
    {
        Tell(End::Aborted);
        m_service.forget(*this);
        Release();
        // Possibly called while this device handles an event: deleted once that has returned.
        deleteLater();
    }

private:
    GstElement* element() const { return m_pipeline ? m_pipeline->element() : nullptr; }
    void Tell(End end)
    {
        if (!m_whenEnded)
            return;
        EndFn fn = std::move(m_whenEnded);
        m_whenEnded = nullptr;
        fn(end, m_id);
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
            Tell(End::Played);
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
        Tell(End::Failed);
        if (m_pipeline && !m_loaded) {
            m_unplayable = true;
            Fail(text);
        }
    }
    // The file turned out not to be playable: the open failed after all.
    void Fail(const QString& text)
    {
        if (m_service.byId(m_id) != this)
            return; // closed already
        OpenFailedFn failed = std::move(m_failed);
        Close();
        if (failed)
            failed(m_id, text);
    }
    // Safe twice.
    void Release()
    {
        m_released = true;
        MediaPipeline* pipeline = m_pipeline;
        m_pipeline = nullptr;
        if (pipeline)
            m_service.release(*this, pipeline);
    }

    SoundService& m_service;
    DeviceId m_id;
    QByteArray m_name;
    OpenFailedFn m_failed;
    EndFn m_whenEnded;
    MediaPipeline* m_pipeline;
    QString m_file; // absolute local path
    bool m_prepared; // the pipeline is a prepared file's, not this device's own
    bool m_prerolled = false; // the first frames are there: seeks can be made
    bool m_loaded = false;    // prerolled at least once: the file is playable
    bool m_unplayable = false; // failed before it ever prerolled
    bool m_atEnd = false;
    bool m_wantPlay = false;
    bool m_released = false;
    qint64 m_pendingSeek = -1;
};

SoundService::SoundService(QObject* parent) : QObject(parent) {}

SoundService::~SoundService()
{
    m_ending = true;
    delete m_decoder;
    m_decoder = nullptr;
    // Devices still open, and closed ones not yet deleted, let their pipelines go now.
    const QList<Device*> devices = findChildren<Device*>(Qt::FindDirectChildrenOnly);
    m_devices.clear();
    qDeleteAll(devices);
    releasePrepared();
    delete m_closed.pipeline; // stops it at once; nothing of it is being handled now
    m_closed = ClosedPipeline();
}

void SoundService::observe(const Call& call) const
{
    if (m_observer)
        m_observer(call);
}

SoundService::Device* SoundService::byId(DeviceId id) const
{
    for (const auto& [name, device] : m_devices)
        if (device->id() == id)
            return device;
    return nullptr;
}

SoundService::Device* SoundService::byName(const QByteArray& name) const
{
    auto it = m_devices.find(name.toLower());
    return it == m_devices.end() ? nullptr : it->second;
}

SoundService::Error SoundService::open(const QString& localFile, const QByteArray& name,
                                       Output output, OpenFailedFn failed, DeviceId* device)
{
    Call call;
    call.kind = Call::Kind::Open;
    call.name = name;
    call.file = localFile;
    call.output = output;
    observe(call);
    if (byName(name))
        return Error::NameInUse;
    const QFileInfo info(localFile);
    // A FIFO or a device would hold the engine's reading thread forever.
    if (localFile.isEmpty() || !RegularFile::Is(localFile) || !info.isReadable())
        return Error::FileNotFound;

    // A prepared file comes with its pipeline ready, unless another device has it.
    const QString absolute = info.absoluteFilePath();
    MediaPipeline* pipeline = nullptr;
    bool prepared = false;
    bool loaded = false;
    if (m_prepared.count(absolute) && makeReady(absolute)) {
        PreparedFile& entry = m_prepared[absolute];
        entry.inUse = true;
        pipeline = entry.pipeline;
        prepared = true;
        loaded = entry.loaded;
    } else if ((pipeline = takeClosed(absolute))) {
        loaded = true; // it played before
    } else if (output == Output::Music && (pipeline = decodedMusic(absolute))) {
        // from memory
    } else if (output == Output::Music && decodeMusic(absolute)) {
        // the device waits for the samples
    } else {
        pipeline = MediaPipeline::Create(absolute,
                                         output == Output::Music ? MediaPipeline::Output::Music
                                                                 : MediaPipeline::Output::Effect,
                                         &m_engineText);
        if (!pipeline)
            return Error::Engine;
    }
    const DeviceId id(++m_lastDeviceId);
    m_devices[name.toLower()] =
        new Device(*this, id, name, std::move(failed), pipeline, absolute, prepared, loaded);
    *device = id;
    return Error::None;
}

SoundService::Device* SoundService::receive(Call::Kind kind, DeviceId id, qint64 fromMs,
                                            bool toldOfEnd) const
{
    Device* device = byId(id);
    Call call;
    call.kind = kind;
    call.name = device ? device->name() : QByteArray();
    call.fromMs = fromMs;
    call.toldOfEnd = toldOfEnd;
    observe(call);
    return device;
}

SoundService::Error SoundService::play(DeviceId id, EndFn whenEnded)
{
    Device* device = receive(Call::Kind::Play, id, -1, bool(whenEnded));
    if (!device)
        return Error::NoSuchDevice;
    device->Play(std::move(whenEnded));
    return Error::None;
}

SoundService::Error SoundService::playFrom(DeviceId id, qint64 fromMs)
{
    Device* device = receive(Call::Kind::Play, id, fromMs, false);
    if (!device)
        return Error::NoSuchDevice;
    if (fromMs < 0)
        return Error::BadPosition;
    device->PlayFrom(fromMs);
    return Error::None;
}

SoundService::Error SoundService::stop(DeviceId id)
{
    if (Device* device = receive(Call::Kind::Stop, id, -1, false)) {
        device->Stop();
        return Error::None;
    }
    return Error::NoSuchDevice;
}

SoundService::Error SoundService::close(DeviceId id)
{
    if (Device* device = receive(Call::Kind::Close, id, -1, false)) {
        device->Close();
        return Error::None;
    }
    return Error::NoSuchDevice;
}

QByteArray SoundService::errorText(Error error) const
{
    switch (error) {
    case Error::None: return "No Error";
    case Error::NoSuchDevice: return "The device is not open.";
    case Error::FileNotFound: return "The file cannot be found or read.";
    case Error::NameInUse: return "The alias is already in use.";
    case Error::BadPosition: return "The position is not in the sound.";
    case Error::Engine: return m_engineText.left(99);
    }
    return "Unknown error.";
}

MediaPipeline* SoundService::decodedMusic(const QString& file)
{
    FileStamp stamp;
    if (m_music.file != file || !StampOf(file, stamp) || stamp != m_music.stamp) {
        return nullptr;
    }
    return MediaPipeline::CreateForSamples(m_music.samples, m_music.rate, MediaPipeline::Output::Music,
                                           &m_engineText, m_music.channels);
}

bool SoundService::decodeMusic(const QString& file)
{
    FileStamp stamp;
    if (QFileInfo(file).size() > kMaxDecodedMusicFile || !StampOf(file, stamp))
        return false;
    if (m_undecodable.file == file && m_undecodable.stamp == stamp)
        return false; // too long, or not for the decoder: from the file again

    if (m_decoder && m_decoder->file() == file)
        return true; // already on its way
    if (m_decoder) {
        const QString other = m_decoder->file();
        delete m_decoder; // stops it
        m_decoder = nullptr;
        attachWaiting(other);
    }
    m_decoder = PcmDecoder::Start(
        file, kMaxDecodedMusicBytes,
        [this, file, stamp](bool ok, const PcmDecoder::Pcm& pcm, const QString&) {
            musicDecoded(ok, file, stamp, pcm.samples, pcm.rate, pcm.channels);
        });
    return m_decoder != nullptr;
}

void SoundService::musicDecoded(bool ok, const QString& file, const FileStamp& stamp,
                                QByteArray samples, int rate, int channels)
{
    if (m_decoder) {
        m_decoder->deleteLater(); // this runs inside its report
        m_decoder = nullptr;
    }
    if (ok) {
        m_music = DecodedMusic{file, stamp, std::move(samples), rate, channels};
    } else {
        if (m_music.file == file)
            m_music = DecodedMusic();
        m_undecodable = DecodedMusic{file, stamp, {}, 0, 0};
    }
    attachWaiting(file);
}

void SoundService::attachWaiting(const QString& file)
{
    // The open ones (attaching may close one, so from a copy).
    QList<Device*> devices;
    for (const auto& [name, device] : m_devices)
        devices.append(device);
    for (Device* device : devices) {
        if (!device->waiting() || device->file() != file || byId(device->id()) != device)
            continue;
        MediaPipeline* pipeline = decodedMusic(file);
        if (!pipeline)
            pipeline = MediaPipeline::Create(file, MediaPipeline::Output::Music, &m_engineText);
        if (pipeline)
            device->Attach(pipeline);
        else
            device->FailToAttach(QString::fromUtf8(m_engineText));
    }
}

void SoundService::forget(const Device& device)
{
    auto it = m_devices.find(device.name().toLower());
    if (it != m_devices.end() && it->second == &device)
        m_devices.erase(it);
}

void SoundService::release(const Device& device, MediaPipeline* pipeline)
{
    auto it = device.prepared() ? m_prepared.find(device.file()) : m_prepared.end();
    const bool pooled = it != m_prepared.end() && it->second.pipeline == pipeline;
    if (m_ending) {
        if (pooled)
            m_prepared.erase(it);
        delete pipeline; // stops it at once; nothing of it is being handled now
        return;
    }
    if (pooled) {
        if (!device.unplayable()) {
            it->second.inUse = false;
            it->second.loaded = it->second.loaded || device.loaded();
            pipeline->Rewind();
            listenWhileIdle(device.file(), pipeline);
            return;
        }
        m_prepared.erase(it); // the engine cannot play it: no use keeping it ready
    } else if (!device.prepared() && device.loaded() && !pipeline->HasFailed(nullptr)) {
        keepClosed(device.file(), pipeline);
        return;
    }
    pipeline->Discard();
}

// While no device has it, the pool listens to the pipeline: a failure lets it go (the file
// is then opened as any other).
void SoundService::listenWhileIdle(const QString& file, MediaPipeline* pipeline)
{
    pipeline->SetHandler([this, file](MediaPipeline::Event event, const QString&) {
        auto it = m_prepared.find(file);
        if (it == m_prepared.end())
            return;
        if (event == MediaPipeline::Event::Prerolled)
            it->second.loaded = true;
        else if (event == MediaPipeline::Event::Error)
            unprepare(file);
    });
}

void SoundService::unprepare(const QString& file)
{
    auto it = m_prepared.find(file);
    if (it == m_prepared.end())
        return;
    if (it->second.pipeline && !it->second.inUse)
        it->second.pipeline->Discard();
    m_prepared.erase(it);
}

// Makes a ready pipeline for file, replacing one of older content; true if one is there.
bool SoundService::makeReady(const QString& file)
{
    FileStamp stamp;
    if (!StampOf(file, stamp))
        return false;
    PreparedFile& entry = m_prepared[file];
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
        m_prepared.erase(file);
        return false;
    }
    listenWhileIdle(file, entry.pipeline);
    return true;
}

void SoundService::dropClosed()
{
    if (m_closed.pipeline)
        m_closed.pipeline->Discard();
    m_closed = ClosedPipeline();
}

void SoundService::keepClosed(const QString& file, MediaPipeline* pipeline)
{
    dropClosed();
    FileStamp stamp;
    if (!StampOf(file, stamp)) {
        pipeline->Discard();
        return;
    }
    pipeline->SetHandler(nullptr);
    pipeline->Restart();
    m_closed = ClosedPipeline{file, stamp, pipeline};
    QTimer::singleShot(0, pipeline, [this, pipeline] {
        if (m_closed.pipeline == pipeline)
            dropClosed();
    });
}

// The kept pipeline if it is file's as it is now; otherwise null (and it is let go).
MediaPipeline* SoundService::takeClosed(const QString& file)
{
    if (!m_closed.pipeline || m_closed.file != file)
        return nullptr;
    FileStamp stamp;
    if (!StampOf(file, stamp) || stamp != m_closed.stamp) {
        dropClosed();
        return nullptr;
    }
    MediaPipeline* pipeline = m_closed.pipeline;
    m_closed = ClosedPipeline();
    return pipeline;
}

void SoundService::prepare(const QString& localFile)
{
    const QFileInfo info(localFile);
    if (localFile.isEmpty() || !info.isFile() || !info.isReadable())
        return;
    makeReady(info.absoluteFilePath());
}

void SoundService::releasePrepared()
{
    for (auto& [file, entry] : m_prepared) {
        if (entry.pipeline && !entry.inUse)
            delete entry.pipeline; // stops it at once; nothing of it is being handled now
    }
    // A device holding one lets it go when it closes.
    m_prepared.clear();
}

bool SoundService::isReady(const QString& localFile) const
{
    auto it = m_prepared.find(QFileInfo(localFile).absoluteFilePath());
    return it != m_prepared.end() && it->second.pipeline && !it->second.inUse
        && it->second.pipeline->IsPrerolled();
}

QList<QByteArray> SoundService::openNames() const
{
    QList<QByteArray> names;
    for (const auto& [key, device] : m_devices)
        names.append(device->name());
    return names;
}

unsigned long long SoundService::pipelineSerial(DeviceId id) const
{
    const Device* device = byId(id);
    return device && device->pipeline() ? device->pipeline()->serial() : 0;
}

bool SoundService::playsFromMemory(DeviceId id) const
{
    const Device* device = byId(id);
    return device && device->pipeline() && device->pipeline()->holdsSamples();
}

void SoundService::startEngine()
{
    MediaPipeline::EngineReady(nullptr);
    MediaPipeline::LoadPlugins();
}
