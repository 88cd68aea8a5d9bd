#pragma once
// A small media control layer over GStreamer's playbin: devices opened on a sound file under an
// alias, driven by command messages (open, play with notification) and command texts
// ("play <alias> [from <ms>]", "stop <alias>", "close <alias>"). Results are error codes,
// 0 for success. User-interface thread only; the engine's messages reach it as posted
// events, so nothing polls.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace MediaControl {

// Command messages and their flags.
constexpr uint32_t kOpen = 0x0803;
constexpr uint32_t kPlay = 0x0806;
constexpr uint32_t kFlagNotify = 0x1;
constexpr uint32_t kFlagOpenElement = 0x200;
constexpr uint32_t kFlagOpenAlias = 0x400;
constexpr uint32_t kFlagOpenType = 0x2000;

// Notification codes.
constexpr unsigned kNotifySuccessful = 1;
constexpr unsigned kNotifySuperseded = 2;
constexpr unsigned kNotifyAborted = 4;
constexpr unsigned kNotifyFailure = 8;

// Error codes.
enum Error : uint32_t {
    kNoError = 0,
    kUnrecognizedCommand = 261,
    kInvalidDevice = 263,
    kUnsupportedType = 266,
    kFileNotFound = 275,
    kDuplicateAlias = 289,
    kEngineError = 512, // the engine's own text, see ErrorText
};

// Receives a notification: its code and the device identifier.
using NotifyFn = std::function<void(unsigned code, uint32_t deviceId)>;
// Told when the engine finds, after the open, that it cannot play the file.
using OpenFailedFn = std::function<void(uint32_t deviceId, const QString& engineText)>;

struct OpenParms {
    const char* deviceType = nullptr; // "MPEGvideo"
    QByteArray elementName;           // the file, a GBK path
    QByteArray alias;
    OpenFailedFn failed;
    uint32_t deviceId = 0; // out
};

struct PlayParms {
    NotifyFn callback;
};

uint32_t SendCommand(uint32_t deviceId, uint32_t command, uint32_t flags, void* params);
uint32_t SendString(const QByteArray& command);
// The text of an error code; for kEngineError the engine's text of the last such error.
QByteArray ErrorText(uint32_t code);

// Starts the sound engine and loads its players' plugins (it takes milliseconds), so that
// the first open finds them ready; from any thread, once or more.
void StartEngine();

// The aliases of the devices open now (tests).
QList<QByteArray> OpenAliases();
// The serial number of the pipeline under alias, 0 if none (tests; see MediaPipeline).
unsigned long long PipelineSerial(const QByteArray& alias);

// Keeps the sound file path (GBK) ready to start at once: decoded up to its first samples
// on a short-latency output, for the life of the process. An open of that file then takes
// the ready pipeline, and its close makes it ready again. A file replaced on disk is made
// ready anew at its next open; one the engine cannot play is opened as any other file.
void Prepare(const QByteArray& path);
// Lets every prepared file go (also done when the application object ends).
void ReleasePrepared();
// Whether path is prepared, free and decoded up to its first samples now (tests).
bool IsReady(const QByteArray& path);

} // namespace MediaControl
