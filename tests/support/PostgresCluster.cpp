#include "PostgresCluster.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include <unistd.h>

namespace {
constexpr uid_t kNobody = 65534;
constexpr int kPort = 5432; // names the socket file in the private folder only
}

QString PostgresCluster::BinDir()
{
    const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

bool PostgresCluster::Run(const QString& program, const QStringList& args, QString* why)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (::geteuid() == 0)
        p.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                                                        QStringLiteral("--clear-groups"), program} + args);
    else
        p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (why)
            *why = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

bool PostgresCluster::Start(QString* why)
{
    m_bin = BinDir();
    if (m_bin.isEmpty()) {
        if (why)
            *why = QStringLiteral("PostgreSQL is not installed (postgresql-15)");
        return false;
    }
    // Short: the socket's path has a length limit.
    m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/mpg-XXXXXX"));
    if (!m_dir->isValid())
        return false;
    if (::geteuid() == 0 && ::chown(QFile::encodeName(m_dir->path()).constData(), kNobody, kNobody) != 0) {
        if (why)
            *why = QStringLiteral("cannot hand the cluster folder to nobody");
        return false;
    }
    const QString data = m_dir->filePath(QStringLiteral("data"));
    if (!Run(m_bin + QStringLiteral("/initdb"), {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("mirelo"),
                                                  QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                                  QStringLiteral("--no-locale"), QStringLiteral("--no-sync")},
             why))
        return false;
    const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses= -c max_connections=40").arg(m_dir->path()).arg(kPort);
    if (!Run(m_bin + QStringLiteral("/pg_ctl"), {QStringLiteral("-D"), data, QStringLiteral("-o"), options, QStringLiteral("-l"),
                                                  m_dir->filePath(QStringLiteral("log")), QStringLiteral("-w"), QStringLiteral("start")},
             why))
        return false;
    m_running = true;
    return true;
}

void PostgresCluster::Stop()
{
    if (!m_running)
        return;
    m_running = false;
    Run(m_bin + QStringLiteral("/pg_ctl"), {QStringLiteral("-D"), m_dir->filePath(QStringLiteral("data")), QStringLiteral("-m"),
                                             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
        nullptr);
}

QString PostgresCluster::Url() const
{
    return QStringLiteral("postgresql://mirelo@localhost:%1/postgres?host=%2")
        .arg(kPort)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(m_dir->path())));
}
