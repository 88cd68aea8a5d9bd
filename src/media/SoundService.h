#pragma once
// The sounds of the program: sound files opened as devices over GStreamer pipelines
// (MediaPipeline), each under a name of its player, and driven by typed calls: open, play
// (from where it stands or from a position, its end reported or not), stop, close.
//
// User-interface thread only; the engine's messages reach it as posted events, so nothing
// polls. A call's result is an Error, Error::None for success.
//
// Between devices the service keeps pipelines so that a sound starts at once: the files
// made ready with prepare (the feedback sounds), and the pipeline of the device closed
// last, for one turn of the event loop (the music loop closes its device at the end and at
// once opens the same file again).
#include "FileStamp.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>

class MediaPipeline;
class PcmDecoder;

class SoundService : public QObject {
    Q_OBJECT
public:
    // One open sound file. Each open gets a new one, never given out again by this service;
    // the default one is no device.
    class DeviceId {
    public:
        constexpr DeviceId() = default;
        constexpr explicit DeviceId(uint32_t value) : m_value(value) {}
        constexpr uint32_t value() const { return m_value; }
        constexpr bool isValid() const { return m_value != 0; }
        friend constexpr bool operator==(DeviceId a, DeviceId b) { return a.m_value == b.m_value; }
        friend constexpr bool operator!=(DeviceId a, DeviceId b) { return !(a == b); }

    private:
        uint32_t m_value = 0;
    };

    // How a play that asked to be told of its end came to an end.
    enum class End {
        Played = 1,     // to the end of the sound
        Superseded = 2, // a newer play asked to be told instead
        Aborted = 4,    // stopped or closed
        Failed = 8,     // the engine could not go on
    };
    Q_ENUM(End)

    // How a device's output is buffered: an effect starts at once; music is written in long
    // periods, so that it seldom wakes the program while it plays.
    enum class Output { Effect, Music };
    Q_ENUM(Output)

    enum class Error {
        None,
        NoSuchDevice,
        FileNotFound, // missing, not a regular file, or unreadable
        NameInUse,    // another device is open under the name
        BadPosition,  // a play from before the beginning
        Engine,       // the engine's own text, see errorText
    };
    Q_ENUM(Error)

    using EndFn = std::function<void(End end, DeviceId device)>;
    // Told when the engine finds, after the open, that it cannot play the file; the device
    // is closed by then.
    using OpenFailedFn = std::function<void(DeviceId device, const QString& engineText)>;

    // A call as the service received it (tests look at the calls their players make).
    struct Call {
        enum class Kind { Open, Play, Stop, Close };
        Kind kind = Kind::Open;
        QByteArray name;  // the device's name (empty for an unknown device)
        QString file;     // Open: the file asked for
        Output output = Output::Effect; // Open: how it is buffered
        qint64 fromMs = -1; // Play: the position, -1 from where the device stands
        bool toldOfEnd = false; // Play: its end is reported
        friend bool operator==(const Call& a, const Call& b)
        {
            return a.kind == b.kind && a.name == b.name && a.file == b.file
                && a.output == b.output && a.fromMs == b.fromMs
                && a.toldOfEnd == b.toldOfEnd;
        }
    };
    using CallObserver = std::function<void(const Call& call)>;

    explicit SoundService(QObject* parent = nullptr);
    ~SoundService() override;

    // Opens localFile under name; device is set on success. A prepared file plays as an
    // effect whatever output is asked for.
    Error open(const QString& localFile, const QByteArray& name, Output output, OpenFailedFn failed,
               DeviceId* device);
    // Plays from where the device stands (from the beginning after its end). With whenEnded
    // the end of this play is reported to it; without, an earlier play's report still comes.
    Error play(DeviceId device, EndFn whenEnded = {});
    // Plays from fromMs milliseconds into the sound.
    Error playFrom(DeviceId device, qint64 fromMs);
    // Stops; the position stays, a later play goes on from there.
    Error stop(DeviceId device);
    Error close(DeviceId device);

    // The text of an error; for Error::Engine the engine's text of the last such error.
    QByteArray errorText(Error error) const;

