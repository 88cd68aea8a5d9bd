#include "Speech.h"

#include "MediaPipeline.h"

#include <QMetaObject>
#include <QPointer>

#include <gst/gst.h>

#include <espeak-ng/speak_lib.h>

#include <dlfcn.h>

namespace {

// espeak-ng and the sound libraries it links (about 30) are loaded on first use, on the
// thread that loads the voice beside the start-up, rather than before the first frame.
struct Espeak {
    decltype(&espeak_Initialize) initialize = nullptr;
    decltype(&espeak_SetSynthCallback) setSynthCallback = nullptr;
    decltype(&espeak_SetVoiceByName) setVoiceByName = nullptr;
    decltype(&espeak_Synth) synth = nullptr;

    bool Load()
    {
        void* lib = dlopen(MIRELO_ESPEAK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return false;
        initialize = reinterpret_cast<decltype(initialize)>(dlsym(lib, "espeak_Initialize"));
        setSynthCallback = reinterpret_cast<decltype(setSynthCallback)>(dlsym(lib, "espeak_SetSynthCallback"));
        setVoiceByName = reinterpret_cast<decltype(setVoiceByName)>(dlsym(lib, "espeak_SetVoiceByName"));
        synth = reinterpret_cast<decltype(synth)>(dlsym(lib, "espeak_Synth"));
        return initialize && setSynthCallback && setVoiceByName && synth;
    }
};

// espeak-ng keeps global state: one engine for the process, used under this lock.
std::mutex g_engineMutex;
Espeak g_espeak;
int g_sampleRate = 0; // 0: not tried yet; -1: no engine

int CollectSamples(short* wav, int count, espeak_EVENT* events)
{
    auto* out = static_cast<QByteArray*>(events ? events->user_data : nullptr);
    if (out && wav && count > 0)
        out->append(reinterpret_cast<const char*>(wav), count * static_cast<int>(sizeof(short)));
    return 0; // go on
}

// Call with g_engineMutex held.
bool EnsureEngine()
{
    if (g_sampleRate == 0) {
        // Without DONT_EXIT the library ends the process when its data is missing.
        const int rate = g_espeak.Load()
            ? g_espeak.initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT)
            : -1;
        g_sampleRate = rate > 0 ? rate : -1;
        if (g_sampleRate > 0)
            g_espeak.setSynthCallback(CollectSamples);
    }
    return g_sampleRate > 0;
}

// Plays on the sound output GStreamer finds; finishes at once when it cannot play.
class PipelineOutput final : public Speech::Output {
public:
    ~PipelineOutput() override { Reset(); }

    void Play(const QByteArray& pcm, std::function<void()> done) override
    {
        Reset();
        // A little silence after the voice, so that stopping at the end cuts nothing off.
        const QByteArray samples = pcm + QByteArray(Speech::SampleRate() / 10 * 2, '\0');
        QByteArray ignored;
        m_pipeline = MediaPipeline::CreateForSamples(samples, Speech::SampleRate(),
                                                     MediaPipeline::Output::Voice, &ignored);
        if (!m_pipeline) {
            done();
            return;
        }
        m_done = std::move(done);
        // Events arrive posted, never from inside this call.
        m_pipeline->SetHandler([this](MediaPipeline::Event event, const QString&) {
            if (event != MediaPipeline::Event::Prerolled)
                Finish();
        });
        gst_element_set_state(m_pipeline->element(), GST_STATE_PLAYING);
    }

private:
    void Finish()
    {
        std::function<void()> done = std::move(m_done);
        m_done = nullptr;
        Reset();
        if (done)
            done();
    }
    void Reset()
    {
        if (m_pipeline) {
            m_pipeline->Discard(); // safe from inside its own event
            m_pipeline = nullptr;
        }
    }

    MediaPipeline* m_pipeline = nullptr;
    std::function<void()> m_done;
};

} // namespace

int Speech::SampleRate()
{
    std::lock_guard<std::mutex> lock(g_engineMutex);
    return EnsureEngine() ? g_sampleRate : 0;
}

QByteArray Speech::Synthesise(const QByteArray& voice, const QString& text)
{
    std::lock_guard<std::mutex> lock(g_engineMutex);
    QByteArray pcm;
    if (!EnsureEngine() || g_espeak.setVoiceByName(voice.constData()) != EE_OK)
        return pcm;
    const QByteArray utf8 = text.toUtf8();
    g_espeak.synth(utf8.constData(), static_cast<size_t>(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                 espeakCHARS_UTF8, nullptr, &pcm);
    return pcm;
}

void Speech::LoadEngine(const QByteArray& voice)
{
    std::lock_guard<std::mutex> lock(g_engineMutex);
    if (EnsureEngine())
        g_espeak.setVoiceByName(voice.constData());
}

Speech* Speech::Create(const QByteArray& voice)
{
    {
        std::lock_guard<std::mutex> lock(g_engineMutex);
        if (!EnsureEngine() || g_espeak.setVoiceByName(voice.constData()) != EE_OK)
            return nullptr;
    }
    return new Speech(voice);
}

Speech::Speech(QByteArray voice)
    : m_voice(std::move(voice)), m_output(std::make_unique<PipelineOutput>())
{
    m_worker = std::thread([this] { Worker(); });
}

Speech::~Speech()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bQuit = true;
        m_requests.clear();
    }
    m_wake.notify_all();
    m_worker.join();
    m_output.reset(); // stops what is playing
}

void Speech::SetOutput(std::unique_ptr<Output> output)
{
    m_output = std::move(output);
}

void Speech::Speak(const char16_t* text)
{
    if (!text)
        return;
    ++m_nPending;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(QString::fromUtf16(text));
    }
    m_wake.notify_one();
}

void Speech::Worker()
{
    for (;;) {
        QString text;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_bQuit || !m_requests.empty(); });
            if (m_bQuit)
                return;
            text = m_requests.front();
            m_requests.pop_front();
        }
        const QByteArray pcm = Synthesise(m_voice, text);
        // Results arrive on the user-interface thread in the order of the requests; the
        // destructor joins this thread before the object goes.
        QMetaObject::invokeMethod(this, [this, text, pcm] { OnSynthesised(text, pcm); },
                                  Qt::QueuedConnection);
    }
}

void Speech::OnSynthesised(const QString& text, const QByteArray& pcm)
{
    m_ready.push_back({text, pcm});
    if (!m_bPlaying)
        PlayNext();
}

void Speech::PlayNext()
{
    if (m_ready.empty()) {
        m_bPlaying = false;
        return;
    }
    m_bPlaying = true;
    Utterance u = std::move(m_ready.front());
    m_ready.pop_front();
    emit started(u.text, static_cast<int>(u.pcm.size() / 2));
    QPointer<Speech> self(this);
    const QString text = u.text;
    auto done = [self, text] {
        if (!self)
            return;
        --self->m_nPending;
        emit self->finished(text);
        // Not from inside the output's own call chain.
        QMetaObject::invokeMethod(self, [self] { if (self) self->PlayNext(); },
                                  Qt::QueuedConnection);
    };
    if (m_output)
        m_output->Play(u.pcm, done);
    else
        done();
}
