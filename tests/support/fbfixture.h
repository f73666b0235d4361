#pragma once
// Scratch Firebird databases for tests: a fresh database per test, dropped at
// the end. FbTest runs a test body against the embedded engine and against the
// Firebird server on 127.0.0.1:3050:
//
//   TEST_P(FbTest, Something) { db().execute(...); }
//   INSTANTIATE_TEST_SUITE_P(Both, FbTest, VUDOVOR_FB_TARGETS);
//
// The server's SYSDBA password is read from $VUDOVOR_FB_SERVER_PASSWORD_FILE
// (default ~/.cache/vudovor/fbserver.pw) and its files lie in
// $VUDOVOR_FB_SERVER_DATA (default /var/lib/firebird/3.0/data/vudovor-tests).
// $VUDOVOR_FB_SERVER_PORT names another port than 3050.
// Server cases are skipped when no server answers, but only while the
// password variable is unset: a run that sets it must reach the server.

#include "dbDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

enum class FbTarget { Embedded, Server };

struct FbServerConfig {
    QString host = QStringLiteral("127.0.0.1");
    int port = 3050;
    QString password;
    QString dataFolder;
    bool required = false; // the password variable is set: no skipping
};
FbServerConfig fbServerConfig();

// One scratch database. ok() is false when it could not be made; reason() says why.
class FbScratch
{
public:
    // A server target uses fbServerConfig() unless `server` names another.
    explicit FbScratch(FbTarget target, const QString &name = QStringLiteral("scratch"),
        const std::optional<FbServerConfig> &server = std::nullopt);
    ~FbScratch();

    bool ok() const { return m_ok; }
    const QString &reason() const { return m_reason; }
    bool mustWork() const { return m_mustWork; }
    db::Database &db() { return m_db; }
    const db::ConnectParams &params() const { return m_params; }
    FbTarget target() const { return m_target; }

private:
    FbTarget m_target;
    std::optional<QTemporaryDir> m_dir;
    db::Database m_db;
    db::ConnectParams m_params;
    bool m_ok = false;
    bool m_mustWork = false;
    QString m_reason;
};

class FbTest : public ::testing::TestWithParam<FbTarget>
{
protected:
    void SetUp() override;
    void TearDown() override;
    db::Database &db() { return m_scratch->db(); }
    const db::ConnectParams &params() const { return m_scratch->params(); }
    FbTarget target() const { return GetParam(); }
    // A second, independent connection to the same database.
    db::Database connectAgain() const;

private:
    std::unique_ptr<FbScratch> m_scratch;
};

// Embedded only, for what the server cannot show (two local processes).
class FbEmbeddedTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    db::Database &db() { return m_scratch->db(); }
    const db::ConnectParams &params() const { return m_scratch->params(); }

private:
    std::unique_ptr<FbScratch> m_scratch;
};

std::string fbTargetName(const ::testing::TestParamInfo<FbTarget> &info);

#define VUDOVOR_FB_TARGETS ::testing::Values(FbTarget::Embedded, FbTarget::Server), fbTargetName
