#include "MediaControl.h"

#include "Gbk.h"
#include "RegularFile.h"

#include <QFileInfo>
#include <QList>
#include <QTimer>
#include <QUrl>

#include <gst/gst.h>

#include <map>

namespace MediaControl {
namespace {

// playbin's "flags": audio only, no video and no subtitles.
constexpr guint kPlayFlagAudio = 0x2;
// How often the devices' buses are read on the user-interface thread.
constexpr int kBusPollMs = 20;

QByteArray g_engineText;

// GStreamer once per process; false (and the reason in g_engineText) if it cannot start.
bool EngineReady()
{
    static QByteArray failure; // empty: started
    static const bool ready = [] {
        GError* error = nullptr;
        const bool ok = gst_init_check(nullptr, nullptr, &error);
        if (!ok)
            failure = error ? QByteArray(error->message) : QByteArray("GStreamer failed.");
        g_clear_error(&error);
        return ok;
    }();
    if (!ready)
        g_engineText = failure;
    return ready;
}

// The text of an error message, which it consumes.
QString ErrorTextOf(GstMessage* message)
{
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const QString text = QString::fromUtf8(error ? error->message : "Unknown engine error.");
    g_clear_error(&error);
    gst_message_unref(message);
    return text;
}

// One open file under an alias: one playbin for its whole life. Its bus is read by a timer
// on this thread, so every reaction (and the close) happens outside the streaming threads
// and none of them ever waits for this one.
class Device : public QObject {
public:
    Device(uint32_t id, QByteArray alias, OpenFailedFn failed, GstElement* pipeline)
        : m_id(id), m_alias(std::move(alias)), m_failed(std::move(failed)),
          m_pipeline(pipeline), m_bus(gst_element_get_bus(pipeline))
    {
        m_poll.setInterval(kBusPollMs);
        connect(&m_poll, &QTimer::timeout, this, &Device::ReadBus);
        m_poll.start();
    }
    ~Device() override { Release(); }

    uint32_t id() const { return m_id; }
    const QByteArray& alias() const { return m_alias; }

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
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    }
    void PlayFrom(qint64 ms)
    {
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
        gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    }
    void Close();

private:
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
        gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                ms * GST_MSECOND);
    }
    void ReadBus()
    {
        // A reaction may close the device (the notified owner closing it): stop then.
        while (m_bus) {
            GstMessage* message = gst_bus_pop(m_bus);
            if (!message)
                return;
            switch (GST_MESSAGE_TYPE(message)) {
            case GST_MESSAGE_ERROR:
                OnError(ErrorTextOf(message));
                break;
            case GST_MESSAGE_EOS:
                gst_message_unref(message);
                m_atEnd = true;
                Notify(kNotifySuccessful);
                break;
            case GST_MESSAGE_ASYNC_DONE: {
                const bool mine = GST_MESSAGE_SRC(message) == GST_OBJECT(m_pipeline);
                gst_message_unref(message);
                if (mine)
                    OnPrerolled();
                break;
            }
            default:
                gst_message_unref(message);
                break;
            }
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
            gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    }
    void OnError(const QString& text)
    {
        // The pipeline is of no use after an error: stopped, a later play starts it anew.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        m_prerolled = false;
        m_atEnd = false;
        m_pendingSeek = -1;
        Notify(kNotifyFailure);
        if (m_bus && !m_loaded)
            Fail(text);
    }
    // The file turned out not to be playable: the open failed after all.
    void Fail(const QString& text);
    // Stops the pipeline and lets it go; safe to call twice.
    void Release()
    {
        m_poll.stop();
        if (m_bus) {
            gst_object_unref(m_bus);
            m_bus = nullptr;
        }
        if (m_pipeline) {
            // Joins the streaming threads; none of them waits for this thread.
            gst_element_set_state(m_pipeline, GST_STATE_NULL);
            gst_object_unref(m_pipeline);
            m_pipeline = nullptr;
        }
    }

    uint32_t m_id;
    QByteArray m_alias;
    OpenFailedFn m_failed;
    NotifyFn m_notify;
    GstElement* m_pipeline;
    GstBus* m_bus;
    QTimer m_poll;
    bool m_prerolled = false; // the first frames are there: seeks can be made
    bool m_loaded = false;    // prerolled at least once: the file is playable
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
    // Possibly called while this device reads its bus: delete once that has returned.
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

    if (!EngineReady())
        return kEngineError;
    GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
    if (!pipeline) {
        g_engineText = "The GStreamer element playbin is missing.";
        return kEngineError;
    }
    gst_object_ref_sink(pipeline);
    const QByteArray uri = QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded();
    g_object_set(pipeline, "uri", uri.constData(), "flags", kPlayFlagAudio, nullptr);
    // autoaudiosink finds the sound server or device, or else a clock-bound fakesink. Where
    // it is missing, such a fakesink stands in: the sound still takes its real time and
    // comes to its end, so the music still loops.
    GstPluginFeature* autoSink = gst_registry_lookup_feature(gst_registry_get(), "autoaudiosink");
    if (autoSink) {
        gst_object_unref(autoSink);
    } else if (GstElement* fake = gst_element_factory_make("fakesink", nullptr)) {
        g_object_set(fake, "sync", TRUE, nullptr);
        g_object_set(pipeline, "audio-sink", fake, nullptr);
    }
    // Paused: decoding begins, so that a file the engine cannot play is found before any
    // sound. A failure found here at once fails the open itself.
    if (gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        GstBus* bus = gst_element_get_bus(pipeline);
        GstMessage* error = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        g_engineText = error ? Gbk::FromUnicode(ErrorTextOf(error))
                             : QByteArray("The engine cannot open the file.");
        gst_object_unref(bus);
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        return kEngineError;
    }
    auto* device = new Device(g_lastDeviceId + 1, parms->alias, parms->failed, pipeline);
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

QList<QByteArray> OpenAliases()
{
    QList<QByteArray> aliases;
    for (auto& [alias, device] : Devices())
        aliases.append(device->alias());
    return aliases;
}

} // namespace MediaControl
