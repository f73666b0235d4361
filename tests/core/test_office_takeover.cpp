// An existing office's folder put in place as the writable root: settings in
// code page 949 with CR LF, a relative database location, an old-layout
// database with plain passwords. Started from another folder, the program
// opens it, upgrades it, keeps its data and shows the office's titles.
#include "printers.h"
#include "scratchroot.h"
#include "unCodepage.h"
#include "unDm.h"
#include "unFieldTitleStore.h"
#include "unLogin.h"
#include "unRestructure.h"
#include "unSchema.h"
#include "unStartup.h"

#include "dbEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// The tables of an office database made before the upgrade's columns, as
// the old program created them (default character set KSC_5601).
const char *const kOldTables[] = {
    "CREATE TABLE USERINFO (OID CHAR(20) NOT NULL PRIMARY KEY, USERID CHAR(20), USERPWD CHAR(20),"
    " OFFICEID CHAR(20), USERLV CHAR(10), NAME CHAR(20), DUTY CHAR(1), READOK CHAR(1), WRITEOK CHAR(1),"
    " DELETEOK CHAR(1), SHARE CHAR(25))",
    "CREATE TABLE ADDRINFO (OID CHAR(20) NOT NULL PRIMARY KEY, USERID CHAR(20), OFFICEID CHAR(20),"
    " FNAME CHAR(10), FDOC CHAR(40), FSIZE INTEGER, FTYPE CHAR(10))",
    "CREATE TABLE ADDR (OID CHAR(20) NOT NULL PRIMARY KEY, USERID CHAR(20), OFFICEID CHAR(20),"
    " NAME CHAR(20), NAMECODE CHAR(10), OFFICE CHAR(30), BRANCH CHAR(20), CONCERN1 CHAR(20),"
    " CONCERN2 CHAR(20), HPHONE CHAR(13), MEMO BLOB SUB_TYPE 1 SEGMENT SIZE 40)",
    "CREATE TABLE CTI (OID CHAR(20) NOT NULL PRIMARY KEY, USERID CHAR(20), OFFICEID CHAR(20),"
    " USERNAME CHAR(20) DEFAULT '', NAME CHAR(20), OFFICE CHAR(30), CONCERN1 CHAR(20), CONCERN2 CHAR(30),"
    " TELNO CHAR(18), ADDROID CHAR(20), CSTIME CHAR(19), CALLERSID CHAR(40), CALLERCHANNEL CHAR(40))",
    "CREATE TABLE ADDRMEMO (OID CHAR(20) NOT NULL PRIMARY KEY, ADDROID CHAR(20), TITLE CHAR(60),"
    " DOC BLOB SUB_TYPE 1 SEGMENT SIZE 40, WDATE CHAR(10))",
    "CREATE TABLE FAMILY (OID CHAR(20) NOT NULL PRIMARY KEY, ADDROID CHAR(20), NAME CHAR(20))",
    "CREATE TABLE PIC (OID CHAR(20) NOT NULL PRIMARY KEY, ADDROID CHAR(20), PICNAME CHAR(60))",
};

// A user row as the old layout holds it, with the password in plain text, so the same value serves
// for seeding and for logging in later.
struct TOldUser {
    const char *id, *password, *name;
};
// The syllables 똠 and 햏 exist in code page 949 but not in the smaller KS X 1001 set, so a narrower
// conversion would damage them visibly.
const TOldUser kUsers[] = {
    { "admin", "kestrulo", "뭉게솔" },
    { "kim", "pass1234", "김똠햏" },
    { "lee", "Lee5678x", "이햏" },
};