    // Keeps the sound file ready to start at once: decoded up to its first samples on a
    // short-latency output, while this service lives or until releasePrepared. An open of
    // that file then takes the ready pipeline, and its close makes it ready again. A file
    // replaced on disk is made ready anew at its next open; one the engine cannot play is
    // opened as any other file.
    void prepare(const QString& localFile);
    void releasePrepared();
    // Whether localFile is prepared, free and decoded up to its first samples now (tests).
    bool isReady(const QString& localFile) const;

    // The names of the devices open now (tests).
    QList<QByteArray> openNames() const;
    // The serial number of the device's pipeline, 0 if none (tests; see MediaPipeline).
    unsigned long long pipelineSerial(DeviceId device) const;
    // Whether the device plays samples decoded into memory rather than its file (tests).
    bool playsFromMemory(DeviceId device) const;
    // Sees every call while set (tests); empty: nothing sees them.
    void setCallObserver(CallObserver observer) { m_observer = std::move(observer); }

    // Starts the sound engine and loads its players' plugins (it takes milliseconds), so
    // that the first open finds them ready; from any thread, once or more.
    static void startEngine();

private:
    class Device;
    // A file kept ready: its pipeline waits paused at the start while no device has it.
    struct PreparedFile {
        FileStamp stamp;
        MediaPipeline* pipeline = nullptr;
        bool inUse = false;
        bool loaded = false; // prerolled at least once: the engine can play it
    };
    // The pipeline of the device closed last, kept until the event loop runs again: a new
    // pipeline for each round of the music left a few hundred kilobytes behind. Only an
    // open of the same, unchanged file takes it.
    struct ClosedPipeline {
        QString file;
        FileStamp stamp;
        MediaPipeline* pipeline = nullptr;
    };

    // The samples of the music file opened last, decoded whole, while the file is unchanged:
    // the music plays them from memory, round after round.
    struct DecodedMusic {
        QString file;
        FileStamp stamp;
        QByteArray samples;
        int rate = 0;
        int channels = 0;
    };

    void observe(const Call& call) const;
    // A pipeline on the decoded samples of file as it is now, or null if there are none.
    MediaPipeline* decodedMusic(const QString& file);
    // Whether file is decoded into memory for the music (devices then wait for it).
    bool decodeMusic(const QString& file);
    void musicDecoded(bool ok, const QString& file, const FileStamp& stamp, QByteArray samples,
                      int rate, int channels);
    // The devices waiting for the samples of file get a pipeline: on them if there are
    // some, else on the file itself.
    void attachWaiting(const QString& file);
    // The device id names, once the observer has seen the call (null: no such device).
    Device* receive(Call::Kind kind, DeviceId id, qint64 fromMs, bool toldOfEnd) const;
    Device* byId(DeviceId id) const;
    Device* byName(const QByteArray& name) const;
    bool makeReady(const QString& file);
    void unprepare(const QString& file);
    void listenWhileIdle(const QString& file, MediaPipeline* pipeline);
    void keepClosed(const QString& file, MediaPipeline* pipeline);
    MediaPipeline* takeClosed(const QString& file);
    void dropClosed();
    // A closing device lets its pipeline go: a prepared file's back to the pool, one that
    // played kept for one turn of the event loop, any other stopped for good.
    void release(const Device& device, MediaPipeline* pipeline);
    void forget(const Device& device);

    std::map<QByteArray, Device*> m_devices; // by name, in lower case
    std::map<QString, PreparedFile> m_prepared; // by absolute local path
    ClosedPipeline m_closed;
    DecodedMusic m_music;
    DecodedMusic m_undecodable; // the last file that could not be decoded (no samples kept)
    PcmDecoder* m_decoder = nullptr; // decodes the music, one file at a time (not a child:
                                     // the devices are this object's only children)
    uint32_t m_lastDeviceId = 0;
    QByteArray m_engineText;
    CallObserver m_observer;
    bool m_ending = false; // the destructor runs: pipelines are stopped, none kept
};
