// Saves with the attachment killed at random moments: every call returns
// within the bound, nothing saved is lost, nothing is written twice, and every
// failure is reported as a lost connection. The server case runs on a server
// of its own, since a Firebird 3.0 server crashes now and then under such a
// run and the shared one serves every other test.
#include "fbprivateserver.h"
#include "killloop.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace
{

// Seeds that once left a save hanging (in the rollback of a transaction whose
// attachment the server had killed); the first is the one CI runs.
constexpr quint32 kSeeds[] = { 2, 20261219, 5, 6 };

class KillLoopTest : public ::testing::TestWithParam<FbTarget>
{
};

TEST_P(KillLoopTest, SavesUnderRandomKillsReturnAndKeepWhatWasSaved)
{
    std::optional<FbPrivateServer> server;
    std::optional<FbServerConfig> config;
    if (GetParam() == FbTarget::Server) {
        server.emplace();
        if (!server->ok()) {
            FAIL() << server->reason().toStdString();
        }
        config = server->config();
    }
    FbScratch scratch(GetParam(), QStringLiteral("killloop"), config);
    ASSERT_TRUE(scratch.ok()) << scratch.reason().toStdString();

    KillLoopOptions options;
    options.seed = quint32(qEnvironmentVariableIntValue("VUDOVOR_KILL_SEED")) ?: kSeeds[0];
    options.rounds = qEnvironmentVariableIntValue("VUDOVOR_KILL_ROUNDS") ?: 100;
    if (server) {
        options.restartServer = [&server] { return server->restartIfDown(); };
    }
    const KillLoopResult r = RunKillLoop(scratch, options);
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
    EXPECT_GT(r.killsLanded, options.rounds / 2);
    EXPECT_GT(r.failed, 0);
    EXPECT_LT(r.slowestMs, options.boundMs);
    std::printf("seed %u: %d saves, %d failed, %d kills landed, slowest %lld ms (round %d), server restarts %d\n",
        options.seed, r.saves, r.failed, r.killsLanded, static_cast<long long>(r.slowestMs), r.slowestRound,
        server ? server->restarts() : 0);
}

INSTANTIATE_TEST_SUITE_P(Both, KillLoopTest, VUDOVOR_FB_TARGETS);

} // namespace
