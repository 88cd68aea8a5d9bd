#pragma once
// A PostgreSQL server of the test's own: a fresh cluster in a temporary folder, reached
// through a Unix socket in that folder only (no TCP port), stopped and removed at the end.
// Run by an unprivileged account when the test runs as root, as PostgreSQL demands.
#include <QString>
#include <QTemporaryDir>

#include <memory>

class PostgresCluster {
public:
    // The folder of initdb and pg_ctl; empty when PostgreSQL is not installed.
    static QString BinDir();

    PostgresCluster() = default;
    ~PostgresCluster() { Stop(); }
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // False with the reason in why.
    bool Start(QString* why);
    void Stop();
    // The address for mirelo-server's --database.
    QString Url() const;

private:
    bool Run(const QString& program, const QStringList& args, QString* why);
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_bin;
    bool m_running = false;
};
