// The user's LG U+ lines with their passwords sealed under the office key.
#include "telephony_support.h"
#include "unLgLines.h"
#include "unOfficeSecret.h"

class LgLinesTest : public TelephonyDbTest
{
};

TEST_F(LgLinesTest, PasswordsAreSealedInTheRowAndOpenOnEveryPc)
{
    // Starts from an empty table, so the rows read back are only those SaveLgLines writes.
    db().execute(QStringLiteral("DELETE FROM ITEMS"));
    // The index in the array is the SORTNO of the row: lines[1] is read below with SORTNO = 1.
    TUserItems lines {};
    lines[1].ext1Title = QStringLiteral("본사 똠");
    lines[1].doc = QStringLiteral("07012345678");
    lines[1].ext1Doc = QStringLiteral("비밀똠번호123");
    lines[1].ext1Num = 1;
    lines[2].ext1Title = QStringLiteral("지점");
    lines[2].ext1Doc = QStringLiteral("x").repeated(40); // longer than a sealed value holds
    SaveLgLines(db(), ctx.user, QStringLiteral("kim"), lines);

    // Reads the column directly, past LoadLgLines, to see what is really stored and not the opened
    // text.
    const QString stored = db().selectValue(QStringLiteral("SELECT EXT1DOC FROM ITEMS WHERE USERID = 'kim' "
                                                           "AND ITEMOID = 14 AND SORTNO = 1")).toString();
    EXPECT_TRUE(IsOfficeSealed(stored.trimmed())) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("비밀")));

    // Another PC: only the database is shared.
    TUserItems loaded {};
    // Slot 5 has no row for kim. Loading must empty such slots, or the password of the previous
    // user would stay in memory under the next one.
    loaded[5].ext1Doc = QStringLiteral("left over from the last user");
    LoadLgLines(db(), QStringLiteral("kim"), loaded);
    EXPECT_EQ(loaded[1].ext1Doc, QStringLiteral("비밀똠번호123"));
    EXPECT_EQ(loaded[1].ext1Title, QStringLiteral("본사 똠"));
    EXPECT_EQ(loaded[1].ext1Num, 1);
    // A text that is too long is cut to what fits when saved, not refused. The expected length
    // comes from the capacity function, so it follows a change of the sealed format.
    EXPECT_EQ(loaded[2].ext1Doc, QStringLiteral("x").repeated(OfficeSecretCapacity(80)));
    EXPECT_TRUE(loaded[5].ext1Doc.isEmpty());

    TUserItems other {};
    other[1].ext1Doc = QStringLiteral("stale");
    LoadLgLines(db(), QStringLiteral("lee"), other);
    EXPECT_TRUE(other[1].ext1Doc.isEmpty()) << "one user's lines never pass to the next";
}

TEST_F(LgLinesTest, ClearValuesOfAnOlderDatabaseAreRead)
{
    db().execute(QStringLiteral("DELETE FROM ITEMS"));
    // Puts an unsealed value straight into the row. It has to be returned as it is, and SORTNO 3
    // puts it in slot 3.
    db().execute(QStringLiteral("INSERT INTO ITEMS (OID, USERID, ITEMOID, SORTNO, EXT1TITLE, EXT1DOC) "
                                "VALUES ('k1', 'kim', 14, 3, 'old', 'plain77')"));
    TUserItems loaded {};
    LoadLgLines(db(), QStringLiteral("kim"), loaded);
    EXPECT_EQ(loaded[3].ext1Doc, QStringLiteral("plain77"));
    const QByteArray key = OfficeKey(db());
    EXPECT_EQ(OfficeKey(db()), key) << "one key for the office";
    // A wrong key gives no value at all instead of garbled text, so a caller can tell failure from
    // a password.
    EXPECT_EQ(OpenOfficeSecret(QByteArray(32, 'z'), SealOfficeSecret(key, QStringLiteral("a"))), std::nullopt);
}