// Builds the database file with the old tables and fills it with 3 users, 3 field titles, 30
// addresses, 10 calls and 10 memos, 56 rows in all. FAMILY and PIC stay empty.
void makeOldOffice(const QString &file)
{
    db::Database db;
    db::CreateOptions options;
    options.defaultCharacterSet = QLatin1String(kAddrDbCharacterSet);
    db.create({ .database = file }, options);
    for (const char *sql : kOldTables) {
        db.execute(QLatin1String(sql));
    }
    // Runs on through users and titles: users get OIDs ending in 000001 to 000003, titles get
    // 00054 to 00056. Every OID must fit CHAR(20).
    int n = 0;
    for (const TOldUser &u : kUsers) {
        db.execute(QStringLiteral("INSERT INTO USERINFO (OID, USERID, USERPWD, OFFICEID, NAME, READOK, WRITEOK,"
                                  " DELETEOK, SHARE) VALUES (?, ?, ?, '', ?, 'T', 'T', 'T', ?)"),
            { QStringLiteral("060607:174734:%1").arg(++n, 6, 10, QLatin1Char('0')), QLatin1String(u.id),
                QLatin1String(u.password), QString::fromUtf8(u.name), QString(25, QLatin1Char('1')) });
    }
    // Field name, numbered description and size. The old table has no title or sort columns; the
    // upgrade has to add and fill them.
    const char *const titles[][3] = {
        { "NAMECODE", " 1)   관리번호", "10" },
        { "CONCERN1", " 5)   관계", "20" },
        { "OFFICE", "10)   회사명", "30" },
    };
    for (const auto &t : titles) {
        db.execute(QStringLiteral("INSERT INTO ADDRINFO (OID, USERID, OFFICEID, FNAME, FDOC, FSIZE, FTYPE)"
                                  " VALUES (?, '', '', ?, ?, ?, 'C')"),
            { QStringLiteral("060607:174734:0005%1").arg(++n), QLatin1String(t[0]), QString::fromUtf8(t[1]),
                QString::fromLatin1(t[2]).toInt() });
    }
    // The OID, name, code and phone number all derive from i, so a mixed-up row would show. The
    // phone numbers, 010-1234-5000 onwards, fill CHAR(13) exactly.
    for (int i = 0; i < 30; ++i) {
        const QString oid = QStringLiteral("090101:090000:%1").arg(i, 6, 10, QLatin1Char('0'));
        db.execute(QStringLiteral("INSERT INTO ADDR (OID, USERID, NAME, NAMECODE, OFFICE, CONCERN1, HPHONE, MEMO)"
                                  " VALUES (?, 'kim', ?, ?, ?, '거래처', ?, ?)"),
            { oid, QStringLiteral("똠햏%1").arg(i), QStringLiteral("N-%1").arg(i), QStringLiteral("햏상사"),
                QStringLiteral("010-1234-%1").arg(5000 + i), QStringLiteral("첫 상담\r\n똠 메모") });
        // True for 0, 3, ... 27, which gives the 10 calls and 10 memos; both carry the address's
        // OID in ADDROID.
        if (i % 3 == 0) {
            db.execute(QStringLiteral("INSERT INTO CTI (OID, USERID, USERNAME, NAME, TELNO, ADDROID, CSTIME,"
                                      " CALLERSID) VALUES (?, 'kim', '김똠햏', ?, ?, ?, '2009-01-01 09:00:00', ?)"),
                { QStringLiteral("090101:100000:%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("똠햏%1").arg(i),
                    QStringLiteral("010-1234-%1").arg(5000 + i), oid, QStringLiteral("cid-%1").arg(i) });
            db.execute(QStringLiteral("INSERT INTO ADDRMEMO (OID, ADDROID, TITLE, DOC, WDATE)"
                                      " VALUES (?, ?, '상담', '햏 내용', '2009-01-01')"),
                { QStringLiteral("090101:110000:%1").arg(i, 6, 10, QLatin1Char('0')), oid });
        }
    }
    // Leaves no connection open, as the test attaches the same file itself afterwards.
    db.detach();
}

// Every old column of every row, in key order.
QStringList storedValues(db::Database &db)
{
    // The columns are named one by one from the old CREATE texts and not read with *, so columns
    // added by the upgrade do not disturb a comparison of before and after.
    QStringList rows;
    for (const char *sql : kOldTables) {
        const QString create = QLatin1String(sql);
        // The third word of "CREATE TABLE USERINFO (..." is the table name, so the texts above
        // must keep single spaces there.
        const QString table = create.section(QLatin1Char(' '), 2, 2);
        QStringList columns;
        // Everything after the first parenthesis is cut at commas, and the first word of each
        // piece is the column. A comma inside a type such as NUMERIC(10,2) would leave the piece
        // "2)", which the digit test drops.
        for (const QString &part : create.section(QLatin1Char('('), 1).split(QLatin1Char(','))) {
            const QString column = part.trimmed().section(QLatin1Char(' '), 0, 0);
            if (!column.isEmpty() && !column.front().isDigit() && column != QLatin1String("SEGMENT")) {
                columns << column;
            }
        }
        db::Cursor c = db.select(QStringLiteral("SELECT %1 FROM %2 ORDER BY OID").arg(columns.join(QLatin1Char(',')), table));
        while (c.next()) {
            QStringList fields;
            for (int i = 0; i < c.columnCount(); ++i) {
                fields << c.row().text(i);
            }
            // A title row reads like ADDRINFO:060607:174734:00055|||CONCERN1| 5)   관계|20|C. The
            // test below replaces text inside such a line, so the separators matter.
            rows << table + QLatin1Char(':') + fields.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// A file that cannot be opened reads as empty, which then fails the comparison with the settings
// text.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Takes a snapshot of the old values, runs the startup work from an unrelated folder, then
// compares the values, the added columns, the logins and the titles on the upgraded database.
TEST(OfficeTakeover, AnOfficeFolderOpensUpgradedFromAnyFolder)
{
    db::PrepareClientEnvironment();
    ScratchRoot root;
    const QByteArray addressIni = cp949::encode(QStringLiteral(
        "; 햏상사 사무실 설정\r\n[DATABASE_PATH]\r\nclientserver_mode=0\r\ndatabase_address_path=.\\Database\r\n"
        "photo_path=.\\Photo\r\n[USER_INFO]\r\nuser_id=kim\r\nuser_name=김똠햏\r\n"));
    root.write(QStringLiteral("system/address.ini"), addressIni);
    QDir().mkpath(root.file(QStringLiteral("Database")));
    makeOldOffice(root.file(QStringLiteral("Database/addrdb.fdb")));
    // The empty marker file is what asks the startup work for an upgrade; its removal later shows
    // that the upgrade finished.
    root.write(QLatin1String(kRestructMarker), {});

    db::Database before;
    before.attach({ .database = root.file(QStringLiteral("Database/addrdb.fdb")) });
    const QStringList stored = storedValues(before);
    before.detach();
    // Guards against comparing two empty lists; 56 rows are expected.
    ASSERT_GT(stored.size(), 40);

    QTemporaryDir elsewhere;
    const QString cwd = QDir::currentPath();
    // With the working folder elsewhere, the relative .\Database can be found only if it is
    // resolved against the program folder.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    TSettingsContext ctx;
    ctx.programFolder = root.path() + QLatin1Char('/');
    TDm dm(ctx);
    RunStartupSchemaWork(dm);
    // Put back before any check, so a failed one cannot leave the process in a folder that is
    // about to be deleted.
    QDir::setCurrent(cwd);

    EXPECT_FALSE(QFile::exists(root.file(QLatin1String(kRestructMarker)))) << "the upgrade did not finish";
    // Nothing may be written to the folder the program was started from.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    // Byte for byte the same, so neither the encoding nor the CR LF line ends were rewritten.
    EXPECT_EQ(readFile(root.file(QStringLiteral("system/address.ini"))), addressIni);
    ASSERT_TRUE(dm.ConnectDatabase(false)) << dm.ConnectionText().toStdString();
    EXPECT_EQ(dm.ConnectionText(), root.file(QStringLiteral("Database/addrdb.fdb")));
    db::Database &db = dm.fdbAddr;

    // The upgrade's one change to stored values: the widened relation's size.
    QStringList kept = stored;
    // Only CONCERN1 goes from 20 to 30; any other changed value in any old column fails the
    // comparison.
    kept.replaceInStrings(QStringLiteral("|CONCERN1| 5)   관계|20|"), QStringLiteral("|CONCERN1| 5)   관계|30|"));
    EXPECT_EQ(storedValues(db), kept);
    // The old tables had no SMSDATA, so a count of 0 shows that the upgrade created it.
    EXPECT_EQ(db.selectValue(QStringLiteral("SELECT COUNT(*) FROM SMSDATA")).toInt(), 0);
    // A comparison with NULL is never true in SQL, so reaching all 3 users proves that the rows
    // that existed before were filled with the defaults. The next two checks do the same for 30
    // addresses and 10 calls.
    EXPECT_EQ(db.selectValue(QStringLiteral("SELECT COUNT(*) FROM USERINFO WHERE ISCID = 'T' AND ISMANAGER = 'T'"
                                            " AND HIDDENSHOW = 'F' AND ISCTIADMIN = 'F' AND RESIGN = ''"))
                  .toInt(),
        3);
    EXPECT_EQ(db.selectValue(QStringLiteral("SELECT COUNT(*) FROM ADDR WHERE IPIN = '' AND PICPATH = ''"
                                            " AND CASHPOINT = 0 AND SOSOCK = ''"))
                  .toInt(),
        30);
    EXPECT_EQ(db.selectValue(QStringLiteral("SELECT COUNT(*) FROM CTI WHERE CALLIDX = 0 AND ASYEARS = 2 AND STATE = ''"))
                  .toInt(),
        10);

    // Each plain password logs in once and is stored as its hash from then on.
    TLoginDb login;
    login.db = db;
    login.root = root.path();
    for (const TOldUser &u : kUsers) {
        TSessionUser user;
        EXPECT_TRUE(CheckLogin(login, QLatin1String(u.id), QLatin1String(u.password), user)) << u.id;
        const QString now = db.selectValue(QStringLiteral("SELECT USERPWD FROM USERINFO WHERE USERID = ?"),
                                  { QLatin1String(u.id) })
                                .toString();
        EXPECT_TRUE(IsLoginPasswordHash(now)) << u.id;
        // The second login uses the same plain password but has to pass against the stored hash.
        TSessionUser again;
        EXPECT_TRUE(CheckLogin(login, QLatin1String(u.id), QLatin1String(u.password), again)) << u.id;
    }

    // The titles the forms show: the office's, or the built-in ones when it
    // has none in use.
    TDbContext dbc = dm.dbContext();
    TFieldTitles titles;
    LoadOfficeFieldTitles(dbc, titles);
    // The office's row had only a numbered description; this short title was filled in by the
    // upgrade.
    EXPECT_EQ(FieldTitle(titles, u"NAMECODE"), QStringLiteral("관리 No."));
    EXPECT_EQ(FieldTitle(titles, u"OFFICE"), QStringLiteral("회사명"));
    db.execute(QStringLiteral("UPDATE ADDRINFO SET FTITLE = '고객 No.' WHERE FNAME = 'NAMECODE'"));
    LoadOfficeFieldTitles(dbc, titles);
    EXPECT_EQ(FieldTitle(titles, u"NAMECODE"), QStringLiteral("고객 No."));
    // While the office's titles are in use, a field without a row there has no title, not the
    // built-in one.
    EXPECT_EQ(FieldTitle(titles, u"SEEKSTR"), QString());
    // With every row switched off the whole built-in set applies again: the edited NAMECODE title
    // is ignored and SEEKSTR gets its text.
    db.execute(QStringLiteral("UPDATE ADDRINFO SET ISTITLE = 'F'"));
    LoadOfficeFieldTitles(dbc, titles);
    EXPECT_EQ(FieldTitle(titles, u"NAMECODE"), QStringLiteral("관리 No."));
    EXPECT_EQ(FieldTitle(titles, u"SEEKSTR"), QStringLiteral("검색어"));
}
