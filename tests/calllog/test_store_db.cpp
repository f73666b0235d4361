// What the call log writes: consultation saves beside the telephony link,
// rows added by hand, deletes by scope with their recordings, and the repair
// of start times from the keys.
#include "calllogsupport.h"
#include "unCtiLogQuery.h"
#include "unCtiLogStore.h"

#include <QDir>
#include <QFile>

namespace
{

// Makes changes through the call log's own functions and reads the CTI columns back with ctiValue,
// so the checks see what was stored and not what a row set still holds. Edits go through
// TCtiLogRows, which openLog fills with the log's own select for one user and no search
// conditions; after that the order is setCurrentRow, edit, setField and post. Deletes work on a
// temporary recording folder with small files in it. The repairs take a start time from the row's
// key, which begins with the date and time as yymmdd:hhmmss.
void openLog(TCtiLogRows &rows, db::Database &db, const TOwnerScope &user)
{
    const TSqlText q = LogSelect({}, user, true);
    rows.setQuery(db, q.sql, q.params);
}

// Creates missing folders on the way, so a sub-folder can be given in the path. A failed ASSERT
// leaves only this function, not the test that called it.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The tests look at the names and presence of the files, not at what is in them.
    f.write("RIFF");
}

} // namespace

// The row is loaded first, then changed in the table behind the row set's back, then edited and
// posted. Writing the whole loaded row would put the old end time, kind and name back, so post
// must write only the columns set by the user.
TEST_P(CallLogDb, ConsultationSaveKeepsWhatTheTelephonyLinkWroteMeanwhile)
{
    addCall("240305:100000:000001", "2024-03-05 10:00:00",
        { { "CETIME", "2024-03-05 10:00:00" }, { "GUBUN", "부재" }, { "NAME", "미확인" }, { "SUBAL", "수신" } });
    TCtiLogRows rows;
    openLog(rows, db(), ctx.user);
    ASSERT_EQ(rows.rowCount(), 1);
    ASSERT_TRUE(rows.setCurrentRow(0));

    // The call ends and is recorded while the user types.
    db().execute(QStringLiteral("UPDATE CTI SET CETIME = ?, GUBUN = ?, RECFILE = ?, RFSIZE = ?, NAME = ?, ADDROID = ?, "
                                "CTIMES = ? WHERE OID = ?"),
        { "2024-03-05 10:04:30", "녹취", "240305100000.wav", 512, "홍길똠", "240101:000000:000009", 270,
            "240305:100000:000001" });
    ASSERT_TRUE(rows.edit());
    rows.setField(QStringLiteral("MEMO1"), QStringLiteral("배송 문의 똠"));
    rows.setField(QStringLiteral("STATE"), QStringLiteral("문의"));
    rows.setField(QStringLiteral("ASMONEY"), 50000);
    ASSERT_TRUE(rows.post()) << rows.lastFailure().toStdString();

    const QString oid = QStringLiteral("240305:100000:000001");
    EXPECT_EQ(ctiValue(oid, "MEMO1"), QStringLiteral("배송 문의 똠"));
    EXPECT_EQ(ctiValue(oid, "STATE"), QStringLiteral("문의"));
    EXPECT_EQ(ctiValue(oid, "ASMONEY"), QStringLiteral("50000"));
    // Seven values come from the update made in between; SUBAL is from the first insert and was
    // touched by neither side.
    const QList<std::pair<const char *, QString>> kept { { "CETIME", "2024-03-05 10:04:30" }, { "GUBUN", "녹취" },
        { "RECFILE", "240305100000.wav" }, { "RFSIZE", "512" }, { "NAME", "홍길똠" }, { "ADDROID", "240101:000000:000009" },
        { "CTIMES", "270" }, { "SUBAL", "수신" } };
    for (const auto &[column, value] : kept) {
        EXPECT_EQ(ctiValue(oid, QLatin1String(column)), value) << column;
    }

    // A column of the call part is never written from the log.
    ASSERT_TRUE(rows.edit());
    // setField itself takes the value; it is post that refuses the row. cancel then drops the
    // change, and the table still has the later end time.
    rows.setField(QStringLiteral("CETIME"), QStringLiteral("2024-03-05 10:00:00"));
    EXPECT_FALSE(rows.post());
    rows.cancel();
    EXPECT_EQ(ctiValue(oid, "CETIME"), QStringLiteral("2024-03-05 10:04:30"));
}

