// The call-log writer on databases of other layouts than a new one: an
// upgraded old office database, and columns narrower than a new database's.
#include "../core/test_schema_support.h"
#include "printers.h"
#include "scratchroot.h"
#include "unCallLog.h"
#include "unRestructure.h"

#include <QDir>

#include <gtest/gtest.h>

namespace
{

// SetUp prepares the scratch database but leaves its tables to each test, which builds a layout
// first and the writer after it.
struct CallLogLayout : ::testing::Test {
    void SetUp() override
    {
        scratch = std::make_unique<TScratchAddrDb>(FbTarget::Embedded, QStringLiteral("calllog-layout"));
        SKIP_OR_FAIL_WITHOUT(*scratch);
        ctx.db = scratch->db();
        ctx.user.userId = QStringLiteral("admin");
    }
    TCallRecord call()
    {
        TCallRecord r;
        InitCallRecord(r, QStringLiteral("수신"), ctx.user, QDateTime::currentDateTime(), ctx.newOid());
        r.TELNO = r.CALLER = QStringLiteral("010-1234-5678");
        // 4 + 66 characters make 70, the same length as CALLERSID; the upgraded office must store
        // both whole.
        r.CALLERCHANNEL = QStringLiteral("SIP/") + QString(66, QLatin1Char('7'));
        r.CALLERSID = QString(70, QLatin1Char('s'));
        return r;
    }
    // Returns the value untrimmed, so the blanks that pad a CHAR column would show; the cut texts
    // fill their columns exactly, with 40 and 10 characters.
    QString stored(const TCallRecord &r, const char *column)
    {
        return scratch->db()
            .selectValue(QStringLiteral("SELECT %1 FROM CTI WHERE OID = ?").arg(QLatin1String(column)), { r.OID })
            .toString();
    }

    std::unique_ptr<TScratchAddrDb> scratch;
    TTelephonyContext ctx;
    TCallState state;
};

} // namespace

TEST_F(CallLogLayout, SeventyCharacterChannelIsLoggedOnAnUpgradedOffice)
{
    scratch->createFrom(ReadSourceFile(QStringLiteral("tests/core/data/addrdb_old.sql")));
    ScratchRoot root;
    // The marker file is put into the private root before the upgrade runs with that root.
    root.write(QLatin1String(kRestructMarker), {});
    TRestructureOptions options;
    options.root = root.path();
    ASSERT_TRUE(RestructureDatabase(scratch->db(), options));

    TCallLogWriter writer(ctx, state);
    TCallRecord r = call();
    ASSERT_TRUE(writer.SaveCallLog(r, TCallLogMode::NewCall));
    EXPECT_EQ(stored(r, "CALLERCHANNEL"), r.CALLERCHANNEL);
    EXPECT_EQ(stored(r, "CALLERSID"), r.CALLERSID);
}

TEST_F(CallLogLayout, TextsAreCutToTheColumnsThisDatabaseHas)
{
    ASSERT_TRUE(scratch->createBase().ok);
    // Firebird refuses to shorten a CHAR column in place, so each one is dropped and added again
    // with the smaller width.
    for (const char *sql : { "ALTER TABLE CTI DROP CALLERCHANNEL",
             "ALTER TABLE CTI ADD CALLERCHANNEL CHAR(40) CHARACTER SET NONE DEFAULT ''", "ALTER TABLE CTI DROP NAME",
             "ALTER TABLE CTI ADD NAME CHAR(10)" }) {
        scratch->db().execute(QLatin1String(sql));
    }
    TCallLogWriter writer(ctx, state);
    TCallRecord r = call();
    // 12 characters fit a new database's CHAR(20) but not this CHAR(10): a writer that cut to a
    // fixed 20 would send all 12, and the insert would fail.
    r.NAME = QString(12, QChar(u'똠'));
    ASSERT_TRUE(writer.SaveCallLog(r, TCallLogMode::NewCall));
    EXPECT_EQ(stored(r, "CALLERCHANNEL"), r.CALLERCHANNEL.left(40));
    EXPECT_EQ(stored(r, "NAME"), QString(10, QChar(u'똠')));
}
