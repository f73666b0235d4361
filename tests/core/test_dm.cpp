/*
 * Checks how TDm turns address.ini into a Firebird connection text, opens it, reports its state as
 * a short mark and recovers a lost connection, and how it loads the other settings files. The TDm
 * tests write ini files into a ScratchRoot and build the data module on that folder. To cause a
 * loss, a second connection ends TDm's attachment; TDm notices at its next statement, which
 * throws, and then retries from the event loop. A test must therefore run that loop before it can
 * expect the connection back.
 */
#include "unDm.h"

#include "dbEnvironment.h"
#include "fbfixture.h"
#include "printers.h"
#include "scratchroot.h"
#include "unCodepage.h"
#include "unSwBaseInfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// The program folder carries a trailing slash, the same form as "/opt/office/" in the connection
// text cases.
TSettingsContext contextFor(const ScratchRoot &root)
{
    TSettingsContext ctx;
    ctx.programFolder = root.path() + QLatin1Char('/');
    return ctx;
}

// databasePath is not a bare path but one or more complete key=value lines, each with its own line
// end. Writing again replaces the earlier file.
void writeAddressIni(const ScratchRoot &root, const QByteArray &databasePath)
{
    root.write(QStringLiteral("system/address.ini"), "[DATABASE_PATH]\r\n" + databasePath);
}

// Runs the event loop until the mark is one of `wanted` or the time is up.
QStringList waitForMarks(TDm &dm, const QStringList &wanted, int ms)
{
    QStringList seen;
    QObject::connect(&dm, &TDm::connectionMarkChanged, &dm, [&seen](const QString &m) { seen << m; });
    QDeadlineTimer deadline(ms);
    // The current mark is looked at before any event runs, so a mark already reached returns at
    // once. Running out of time is not reported, which is why callers check the mark or the
    // attempt count again afterwards.
    while (!deadline.hasExpired() && !wanted.contains(dm.connectionMark())) {
        // The tests have no running event loop of their own; the restore attempts get their turn
        // only here.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return seen;
}

// Deleting an attachment's row from this monitoring table makes Firebird end that attachment. It
// has to be done from another connection, since the one named by the id is the one that dies.
void killAttachment(db::Database &other, qint64 attachmentId)
{
    other.execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), {attachmentId});
}

} // namespace

TEST(ConnectionText, FollowsTheLocationRules)
{
    TSettingsContext ctx;
    ctx.programFolder = QStringLiteral("/opt/office/");
    // Mode 0 takes the local path; modes 1 and 2 take address, port, server path and subid. The
    // port shows up only in the server forms.
    struct Case {
        int mode;
        QString domain, localPath, serverPath, subid;
        int port;
        QString expected;
    };
    // A local path gets forward slashes, so D:\Data becomes D:/Data/addrdb.fdb. A server path
    // keeps its own kind, because it is meaningful on the server: C:\Vudovor\Database is joined to
    // the file name with a backslash. A separator is added only where the path does not already
    // end in one.
    const Case cases[] = {
        {0, {}, QStringLiteral("/srv/vudovor/Database/"), {}, {}, 3050, QStringLiteral("/srv/vudovor/Database/addrdb.fdb")},
        {0, {}, QStringLiteral("D:\\Data"), {}, {}, 3050, QStringLiteral("D:/Data/addrdb.fdb")},
        // A relative folder lies under the writable root, never the current folder.
        {0, {}, QStringLiteral(".\\Database"), {}, {}, 3050, QStringLiteral("/opt/office/Database/addrdb.fdb")},
        {0, {}, QStringLiteral("./Database"), {}, {}, 3050, QStringLiteral("/opt/office/Database/addrdb.fdb")},
        {0, {}, QStringLiteral("Data\\Main"), {}, {}, 3050, QStringLiteral("/opt/office/Data/Main/addrdb.fdb")},
        // A server path in the local field is the engine's to reach, as typed.
        {0, {}, QStringLiteral("dbhost:/srv/db"), {}, {}, 3050, QStringLiteral("dbhost:/srv/db/addrdb.fdb")},
        {1, QStringLiteral("192.168.0.10"), {}, QStringLiteral("/data"), {}, 3050,
         QStringLiteral("192.168.0.10/3050:/data/addrdb.fdb")},
        {1, QStringLiteral("192.168.0.10"), {}, QStringLiteral("C:\\Vudovor\\Database"), {}, 3051,
         QStringLiteral("192.168.0.10/3051:C:\\Vudovor\\Database\\addrdb.fdb")},
        // An alias: appended to host and port as it is, without the file name.
        {2, QStringLiteral("10.0.0.1"), {}, QStringLiteral("/data"), QStringLiteral(":addrdb"), 3050,
         QStringLiteral("10.0.0.1/3050:addrdb")},
        // Any other subid is a folder between the path and the file.
        {1, QStringLiteral("10.0.0.1"), {}, QStringLiteral("/data"), QStringLiteral("office2"), 3050,
         QStringLiteral("10.0.0.1/3050:/data/office2/addrdb.fdb")},
        // An address is used as typed up to the first blank or slash.
        {1, QStringLiteral("10.0.0.1 main"), {}, QStringLiteral("/d"), {}, 3050, QStringLiteral("10.0.0.1/3050:/d/addrdb.fdb")},
    };
    for (const Case &c : cases) {
        TDbPathInfo info;
        info.clientserver_mode = c.mode;
        info.database_server_domain = c.domain;
        info.database_address_path = c.localPath;
        info.databasecs_address_path = c.serverPath;
        info.databasecs_subid = c.subid;
        info.database_port = c.port;
        // The empty resolver leaves the address as typed, so these cases need no name lookup.
        EXPECT_EQ(BuildConnectionText(info, {}, ctx), c.expected) << c.localPath.toStdString();
    }
    TDbPathInfo named;
    named.clientserver_mode = 1;
    named.database_server_domain = QStringLiteral("dbhost");
    named.databasecs_address_path = QStringLiteral("/data");
    // The resolver's answer replaces the host before the text is put together: dbhost becomes
    // 172.16.1.2. The port was not set on this record, so the 3050 in the result is its default.
    const auto resolver = [](const QString &host, int) {
        return host == QStringLiteral("dbhost") ? QStringLiteral("172.16.1.2") : host;
    };
    EXPECT_EQ(BuildConnectionText(named, resolver, ctx), QStringLiteral("172.16.1.2/3050:/data/addrdb.fdb"));
}