TEST_P(CallLogDb, ConsultationRulesAndARowAddedByHand)
{
    db().execute(QStringLiteral("INSERT INTO USERINFO (OID, USERID, NAME, SOSOCK) VALUES ('u2', 'park', '박햏', '기술팀')"));
    // Two lines parted by a carriage return and line feed; the second one is the text that DOC
    // gets further down.
    addCall("240305:100000:000001", "2024-03-05 10:00:00", { { "MEMO1", "첫줄\r\n수리 요청" }, { "DDNAME", "김똠" } });
    TCtiLogRows rows;
    openLog(rows, db(), ctx.user);
    ASSERT_TRUE(rows.setCurrentRow(0));
    // The rule is handed the lookup as a function, so only the agent's rule needs the staff table.
    const TStaffLookup staff = [this](const QString &name) { return LookupStaff(db(), name); };
    ASSERT_TRUE(rows.edit());

    rows.setField(QStringLiteral("ASMONEY"), 50000);
    rows.setField(QStringLiteral("ASINMONEY"), 20000);
    // The rule runs after the field is set and works from the row: ASMONEY 50000 less ASINMONEY
    // 20000 gives ASMISOOMONEY 30000.
    ApplyConsultationRule(rows, QStringLiteral("ASINMONEY"), staff);
    EXPECT_EQ(rows.field(QStringLiteral("ASMISOOMONEY")).toLongLong(), 30000);
    rows.setField(QStringLiteral("ASINMONEY"), 70000);
    ApplyConsultationRule(rows, QStringLiteral("ASINMONEY"), staff);
    // Paid more than was due: 50000 less 70000 stays negative and is not cut off at 0.
    EXPECT_EQ(rows.field(QStringLiteral("ASMISOOMONEY")).toLongLong(), -20000);

    rows.setField(QStringLiteral("DOC"), QStringLiteral("수리 요청"));
    ApplyConsultationRule(rows, QStringLiteral("DOC"), staff);
    // The text is already a line of the memo, so it is not added a second time.
    EXPECT_EQ(rows.fieldText(QStringLiteral("MEMO1")), QStringLiteral("첫줄\r\n수리 요청"));
    rows.setField(QStringLiteral("DOC"), QStringLiteral("환불"));
    ApplyConsultationRule(rows, QStringLiteral("DOC"), staff);
    // A new text goes in as the first line, above what was there, with the same line break.
    EXPECT_EQ(rows.fieldText(QStringLiteral("MEMO1")), QStringLiteral("환불\r\n첫줄\r\n수리 요청"));

    rows.setField(QStringLiteral("DDNAME"), QStringLiteral("박햏"));
    ApplyConsultationRule(rows, QStringLiteral("DDNAME"), staff);
    // The name is looked up among the staff and brings its user id and team along.
    EXPECT_EQ(rows.fieldText(QStringLiteral("DDID")), QStringLiteral("park"));
    EXPECT_EQ(rows.fieldText(QStringLiteral("SOSOCK")), QStringLiteral("기술팀"));
    rows.setField(QStringLiteral("DDNAME"), QString());
    ApplyConsultationRule(rows, QStringLiteral("DDNAME"), staff);
    // Clearing the name clears both, so the row does not keep the id and team of the agent before.
    EXPECT_EQ(rows.fieldText(QStringLiteral("DDID")), QString());
    EXPECT_EQ(rows.fieldText(QStringLiteral("SOSOCK")), QString());
    ASSERT_TRUE(rows.post()) << rows.lastFailure().toStdString();

    // Added by hand: the whole row is written.
    ASSERT_TRUE(rows.append());
    const QDateTime now(QDate(2024, 3, 6), QTime(11, 12, 13));
    // Key and start time are made from the same moment, so the key begins 240306:111213 and CSTIME
    // is 2024-03-06 11:12:13. Agent and team come from the user passed in.
    FillNewCallRow(rows, ctx.user, NewOid(db(), now), now);
    rows.setField(QStringLiteral("MEMO1"), QStringLiteral("방문 상담"));
    ASSERT_TRUE(rows.post()) << rows.lastFailure().toStdString();
    const QString oid = rows.fieldText(QStringLiteral("OID"));
    // Only the date and time part is compared; what follows the second colon is not known
    // beforehand.
    EXPECT_TRUE(oid.startsWith(QStringLiteral("240306:111213:")));
    EXPECT_EQ(ctiValue(oid, "SUBAL"), QStringLiteral("일반"));
    EXPECT_EQ(ctiValue(oid, "CSTIME"), QStringLiteral("2024-03-06 11:12:13"));
    EXPECT_EQ(ctiValue(oid, "CETIME"), QString());
    EXPECT_EQ(ctiValue(oid, "DDNAME"), QStringLiteral("김똠"));
    EXPECT_EQ(ctiValue(oid, "SOSOCK"), QStringLiteral("영업햏"));
    // Without an end time there is no talk time, and the grid shows blanks around the colon
    // instead of 00:00.
    EXPECT_EQ(rows.timesText(rows.currentRow()), QStringLiteral("  :  "));
}

