// A query's text longer than the parameter it is compared with finds what a
// value of the column can still match, and nothing else, instead of failing
// the statement; a write that does not fit still fails.
#include "dbDatabase.h"
#include "fbfixture.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace
{

class QueryTextTest : public FbTest
{
};

TEST_P(QueryTextTest, LongSearchTextsFitTheirParameter)
{
    db().execute(QStringLiteral("CREATE TABLE T (OID INTEGER, NAME CHAR(20) CHARACTER SET KSC_5601, "
                                "PHONE CHAR(13))"));
    const QString full = QStringLiteral("똠").repeated(20); // a whole column of two-byte syllables
    db().execute(QStringLiteral("INSERT INTO T VALUES (1, ?, '010-1234-5678')"), { full });
    db().execute(QStringLiteral("INSERT INTO T VALUES (2, ?, '02-555-1234')"), { QString(20, u'a') });

    const struct {
        const char *what;
        QString sql;
        QString value;
        QList<int> found;
    } cases[] = {
        { "contains a whole value", QStringLiteral("NAME LIKE ?"), u'%' + full + u'%', { 1 } },
        { "contains the start of a value", QStringLiteral("NAME LIKE ?"), u'%' + QString(19, u'a') + u'%', { 2 } },
        { "a phone number as long as its column", QStringLiteral("PHONE LIKE ?"), QStringLiteral("%010-1234-5678%"), { 1 } },
        { "200 two-byte syllables", QStringLiteral("NAME LIKE ?"), u'%' + QStringLiteral("햏").repeated(200) + u'%', {} },
        { "40 letters", QStringLiteral("UPPER(NAME) LIKE ?"), u'%' + QString(40, u'B') + u'%', {} },
        { "40,000 characters", QStringLiteral("NAME = ?"), QString(40000, u'x'), {} },
        { "a cut would split a syllable", QStringLiteral("PHONE = ?"), QStringLiteral("010-1234-567똠"), {} },
    };
    for (const auto &c : cases) {
        QList<int> found;
        try {
            db::Cursor cur = db().select(QStringLiteral("SELECT OID FROM T WHERE ") + c.sql + QStringLiteral(" ORDER BY OID"), { c.value });
            while (cur.next()) {
                found << cur.row().integer(0);
            }
        } catch (const db::Error &e) {
            ADD_FAILURE() << c.what << ": " << e.what();
        }
        EXPECT_EQ(found, c.found) << c.what;
    }

    // Writes are not cut: what does not fit is refused.
    EXPECT_THROW(db().execute(QStringLiteral("UPDATE T SET PHONE = ? WHERE OID = 1"), { QString(14, u'1') }), db::Error);
}

INSTANTIATE_TEST_SUITE_P(Both, QueryTextTest, VUDOVOR_FB_TARGETS);

} // namespace
