#include "WebSetup.h"

#include "BuiltInSite.h"

#include <QCoreApplication>
#include <QWebEngineUrlScheme>

#include <unistd.h>

namespace WebSetup {

namespace {
constexpr char kFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
constexpr char kJsFlags[] = "--js-flags=";
} // namespace

QByteArray JavaScriptFlags()
{
    return QByteArray("--expose-gc-as=") + kCollectorName + " --optimize-for-size";
}

QByteArray WithJavaScriptFlags(const QByteArray& flags)
{
    for (const QByteArray& flag : flags.split(' '))
        if (flag.startsWith(kJsFlags))
            return flags;
    // The engine splits its flags at spaces outside double quotes.
    const QByteArray ours = kJsFlags + ('"' + JavaScriptFlags() + '"');
    return flags.trimmed().isEmpty() ? ours : flags + ' ' + ours;
}

void BeforeApplication()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The engine refuses to start as root without this; users are not root.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QWebEngineUrlScheme scheme(BuiltInSite::kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Local and secure: its pages may show their own data: images, and nothing from the
    // network can reach into it.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
    // The panel is drawn by the software scene graph: with a GL-rendered child, every
    // repaint of the main window (each step of a drag) would compose the whole window
    // through GL, which costs several milliseconds without graphics hardware.
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine sets this for Mesa as it starts, while the sound engine's thread may be
    // reading the environment: set here first, that becomes a change of a value in place
    // instead of a new entry (which can move the whole environment).
    if (!qEnvironmentVariableIsSet("force_s3tc_enable"))
        qputenv("force_s3tc_enable", "true");
    qputenv(kFlagsVariable, WithJavaScriptFlags(qgetenv(kFlagsVariable)));
}

} // namespace WebSetup