TEST_P(CallLogDb, DeleteScopesTakeTheRowsThenOnlyTheirRecordings)
{
    QTemporaryDir rec;
    struct Case {
        const char *what;
        TDeleteScope scope;
        QStringList keys;
        TOwnerScope user;
        QStringList left; // rows left afterwards
        QStringList filesLeft; // recordings left
    };
    const TOwnerScope all = TestUser();
    const TOwnerScope own = TestUser(amOwn);
    // A copy that differs in the one right only, so its case shows that the missing right alone
    // stops the delete.
    TOwnerScope noRight = all;
    noRight.deleteOk = false;
    // A key that no longer exists, "gone", does no harm to the other marked rows. With the limited
    // user, a and c are his, so marking a and b takes a alone, and deleting all found takes a and
    // c but leaves b.
    const QList<Case> cases {
        { "current row", TDeleteScope::Current, { "a" }, all, { "b", "c", "d" }, { "b.wav", "c.wav", "outside.wav" } },
        { "marked rows", TDeleteScope::Marked, { "a", "c", "gone" }, all, { "b", "d" }, { "b.wav", "outside.wav" } },
        // The search is March 2nd to 3rd: d (in February) stays, found or not in the grid.
        { "all rows found", TDeleteScope::AllFound, {}, all, { "d" }, { "outside.wav" } },
        // Another member's row is out of reach, and so is its recording.
        { "limited user, marked", TDeleteScope::Marked, { "a", "b" }, own, { "b", "c", "d" }, { "b.wav", "c.wav", "outside.wav" } },
        { "limited user, all found", TDeleteScope::AllFound, {}, own, { "b", "d" }, { "b.wav", "outside.wav" } },
        { "no delete right", TDeleteScope::AllFound, {}, noRight, { "a", "b", "c", "d" }, { "a.wav", "b.wav", "c.wav", "outside.wav" } },
    };
    // Both ends are included, with the last second of the second day, so a, b and c are found and
    // d is not.
    const SqlCondition found { QStringLiteral("CSTIME >= ? AND CSTIME <= ?"), { "2024-03-02 00:00:00", "2024-03-03 23:59:59" } };
    for (const Case &c : cases) {
        db().execute(QStringLiteral("DELETE FROM CTI"));
        // This removes the temporary folder itself too, and mkpath below builds it again with its
        // sub-folder, so each case starts with the same files.
        QDir(rec.path()).removeRecursively();
        QDir().mkpath(rec.path() + QStringLiteral("/voice"));
        const QString folder = rec.path() + QStringLiteral("/voice");
        addCall("a", "2024-03-02 09:00:00", { { "RECFILE", "a.wav" }, { "DDNAME", "김똠" } });
        addCall("b", "2024-03-02 10:00:00", { { "RECFILE", "b.wav" }, { "DDNAME", "박햏" } });
        addCall("c", "2024-03-03 10:00:00", { { "RECFILE", "c.wav" }, { "DDNAME", "김똠" } });
        // A name that leads out of the recording folder is never followed.
        addCall("d", "2024-02-01 10:00:00", { { "RECFILE", "../outside.wav" }, { "DDNAME", "김똠" } });
        for (const char *f : { "a.wav", "b.wav", "c.wav" }) {
            touch(folder + QLatin1Char('/') + QLatin1String(f));
        }
        touch(rec.path() + QStringLiteral("/outside.wav"));

        ctx.user = c.user;
        const TDeleteResult r = DeleteCallRows(ctx, c.scope, c.keys, found, folder, true);
        // Reaching fewer rows than were marked still counts as ok; only the missing delete right
        // makes it false.
        EXPECT_EQ(r.ok, c.user.deleteOk) << c.what;
        // Read as the user who sees everything, or the rows out of the limited user's reach would
        // look deleted.
        EXPECT_EQ(oidsWhere({}, all), c.left) << c.what;
        // The recording folder and the one above it are listed together, so a change to
        // outside.wav shows as well. They are sorted because filesLeft is written in name order.
        QStringList files = QDir(folder).entryList(QDir::Files) + QDir(rec.path()).entryList(QDir::Files);
        files.sort();
        EXPECT_EQ(files, c.filesLeft) << c.what;
    }
}

