#include "MediaControl.h"

#include "Gbk.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QList>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>

#include <map>

namespace MediaControl {
namespace {

// One open file under an alias: one media player object for its whole life.
class Device : public QObject {
public:
    Device(uint32_t id, QByteArray alias, OpenFailedFn failed)
        : m_id(id), m_alias(std::move(alias)), m_failed(std::move(failed))
    {
        m_player.setAudioOutput(&m_output);
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, &Device::OnStatus);
        connect(&m_player, &QMediaPlayer::errorOccurred, this, &Device::OnError);
    }

    uint32_t id() const { return m_id; }
    const QByteArray& alias() const { return m_alias; }
    QMediaPlayer& player() { return m_player; }

    // Starts a play whose normal end is reported to callback (null: not reported).
    void Play(NotifyFn callback)
    {
        if (callback) {
            Notify(kNotifySuperseded); // a newer request takes the place of an older one
            m_notify = std::move(callback);
        }
        m_player.play();
    }
    void Stop()
    {
        Notify(kNotifyAborted);
        m_player.pause(); // the position stays: a later "play" goes on from there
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
    void OnStatus(QMediaPlayer::MediaStatus status)
    {
        if (status == QMediaPlayer::EndOfMedia)
            Notify(kNotifySuccessful);
        else if (status == QMediaPlayer::InvalidMedia)
            Fail(m_player.errorString());
    }
    void OnError(QMediaPlayer::Error error, const QString& text)
    {
        if (error == QMediaPlayer::NoError)
            return;
        // The engine keeps saying it plays after an error.
        m_player.stop();
        Notify(kNotifyFailure);
        if (!Loaded())
            Fail(text);
    }
    bool Loaded() const
    {
        const auto s = m_player.mediaStatus();
        return s != QMediaPlayer::NoMedia && s != QMediaPlayer::LoadingMedia
            && s != QMediaPlayer::InvalidMedia;
    }
    // The file turned out not to be playable: the open failed after all.
    void Fail(const QString& text);

    uint32_t m_id;
    QByteArray m_alias;
    OpenFailedFn m_failed;
    NotifyFn m_notify;
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

std::map<QByteArray, Device*>& Devices()
{
    static std::map<QByteArray, Device*> devices; // by alias, in lower case
    return devices;
}

uint32_t g_lastDeviceId = 0; // each open gets a new identifier, process-wide
QByteArray g_engineText;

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
    disconnect(&m_player, nullptr, this, nullptr);
    m_player.stop();
    // Possibly called from one of the player's own signals: delete once it has returned.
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
    if (file.isEmpty() || !info.isFile() || !info.isReadable())
        return kFileNotFound;

    auto* device = new Device(g_lastDeviceId + 1, parms->alias, parms->failed);
    device->player().setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    if (device->player().error() != QMediaPlayer::NoError
        || device->player().mediaStatus() == QMediaPlayer::InvalidMedia) {
        g_engineText = Gbk::FromUnicode(device->player().errorString());
        delete device;
        return kEngineError;
    }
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
            device->player().setPosition(from);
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
