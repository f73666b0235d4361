// The customer list's group message: which listed customers the target and
// range choice hands to the message window.
#include "../telephony/telephony_support.h"
#include "unCustomerList.h"
#include "unSmsMessageService.h"

namespace {
// Checks how a customer list becomes message recipients. Customers go into the test database, a
// TCustomerList loads them in name order, and CollectListRecipients is then called with a target,
// a row range and a fax flag. Marks live in the database while the selection lives in the list
// object, so the table can tell the two targets apart.
class HandoverTest : public TelephonyDbTest
{
};
} // namespace

TEST_F(HandoverTest, TargetsAndRangeAsTable)
{
    // By name: 가 나 다 라 마.
    addCustomer(QStringLiteral("H1"), QStringLiteral("가"), QStringLiteral("010-1000-0001"), {}, {}, QStringLiteral("02-111-0001"));
    // A customer without a mobile or fax number keeps a row but yields no recipient of that kind;
    // 다 has only a fax number here.
    addCustomer(QStringLiteral("H2"), QStringLiteral("나"), QStringLiteral("010-1000-0002"));
    addCustomer(QStringLiteral("H3"), QStringLiteral("다"), {}, {}, {}, QStringLiteral("02-111-0003"));
    addCustomer(QStringLiteral("H4"), QStringLiteral("라"), QStringLiteral("010-1000-0004"));
    addCustomer(QStringLiteral("H5"), QStringLiteral("마"), QStringLiteral("010-1000-0005"));
    // The marks are written before RunQuery so that the query can see them. They cover 나, 다 and 마,
    // while the selection below covers 가 and 라, so no customer answers to both targets.
    db().execute(QStringLiteral("UPDATE ADDR SET SELEC = '☞' WHERE OID IN ('H2', 'H3', 'H5')"));
    TNewCustomerCarry carry;
    TCustomerList list(TDbContext{db(), ctx.user, true}, TCustomerListSettings{}, carry);
    ASSERT_TRUE(list.RunQuery(std::nullopt, QStringLiteral("ORDER BY NAME"))) << list.lastError().toStdString();
    list.selection().select(QStringLiteral("H1"));
    list.selection().select(QStringLiteral("H4"));

    auto names = [](const QList<QPair<QString, QString>> &pairs) {
        QStringList out;
        for (const auto &[name, number] : pairs) {
            out << name + u':' + number;
        }
        return out.join(u',');
    };
    // Target 0 takes all rows, 1 the marked ones and 2 the selected ones. The range counts list
    // rows, not usable numbers: rows 2 to 4 are 나, 다 and 라, and 다 drops out for want of a mobile
    // number, leaving two.
    struct Case {
        int target, start, end;
        bool fax;
        const char *want;
    } cases[] = {
        {0, 1, 9999999, false, "가:010-1000-0001,나:010-1000-0002,라:010-1000-0004,마:010-1000-0005"},
        {0, 3, 9999999, false, "라:010-1000-0004,마:010-1000-0005"},
        {0, 2, 4, false, "나:010-1000-0002,라:010-1000-0004"},
        {1, 1, 9999999, false, "나:010-1000-0002,마:010-1000-0005"},
        {2, 1, 9999999, false, "가:010-1000-0001,라:010-1000-0004"},
        {0, 1, 5, true, "가:02-111-0001,다:02-111-0003"},
        {1, 1, 5, true, "다:02-111-0003"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(names(CollectListRecipients(list, c.target, c.start, c.end, c.fax)), QString::fromUtf8(c.want))
            << c.target << ' ' << c.start << '-' << c.end << (c.fax ? " fax" : "");
    }
}