TEST_P(CallLogDb, DeleteWithoutRecordingsLeavesTheFile)
{
    QTemporaryDir rec;
    addCall("a", "2024-03-02 09:00:00", { { "RECFILE", "a.wav" } });
    touch(rec.filePath("a.wav"));
    // The last argument says whether recordings go too: here the row is deleted and its file has
    // to stay.
    const TDeleteResult r = DeleteCallRows(ctx, TDeleteScope::Current, { "a" }, {}, rec.path(), false);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.rows, 1);
    EXPECT_TRUE(QFile::exists(rec.filePath("a.wav")));
}

// Needs no database, so it is a plain TEST and runs once, not for each target.
TEST(CallLogRecordings, OnlyABareNameInsideTheFolder)
{
    QTemporaryDir rec;
    touch(rec.filePath("voice/240305_101010.wav"));
    // Found below by the stored name 240305:101011: the colon becomes an underscore, .wav is added
    // and 2403 is the folder.
    touch(rec.filePath("voice/2403/240305_101011.wav"));
    // It really exists above the recording folder, so the empty result for ../secret.wav comes
    // from the name and not from a missing file.
    touch(rec.filePath("secret.wav"));
    const QString folder = rec.filePath("voice");
    EXPECT_EQ(RecordingFileOfRow(folder, QStringLiteral("240305_101010.wav")), folder + QStringLiteral("/240305_101010.wav"));
    // The date sub-folder of a stored name ("2403" from its first four characters).
    EXPECT_EQ(RecordingFileOfRow(folder, QStringLiteral("240305:101011")), folder + QStringLiteral("/2403/240305_101011.wav"));
    for (const char *bad : { "../secret.wav", "/etc/passwd", "..\\secret.wav", "", "  ", "missing.wav" }) {
        EXPECT_EQ(RecordingFileOfRow(folder, QLatin1String(bad)), QString()) << bad;
    }
}

