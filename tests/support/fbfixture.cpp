/*
 * Makes and drops the scratch databases the fixtures run on. SetUp() builds an FbScratch, whose
 * constructor either creates the database or records a reason; SetUp() then fails or skips the
 * test, and TearDown() destroys the scratch and with it the database. For a server target the
 * settings come from the environment, and a short connection attempt comes first so that a missing
 * server can be told from a failed create.
 */
#include "fbfixture.h"

#include "dbEnvironment.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpSocket>

namespace
{

// Before any test touches the client library.
const bool g_environment = [] {
    db::PrepareClientEnvironment();
    return true;
}();

QString uniqueName(const QString &name)
{
    // The process id keeps parallel test runs apart and the counter keeps the databases of one run
    // apart, as in scratch-4711-1.fdb and scratch-4711-2.fdb.
    static QAtomicInt counter;
    return QStringLiteral("%1-%2-%3.fdb").arg(name).arg(QCoreApplication::applicationPid()).arg(++counter);
}

bool serverAnswers(const FbServerConfig &cfg)
{
    // Shows only that the port accepts connections within two seconds; a wrong password surfaces
    // later, in create().
    QTcpSocket s;
    s.connectToHost(cfg.host, quint16(cfg.port));
    return s.waitForConnected(2000);
}

} // namespace

FbServerConfig fbServerConfig()
{
    FbServerConfig cfg;
    cfg.required = qEnvironmentVariableIsSet("VUDOVOR_FB_SERVER_PASSWORD_FILE");
    const QString pwFile = cfg.required ? qEnvironmentVariable("VUDOVOR_FB_SERVER_PASSWORD_FILE")
                                        : QDir::homePath() + QStringLiteral("/.cache/vudovor/fbserver.pw");
    QFile f(pwFile);
    // An unreadable file leaves the password empty, which FbScratch treats like a missing server.
    if (f.open(QIODevice::ReadOnly)) {
        cfg.password = QString::fromUtf8(f.readAll()).trimmed();
    }
    cfg.dataFolder = qEnvironmentVariableIsSet("VUDOVOR_FB_SERVER_DATA")
        ? qEnvironmentVariable("VUDOVOR_FB_SERVER_DATA")
        : QStringLiteral("/var/lib/firebird/3.0/data/vudovor-tests");
    if (const int port = qEnvironmentVariableIntValue("VUDOVOR_FB_SERVER_PORT"); port > 0) {
        cfg.port = port; // a server of one's own, for runs that stress it
    }
    return cfg;
}

FbScratch::FbScratch(FbTarget target, const QString &name, const std::optional<FbServerConfig> &server)
    : m_target(target)
{
    db::PrepareClientEnvironment();
    if (target == FbTarget::Embedded) {
        m_dir.emplace();
        m_params.database = m_dir->filePath(uniqueName(name));
        m_params.password = QStringLiteral("masterkey"); // the embedded engine checks no password
        // The embedded engine needs no server, so a failure here is no reason to skip.
        m_mustWork = true;
    } else {
        const FbServerConfig cfg = server ? *server : fbServerConfig();
        m_mustWork = cfg.required;
        if (cfg.password.isEmpty() || !serverAnswers(cfg)) {
            m_reason = QStringLiteral("no Firebird server on %1:%2").arg(cfg.host).arg(cfg.port);
            return;
        }
        m_params.database
            = QStringLiteral("%1/%2:%3/%4").arg(cfg.host).arg(cfg.port).arg(cfg.dataFolder, uniqueName(name));
        m_params.password = cfg.password;
    }
    try {
        m_db.create(m_params);
        m_ok = true;
    } catch (const db::Error &e) {
        m_reason = e.message();
    }
}

FbScratch::~FbScratch()
{
    if (!m_ok) {
        return;
    }
    try {
        // Dropping needs a live attachment, and the test may have lost its own.
        if (!m_db.isAttached()) {
            m_db.reconnect();
        }
        m_db.drop();
    } catch (const db::Error &) {
        // A test that broke the connection for good leaves its file behind.
    }
}

static std::unique_ptr<FbScratch> makeScratch(FbTarget target)
{
    auto s = std::make_unique<FbScratch>(target);
    return s;
}

void FbTest::SetUp()
{
    m_scratch = makeScratch(GetParam());
    if (!m_scratch->ok()) {
        // FAIL() and GTEST_SKIP() both return from SetUp(), and GoogleTest then leaves out the
        // test body but still calls TearDown().
        if (m_scratch->mustWork()) {
            FAIL() << "no scratch database: " << m_scratch->reason().toStdString();
        }
        GTEST_SKIP() << m_scratch->reason().toStdString();
    }
}

void FbTest::TearDown()
{
    m_scratch.reset();
}

db::Database FbTest::connectAgain() const
{
    db::Database other;
    other.attach(m_scratch->params());
    return other;
}

void FbEmbeddedTest::SetUp()
{
    m_scratch = makeScratch(FbTarget::Embedded);
    if (!m_scratch->ok()) {
        FAIL() << "no scratch database: " << m_scratch->reason().toStdString();
    }
}

void FbEmbeddedTest::TearDown()
{
    m_scratch.reset();
}

std::string fbTargetName(const ::testing::TestParamInfo<FbTarget> &info)
{
    return info.param == FbTarget::Embedded ? "Embedded" : "Server";
}
