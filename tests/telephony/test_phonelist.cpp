// Line titles: the in-memory copy, the title of a called line, and the rows
// the editor posts.
#include "telephony_support.h"
#include "unPhoneList.h"

class PhoneListTest : public TelephonyDbTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it provides the database that the next line clears.
        TelephonyDbTest::SetUp();
        db().execute(QStringLiteral("DELETE FROM PHONELIST"));
    }
    TPhoneListStore store() { return TPhoneListStore(db(), ctx.user, &TestFormatPhone); }
};

TEST_F(PhoneListTest, TitlesOfTheFirstHundredRowsAndNoneForAnEmptyNumber)
{
    // Numbers run from 200 to 304, so i = 3 is 203 with the title 내선 3, and 304 belongs to the
    // last of the 105 rows.
    for (int i = 0; i < 105; ++i) {
        db().execute(QStringLiteral("INSERT INTO PHONELIST (OID, PHONENUM, TITLE) VALUES (?, ?, ?)"),
            { QStringLiteral("o%1").arg(i), QStringLiteral("%1").arg(200 + i), QStringLiteral("내선 %1").arg(i) });
    }
    // A row without a number, as an older editor could leave it.
    db().execute(QStringLiteral("INSERT INTO PHONELIST (OID, PHONENUM, TITLE) VALUES ('empty', '', '전체')"));
    TPhoneList list;
    ASSERT_TRUE(LoadPhoneList(db(), list));
    EXPECT_EQ(list.size(), 100);
    // Blanks around the called number are ignored in the search.
    EXPECT_EQ(PhoneListTitle(list, QStringLiteral(" 203 ")), QStringLiteral("내선 3"));
    EXPECT_EQ(PhoneListTitle(list, QStringLiteral("304")), QString()) << "beyond the first 100";
    EXPECT_EQ(PhoneListTitle(list, QStringLiteral("999")), QString());
    EXPECT_EQ(PhoneListTitle(list, QString()), QString()) << "the empty row titles nothing";
}

TEST_F(PhoneListTest, PostFormatsTheNumberAndRefusesAnEmptyOne)
{
    TPhoneListStore s = store();
    QString error;
    TPhoneListRow row;
    row.PHONENUM = QStringLiteral("0212345678");
    row.TITLE = QStringLiteral("대표 똠번호");
    // post returns the row as stored, so the checks see what the store filled in: the formatted
    // number, the user and "*" for ACTIONPHONES.
    const auto posted = s.post(row, error);
    ASSERT_TRUE(posted) << error.toStdString();
    EXPECT_EQ(posted->PHONENUM, QStringLiteral("02-1234-5678"));
    EXPECT_EQ(posted->USERID, QStringLiteral("u01"));
    EXPECT_EQ(posted->ACTIONPHONES, QStringLiteral("*"));

    // Two blanks count as empty. The refused row must leave the stored one alone, and error says
    // why it was refused.
    TPhoneListRow empty = *posted;
    empty.PHONENUM = QStringLiteral("  ");
    EXPECT_FALSE(s.post(empty, error));
    EXPECT_EQ(error, QString::fromUtf16(kEmptyPhoneNumberText));
    // The copy keeps the OID of the posted row, so this post changes that row instead of adding
    // one, and rows() still returns a single entry.
    TPhoneListRow changed = *posted;
    changed.TITLE = QStringLiteral("영업부");
    ASSERT_TRUE(s.post(changed, error));
    const auto rows = s.rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().TITLE, QStringLiteral("영업부"));
    // The number was already formatted when it was posted again and comes through the formatter
    // unchanged.
    EXPECT_EQ(rows.first().PHONENUM, QStringLiteral("02-1234-5678"));
    s.remove(rows.first().OID);
    EXPECT_TRUE(s.rows().isEmpty());
}