TEST_P(CallLogDb, RepairTakesTheTimeFromTheKeyOnce)
{
    const SqlCondition list { QStringLiteral("CSTIME <= ?"), { "2024-12-31 23:59:59" } };
    // Of the four rows only this one may be repaired. The second is of another kind, the third
    // already has a CALLERSID, and the last has a key that holds no time.
    addCall("240305:142233:000001", "", { { "GUBUN", "통화" } });
    addCall("240305:142234:000002", "1900-01-01 00:00:00", { { "GUBUN", "부재" } });
    addCall("240305:142235:000003", "1900-01-01 00:00:00", { { "GUBUN", "통화" }, { "CALLERSID", "sid" } });
    addCall("hand-made-key", "1900-01-01 00:00:00", { { "GUBUN", "통화" } });

    QList<TRepairProgress> steps;
    // "20" is put before the key's two-digit year, so 24 becomes 2024. The callback is called once
    // for each of the four rows, fixed or not.
    TRepairResult r = RepairOldStartTimes(ctx, {}, QStringLiteral("20"), [&](const TRepairProgress &p) { steps << p; });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.progress.total, 4);
    EXPECT_EQ(r.progress.seen, 4);
    EXPECT_EQ(r.progress.fixed, 1);
    EXPECT_EQ(steps.size(), 4);
    const QString oid = QStringLiteral("240305:142233:000001");
    EXPECT_EQ(ctiValue(oid, "CSTIME"), QStringLiteral("2024-03-05 14:22:33"));
    // The end is set to the start, so a repaired call has no length; both SID columns get the key.
    EXPECT_EQ(ctiValue(oid, "CETIME"), QStringLiteral("2024-03-05 14:22:33"));
    EXPECT_EQ(ctiValue(oid, "CALLERSID"), oid);
    EXPECT_EQ(ctiValue(oid, "CALLEESID"), oid);
    EXPECT_EQ(ctiValue("240305:142234:000002", "CSTIME"), QStringLiteral("1900-01-01 00:00:00"));
    EXPECT_EQ(ctiValue("240305:142235:000003", "CSTIME"), QStringLiteral("1900-01-01 00:00:00"));

    // All four rows match the list and are looked at again, but the repaired one now has a start
    // time and a CALLERSID, so nothing is fixed twice.
    r = RepairOldStartTimes(ctx, list, QStringLiteral("20"));
    EXPECT_EQ(r.progress.fixed, 0);
    EXPECT_EQ(r.progress.total, 4);
}

TEST_P(CallLogDb, RepairWindowRewritesOneWrongStartTime)
{
    // The text must have exactly the 19 characters of a stored time: one fewer or one more is
    // refused.
    EXPECT_FALSE(IsCstimeTarget(QStringLiteral("2021-03-23 16:24:3")));
    EXPECT_FALSE(IsCstimeTarget(QStringLiteral("2021-03-23 16:24:380")));
    EXPECT_TRUE(IsCstimeTarget(QStringLiteral("2021-03-23 16:24:38")));
    const QString wrong = QStringLiteral("2021-03-23 16:24:38");
    // Two rows share the wrong time and a third has its own right one; the later key is added
    // first so that the order read back means something.
    addCall("230101:090000:000002", wrong, { { "CTIMES", 12 } });
    addCall("230101:080000:000001", wrong);
    addCall("230101:100000:000003", "2023-01-01 10:00:00");
    EXPECT_TRUE(ReadRowsByCstime(db(), QStringLiteral("1999-01-01 00:00:00")).isEmpty());
    const QList<TCstimeRow> rows = ReadRowsByCstime(db(), wrong);
    ASSERT_EQ(rows.size(), 2);
    // Sorted by key, not in the order they were added: 080000 comes before 090000.
    EXPECT_EQ(rows[0].oid, QStringLiteral("230101:080000:000001"));
    const TRepairResult r = ResetCstimeFromOid(db(), rows);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.progress.fixed, 2);
    // The key 230101:090000 gives 2023-01-01 09:00:00, and the end time is set to the same; the
    // stored CTIMES of 12 is left as it is.
    EXPECT_EQ(ctiValue("230101:090000:000002", "CSTIME"), QStringLiteral("2023-01-01 09:00:00"));
    EXPECT_EQ(ctiValue("230101:090000:000002", "CETIME"), QStringLiteral("2023-01-01 09:00:00"));
    EXPECT_EQ(ctiValue("230101:090000:000002", "CTIMES"), QStringLiteral("12"));
    // With both rows moved to their own times, none is left under the wrong one.
    EXPECT_TRUE(ReadRowsByCstime(db(), wrong).isEmpty());
}
