// Load generator for mirelo-server: many classrooms' programs asking for pages and
// reporting results, in the program's mix (a character page and a result report per
// character, the start page now and then), to 127.0.0.1 only, bounded in count and time.
// Prints, for SQLite and for a private PostgreSQL:
//   - requests per second with 8 connections asking as fast as answered
//   - latency (p50, p99, max) at 1,000 requests per second, timed from when each request was
//     due, so that a stall counts for everything it holds up
//   - kill -9 of the server under result load, restart: every result answered 200 is in the
//     store
//   - the server's resident memory over many results
//   server_load SERVER CONTENT [--results N] [--seconds S] [--memory-seconds M] [--sqlite-only]
// (S bounds each timed phase, M the memory phase.)
#include "Gbk.h"
#include "PostgresCluster.h"
#include "Secrets.h"
#include "Store.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kThreads = 8;
constexpr int kClasses = 10;
constexpr int kChildren = 30; // per class

const char* kCharacters[] = {"上", "中", "下", "天", "地", "人", "大", "小", "口", "日",
                             "月", "水", "火", "山", "石", "田", "土", "木", "禾", "生"};

std::string Percent(const QByteArray& bytes)
{
    return bytes.toPercentEncoding().toStdString();
}

// One keep-alive connection to the server, blocking.
class Connection {
public:
    explicit Connection(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        timeval tv{5, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Connection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Ok() const { return m_fd >= 0; }
    // The status of the answer; 0 when the connection failed.
    int Get(const std::string& target)
    {
        const std::string req = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        if (::send(m_fd, req.data(), req.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(req.size()))
            return 0;
        for (;;) {
            const size_t end = m_buffer.find("\r\n\r\n");
            if (end != std::string::npos) {
                const size_t cl = m_buffer.find("Content-Length: ");
                const size_t length = cl < end ? std::stoul(m_buffer.substr(cl + 16)) : 0;
                if (m_buffer.size() >= end + 4 + length) {
                    const int status = std::atoi(m_buffer.c_str() + 9);
                    m_buffer.erase(0, end + 4 + length);
                    return status;
                }
            }
            char chunk[65536];
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return 0;
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }

private:
    int m_fd = -1;
    std::string m_buffer;
};

struct Classrooms {
    std::vector<std::string> codes;
    std::vector<qint64> childIds;
    std::vector<qint64> classIds;
    std::vector<std::string> characters; // percent-encoded GBK
};

// The k-th result report, never the same as another one within the run.
std::string Result(const Classrooms& c, quint64 k, std::string* key = nullptr)
{
    const size_t child = k % c.codes.size();
    const size_t ch = (k / c.codes.size()) % c.characters.size();
    const int strokes = static_cast<int>((k / (c.codes.size() * c.characters.size())) % 999) + 1;
    if (key)
        *key = std::to_string(c.childIds[child]) + '|' + std::to_string(ch) + '|' + std::to_string(strokes);
    return "/vorla.asp?z=" + c.characters[ch] + "&f=ok&b=&e=" + c.codes[child] + "&c=" + std::to_string(strokes) + "&s="
        + c.characters[ch] + ",,,,,";
}

// The k-th request of the program's mix: character page, result report, now and then the
// start page.
std::string Mixed(const Classrooms& c, quint64 k)
{
    const quint64 character = k / 2;
    if (k % 2 == 0) {
        if (character % 10 == 0)
            return "/soft.asp?e=" + c.codes[character % c.codes.size()];
        return "/hanzi.asp?z=" + c.characters[character % c.characters.size()] + "&f=true&m=" + c.codes[character % c.codes.size()];
    }
    return Result(c, character);
}

double Percentile(std::vector<double>& v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

class ServerProcess {
public:
    ServerProcess(QString program, QString content, QString data, QString database)
        : m_program(std::move(program)), m_content(std::move(content)), m_data(std::move(data)), m_database(std::move(database)) {}
    bool Start()
    {
        QStringList args{QStringLiteral("--data"), m_data, QStringLiteral("--content"), m_content, QStringLiteral("--listen"),
                         QStringLiteral("127.0.0.1:%1").arg(port)};
        if (!m_database.isEmpty())
            args << QStringLiteral("--database") << m_database;
        m_process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        m_process.start(m_program, args);
        QByteArray err;
        static const QRegularExpression re(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)/"));
        for (int i = 0; i < 300 && m_process.state() != QProcess::NotRunning; ++i) {
            m_process.waitForReadyRead(50);
            err += m_process.readAllStandardError();
            const auto m = re.match(QString::fromUtf8(err));
            if (m.hasMatch()) {
                port = static_cast<quint16>(m.captured(1).toUInt());
                return true;
            }
        }
        std::fprintf(stderr, "server did not start: %s\n", err.constData());
        return false;
    }
    void Kill9()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    void Stop()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    long RssKb() const
    {
        QFile f(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toLong();
        return -1;
    }
    quint16 port = 0;

private:
    QString m_program, m_content, m_data, m_database;
    QProcess m_process;
};

// Closed loop: kThreads connections, each asking again as soon as answered.
void Throughput(const Classrooms& c, quint16 port, double seconds, quint64 maxRequests)
{
    std::atomic<quint64> next{0};
    std::atomic<quint64> failures{0};
    std::mutex m;
    std::vector<double> all;
    const auto start = Clock::now();
    const auto until = start + std::chrono::duration<double>(seconds);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            Connection conn(port);
            std::vector<double> mine;
            while (Clock::now() < until) {
                const quint64 k = next++;
                if (k >= maxRequests)
                    break;
                const auto t0 = Clock::now();
                if (conn.Get(Mixed(c, k)) != 200)
                    ++failures;
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
            std::lock_guard<std::mutex> lock(m);
            all.insert(all.end(), mine.begin(), mine.end());
        });
    for (auto& t : threads)
        t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const size_t n = all.size();
    std::printf("  throughput: %zu requests in %.1f s = %.0f requests/s (8 connections), p50 %.2f ms, p99 %.2f ms, not 200: %llu\n",
                n, elapsed, static_cast<double>(n) / elapsed, Percentile(all, 0.5), Percentile(all, 0.99),
                static_cast<unsigned long long>(failures.load()));
}

// Open loop at a fixed rate: latency from the time each request was due.
void Paced(const Classrooms& c, quint16 port, double rate, double seconds, quint64 offset)
{
    std::mutex m;
    std::vector<double> all;
    std::atomic<quint64> failures{0};
    const auto start = Clock::now() + std::chrono::milliseconds(50);
    const double perThread = rate / kThreads;
    const auto count = static_cast<quint64>(perThread * seconds);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            Connection conn(port);
            std::vector<double> mine;
            for (quint64 i = 0; i < count; ++i) {
                const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>((static_cast<double>(i) + t / double(kThreads)) / perThread));
                std::this_thread::sleep_until(due);
                if (conn.Get(Mixed(c, offset + i * kThreads + static_cast<quint64>(t))) != 200)
                    ++failures;
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
            }
            std::lock_guard<std::mutex> lock(m);
            all.insert(all.end(), mine.begin(), mine.end());
        });
    for (auto& t : threads)
        t.join();
    std::vector<double> copy = all;
    std::sort(copy.begin(), copy.end());
    std::printf("  at %.0f requests/s for %.0f s: %zu requests, p50 %.2f ms, p99 %.2f ms, max %.2f ms, not 200: %llu\n", rate,
                seconds, all.size(), Percentile(copy, 0.5), Percentile(copy, 0.99), copy.empty() ? 0.0 : copy.back(),
                static_cast<unsigned long long>(failures.load()));
}

// Result reports until the server is killed; the keys of those answered 200.
std::vector<std::string> ResultsUntilKilled(const Classrooms& c, ServerProcess& server, quint64 offset, double killAfter)
{
    std::atomic<quint64> next{offset};
    std::mutex m;
    std::vector<std::string> acked;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            Connection conn(server.port);
            std::vector<std::string> mine;
            for (;;) {
                std::string key;
                const std::string target = Result(c, next++, &key);
                if (conn.Get(target) != 200)
                    break;
                mine.push_back(key);
            }
            std::lock_guard<std::mutex> lock(m);
            acked.insert(acked.end(), mine.begin(), mine.end());
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(killAfter));
    server.Kill9();
    for (auto& t : threads)
        t.join();
    return acked;
}

void Memory(const Classrooms& c, ServerProcess& server, quint64 offset, quint64 results, double seconds)
{
    std::atomic<quint64> done{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            Connection conn(server.port);
            for (quint64 k = static_cast<quint64>(t); !stop && Clock::now() < until; k += kThreads) {
                if (done >= results)
                    break;
                if (conn.Get(Result(c, offset + k)) != 200)
                    break;
                ++done;
            }
        });
    std::printf("  memory (resident, kB) after results:");
    quint64 nextMark = 0;
    const auto start = Clock::now();
    while (done < results && Clock::now() < until) {
        if (done >= nextMark) {
            std::printf(" %llu:%ld", static_cast<unsigned long long>(done.load()), server.RssKb());
            std::fflush(stdout);
            nextMark += results / 10;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop = true;
    for (auto& t : threads)
        t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf(" %llu:%ld  (%.0f results/s)\n", static_cast<unsigned long long>(done.load()), server.RssKb(),
                static_cast<double>(done.load()) / elapsed);
}

bool Run(const QString& name, const QString& program, const QString& content, const QString& database, quint64 results,
         double seconds, double memorySeconds)
{
    std::printf("%s\n", qPrintable(name));
    QTemporaryDir dir;
    Classrooms c;
    {
        Store store;
        if (!store.Open(dir.path(), database)) {
            std::fprintf(stderr, "store: %s\n", qPrintable(store.LastError()));
            return false;
        }
        const qint64 teacher = *store.AddTeacher(QStringLiteral("bench"), Secrets::HashPassword("bench-password"));
        for (int k = 0; k < kClasses; ++k) {
            const qint64 cls = *store.AddClass(teacher, QStringLiteral("班%1").arg(k));
            c.classIds.push_back(cls);
            for (int i = 0; i < kChildren; ++i) {
                const auto child = store.AddChild(cls, QStringLiteral("学生%1").arg(i));
                c.codes.push_back(child->code.toStdString());
                c.childIds.push_back(child->id);
            }
        }
    }
    for (const char* ch : kCharacters)
        c.characters.push_back(Percent(Gbk::FromUtf8(ch)));

    ServerProcess server(program, content, dir.path(), database);
    if (!server.Start())
        return false;
    Throughput(c, server.port, seconds, 200'000);
    Paced(c, server.port, 1000, seconds, 10'000'000);
    const quint64 killOffset = 20'000'000;
    const std::vector<std::string> acked = ResultsUntilKilled(c, server, killOffset, 3.0);
    if (!server.Start())
        return false;
    QSet<QString> kept;
    {
        Store store;
        store.Open(dir.path(), database);
        for (qint64 cls : c.classIds)
            for (const Store::Result& r : store.ClassResults(cls)) {
                const int ch = static_cast<int>(std::find_if(std::begin(kCharacters), std::end(kCharacters),
                                                             [&](const char* x) { return r.hanzi == QString::fromUtf8(x); })
                                                - std::begin(kCharacters));
                kept.insert(QStringLiteral("%1|%2|%3").arg(r.childId).arg(ch).arg(r.strokeCount));
            }
    }
    size_t missing = 0;
    for (const std::string& key : acked)
        if (!kept.contains(QString::fromStdString(key)))
            ++missing;
    std::printf("  kill -9 under load, then restart: %zu results answered 200, %zu of them missing from the store\n", acked.size(),
                missing);
    Memory(c, server, 30'000'000, results, memorySeconds);
    server.Stop();
    return missing == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "server_load SERVER CONTENT [--results N] [--seconds S] [--memory-seconds M] [--sqlite-only]\n");
        return 2;
    }
    quint64 results = 200'000;
    double seconds = 10;
    if (const qsizetype i = args.indexOf(QStringLiteral("--results")); i > 0 && i + 1 < args.size())
        results = args[i + 1].toULongLong();
    if (const qsizetype i = args.indexOf(QStringLiteral("--seconds")); i > 0 && i + 1 < args.size())
        seconds = args[i + 1].toDouble();
    double memorySeconds = 60;
    if (const qsizetype i = args.indexOf(QStringLiteral("--memory-seconds")); i > 0 && i + 1 < args.size())
        memorySeconds = std::min(args[i + 1].toDouble(), 3600.0);
    seconds = std::min(seconds, 600.0);
    if (!Secrets::Init())
        return 1;
    bool ok = Run(QStringLiteral("SQLite"), args[1], args[2], {}, results, seconds, memorySeconds);
    if (!args.contains(QStringLiteral("--sqlite-only"))) {
        PostgresCluster pg;
        QString why;
        if (!pg.Start(&why))
            std::printf("PostgreSQL: skipped (%s)\n", qPrintable(why));
        else
            ok = Run(QStringLiteral("PostgreSQL"), args[1], args[2], pg.Url(), results, seconds, memorySeconds) && ok;
    }
    return ok ? 0 : 1;
}