TEST(DataModule, FailedConnectLeavesTheUpgradeMarker)
{
    ScratchRoot root;
    // The folder "missing" is never created, so the connect is bound to fail.
    writeAddressIni(root, "database_address_path=" + root.file(QStringLiteral("missing")).toLocal8Bit() + "\r\n");
    for (bool showError : {false, true}) {
        // Removed before each round, so that the second one has to leave its own marker and cannot
        // pass on the first one's.
        QFile::remove(root.file(QStringLiteral("restruct.rbd")));
        TDm dm(contextFor(root));
        QStringList shown;
        dm.setConnectErrorPresenter([&shown](const QString &text) { shown << text; });
        EXPECT_FALSE(dm.ConnectDatabase(showError));
        EXPECT_TRUE(QFile::exists(root.file(QStringLiteral("restruct.rbd"))));
        // The presenter runs only when the caller asked for errors to be shown, while the marker
        // is left in both rounds. The text it gets is the connection text that was tried.
        EXPECT_EQ(shown.size(), showError ? 1 : 0);
        if (showError) {
            EXPECT_EQ(shown.first(), dm.ConnectionText());
        }
    }
}

// An office folder keeps ".\\Database" in address.ini: it opens whatever folder
// the program is started from, and a location that is not there names the
// resolved path in the error.
TEST(DataModule, RelativeLocationOpensFromAnyCurrentFolder)
{
    db::PrepareClientEnvironment();
    ScratchRoot root;
    QTemporaryDir elsewhere;
    QDir().mkpath(root.file(QStringLiteral("Database")));
    {
        // Creates an empty database and lets go of it, so the only connection tested below is the
        // one TDm opens.
        db::Database maker;
        maker.create({.database = root.file(QStringLiteral("Database/addrdb.fdb"))});
        maker.detach();
    }
    // The current folder belongs to the whole process. It is put back at the end because the
    // temporary folder is deleted and later tests would be left standing in it.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    // The last spelling is lower case, while the folder on disk is "Database". The connection text
    // must still name the folder as it is on disk, which matters where file names are
    // case-sensitive.
    for (const QByteArray location : {QByteArray(".\\Database"), QByteArray("Database"), QByteArray("./database")}) {
        writeAddressIni(root, "database_address_path=" + location + "\r\n");
        TDm dm(contextFor(root));
        EXPECT_TRUE(dm.ConnectDatabase(false)) << location.constData() << " " << dm.ConnectionText().toStdString();
        EXPECT_EQ(dm.ConnectionText(), root.file(QStringLiteral("Database/addrdb.fdb")));
    }
    writeAddressIni(root, "database_address_path=.\\Missing\r\n");
    {
        TDm dm(contextFor(root));
        QStringList shown;
        dm.setConnectErrorPresenter([&shown](const QString &text) { shown << text; });
        EXPECT_FALSE(dm.ConnectDatabase(true));
        EXPECT_EQ(shown, QStringList{root.file(QStringLiteral("Missing/addrdb.fdb"))});
    }
    // The failed connect leaves its marker under the program folder, so none may turn up in the
    // folder the program was started from.
    EXPECT_FALSE(QFile::exists(elsewhere.filePath(QStringLiteral("restruct.rbd"))));
    QDir::setCurrent(before);
}

