// The long kill loop: saves with the program's own attachment killed at
// random moments, 1,000 rounds by default, on a Firebird server of its own
// (restarted when it crashes, as the 3.0 server does now and then under such
// a run) and on the embedded engine. Usage:
//   vudovor_bench_killloop [--rounds 1000] [--seed N] [--targets server,embedded]

#include "fbprivateserver.h"
#include "killloop.h"

#include "dbEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    db::PrepareClientEnvironment();
    int rounds = 1000;
    quint32 seed = 20261219;
    QStringList targets { QStringLiteral("server"), QStringLiteral("embedded") };
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rounds")) {
            rounds = args[i + 1].toInt();
        } else if (args[i] == QLatin1String("--seed")) {
            seed = args[i + 1].toUInt();
        } else if (args[i] == QLatin1String("--targets")) {
            targets = args[i + 1].split(u',');
        }
    }
    int failures = 0;
    for (const QString &target : targets) {
        const bool onServer = target == QLatin1String("server");
        std::optional<FbPrivateServer> server;
        std::optional<FbServerConfig> config;
        if (onServer) {
            server.emplace();
            if (!server->ok()) {
                std::printf("server: %s\n", qPrintable(server->reason()));
                ++failures;
                continue;
            }
            config = server->config();
        }
        FbScratch scratch(onServer ? FbTarget::Server : FbTarget::Embedded, QStringLiteral("killbench"), config);
        if (!scratch.ok()) {
            std::printf("%s: %s\n", qPrintable(target), qPrintable(scratch.reason()));
            ++failures;
            continue;
        }
        KillLoopOptions options;
        options.seed = seed;
        options.rounds = rounds;
        if (server) {
            options.restartServer = [&server] { return server->restartIfDown(); };
        }
        QElapsedTimer clock;
        clock.start();
        const KillLoopResult r = RunKillLoop(scratch, options);
        std::printf("%s: seed %u, %d saves, %d failed, %d kills landed, slowest %lld ms (round %d), "
                    "server restarts %d, %.1f s\n",
            qPrintable(target), seed, r.saves, r.failed, r.killsLanded, static_cast<long long>(r.slowestMs),
            r.slowestRound, server ? server->restarts() : 0, double(clock.elapsed()) / 1000);
        for (const QString &p : r.problems) {
            std::printf("  PROBLEM %s\n", qPrintable(p));
        }
        failures += int(r.problems.size());
    }
    return failures == 0 ? 0 : 1;
}