TEST(DataModule, LocalLossIsRestoredWithCountedAttempts)
{
    db::PrepareClientEnvironment();
    ScratchRoot root;
    const QString folder = root.file(QStringLiteral("Database"));
    QDir().mkpath(folder);
    writeAddressIni(root, "database_address_path=" + folder.toLocal8Bit() + "\r\n");
    {
        db::Database maker;
        // The table T gives a statement that depends on this very file, so the count after the
        // restore shows that the right database is open again.
        maker.create({.database = folder + QStringLiteral("/addrdb.fdb")});
        maker.execute(QStringLiteral("CREATE TABLE T (N INTEGER)"));
        maker.detach();
    }
    TDm dm(contextFor(root));
    ASSERT_TRUE(dm.ConnectDatabase(false)) << dm.ConnectionText().toStdString();
    EXPECT_EQ(dm.connectionMark(), QStringLiteral("◈"));
    // Connected: a second call neither rereads the location nor reconnects.
    writeAddressIni(root, "database_address_path=/nowhere\r\n");
    EXPECT_TRUE(dm.ConnectDatabase(true));

    // The attachment id can be asked only while the connection is alive, so it is fetched before
    // the loss is caused.
    const qint64 id = dm.fdbAddr.selectValue(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
    db::Database other;
    other.attach({.database = folder + QStringLiteral("/addrdb.fdb")});
    // While the file is away every restore attempt fails and is counted.
    const QString moved = folder + QStringLiteral("/away.fdb");
    // The order matters: end the attachment, close the helper, then move the file. TDm learns of
    // the loss only from the query below, and by then the file is gone, so no early attempt can
    // succeed.
    killAttachment(other, id);
    other.detach();
    ASSERT_TRUE(QFile::rename(folder + QStringLiteral("/addrdb.fdb"), moved));
    // The statement that meets the loss is not repeated in silence; it throws to its caller. The
    // mark turns to X at once, before any event has run.
    EXPECT_THROW(dm.fdbAddr.selectValue(QStringLiteral("SELECT COUNT(*) FROM T")), db::Error);
    EXPECT_EQ(dm.connectionMark(), QStringLiteral("X"));
    // While attempts fail, the mark is their number, so "2" stands for the second failure.
    waitForMarks(dm, {QStringLiteral("2")}, 5000);
    EXPECT_GE(dm.restoreAttempts(), 2);
    ASSERT_TRUE(QFile::rename(moved, folder + QStringLiteral("/addrdb.fdb")));
    // With the file back under its name, a later attempt succeeds without any call from the test.
    waitForMarks(dm, {QStringLiteral("R")}, 5000);
    EXPECT_EQ(dm.connectionMark(), QStringLiteral("R"));
    // The same fdbAddr object works again after the restore, so code that holds on to it needs no
    // new one. T has no rows, hence 0.
    EXPECT_EQ(dm.fdbAddr.selectValue(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
    dm.DisconnectDatabase();
    EXPECT_EQ(dm.connectionMark(), QStringLiteral("◇"));
}

TEST(DataModule, ServerLossIsRestored)
{
    const FbServerConfig server = fbServerConfig();
    // Without a password the test is skipped, unless the configuration marks the server as
    // required. Then it fails, so that a broken setup does not pass for a skipped test.
    if (server.password.isEmpty()) {
        if (server.required) {
            FAIL() << "server password file is set but unreadable";
        }
        GTEST_SKIP() << "no Firebird server configured";
    }
    db::PrepareClientEnvironment();
    ScratchRoot root;
    // A folder of its own under the server's data folder, named by the subid.
    const QString subid = QStringLiteral("dm_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    // The folder is created here by the test and opened by the server under the same path, so both
    // must see the data folder at one place.
    const QString folder = server.dataFolder + QLatin1Char('/') + subid;
    ASSERT_TRUE(QDir().mkpath(folder));
    // Opens the folder to every account, since the server may run under another one and has to
    // create the database file in it.
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    const QString remote = QStringLiteral("%1/%2:%3/addrdb.fdb").arg(server.host).arg(server.port).arg(folder);
    {
        db::Database maker;
        maker.create({.database = remote, .password = server.password});
        maker.detach();
    }
    // The ini gives the data folder and the subid separately; the connection text has to join them
    // into the same folder that maker used.
    writeAddressIni(root, "clientserver_mode=1\r\ndatabase_server_domain=" + server.host.toLatin1()
                              + "\r\ndatabasecs_address_path=" + server.dataFolder.toLocal8Bit()
                              + "\r\ndatabasecs_subid=" + subid.toLatin1() + "\r\ndatabase_password="
                              + server.password.toLatin1() + "\r\n");
    {
        TDm dm(contextFor(root));
        ASSERT_TRUE(dm.ConnectDatabase(false)) << dm.ConnectionText().toStdString();
        EXPECT_EQ(dm.ConnectionText(), remote);
        const qint64 id =
            dm.fdbAddr.selectValue(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
        db::Database other;
        other.attach({.database = remote, .password = server.password});
        // The file stays in place this time, so the very first attempt may succeed, and the test
        // waits only for R and not for a count.
        killAttachment(other, id);
        EXPECT_THROW(dm.fdbAddr.selectValue(QStringLiteral("SELECT 1 FROM RDB$DATABASE")), db::Error);
        EXPECT_EQ(dm.connectionMark(), QStringLiteral("X"));
        waitForMarks(dm, {QStringLiteral("R")}, 5000);
        EXPECT_EQ(dm.connectionMark(), QStringLiteral("R"));
        EXPECT_EQ(dm.fdbAddr.selectValue(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);
        other.detach();
    }
    // Firebird drops a database only when nobody else is attached. TDm has left its scope and the
    // helper is detached by now, so this last connection can remove it.
    db::Database dropper;
    dropper.attach({.database = remote, .password = server.password});
    dropper.drop();
}

// The first show's records: every file reaches the data module, and a
// missing file leaves its defaults.
TEST(DataModule, FirstShowLoadsEverySettingsRecord)
{
    ScratchRoot root;
    // The files are written in CP949, the encoding the loader has to expect. 똠 and 햏 are in CP949
    // but not in the smaller KS X 1001 set, so a decoder for that set alone would lose them.
    const auto write = [&root](const char *file, const QString &text) {
        root.write(QStringLiteral("system/") + QLatin1String(file), cp949::encode(text));
    };
    write("mailclient.ini", QStringLiteral("[EMAIL_INFO]\r\nSMTP=smtp.똠햏.kr\r\nSMTPRTRY=3\r\n"));
    write("prnsetup.ini", QStringLiteral("[PRN_TITLE]\r\nmode0_prn_title=고객 명단 똠\r\n"));
    write("browse.ini", QStringLiteral("[WEB_LINK]\r\nwww_home=https://office.example/\r\n"));
    write("smsclient.ini", QStringLiteral("[EMAIL_INFO]\r\nSMS_TOOLBAR_MODE=1\r\n"));
    write("smspay.ini", QStringLiteral("[SMS_INFO]\r\nSUREM_PAY=17\r\n"));
    write("cti.ini", QStringLiteral("[CTI_INFO]\r\ndevice_offset=3\r\n"));

    TDm dm(contextFor(root));
    // No ConnectDatabase call comes first: the records load from files without a database.
    dm.LoadSettingsRecords();
    EXPECT_EQ(dm.EmailInfo.SMTP, QStringLiteral("smtp.똠햏.kr"));
    EXPECT_EQ(dm.EmailInfo.SMTPRTRY, 3);
    EXPECT_EQ(dm.PrintTitles.title[0], QStringLiteral("고객 명단 똠"));
    EXPECT_EQ(dm.WebLinkInfo.www_home, QStringLiteral("https://office.example/"));
    // SmsInfo is filled from two files, this field from smsclient.ini and the next from
    // smspay.ini, so loading one must not reset what the other gave.
    EXPECT_EQ(dm.SmsInfo.SMS_TOOLBAR_MODE, 1);
    EXPECT_EQ(dm.SmsInfo.SUREM_PAY, 17);
    EXPECT_EQ(dm.CtiInfo.device_offset, 3);
    // Not connected: the titles a new database ships with, none blank.
    EXPECT_FALSE(dm.UserInfo.FieldTitles.front().name.isEmpty());

    // A root without any settings files. The defaults 1 and 20 differ from the 3 and 17 written
    // above, which proves that those values were read and not just left in place.
    ScratchRoot empty;
    TDm bare(contextFor(empty));
    bare.LoadSettingsRecords();
    EXPECT_EQ(bare.EmailInfo.SMTPRTRY, 1);
    EXPECT_EQ(bare.SmsInfo.SUREM_PAY, 20);
    EXPECT_EQ(bare.WebLinkInfo.www_email, QString::fromUtf16(maker::kWebMailPage));
}
