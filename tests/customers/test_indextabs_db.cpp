// The index tabs on real Korean names in the product's database: the ranges
// compare code page 949 bytes, and syllables that only the code page has
// land under their own consonant.
#include "customersupport.h"
#include "unListQuery.h"

#include <gtest/gtest.h>

namespace
{

class IndexTabsDb : public ::testing::TestWithParam<FbTarget>
{
};

QStringList namesUnder(db::Database &db, int tab, const QString &field = QStringLiteral("NAME"))
{
    const SqlCondition c = IndexTabCondition(tab, field);
    db::Cursor cur = db.select(
        QStringLiteral("SELECT NAME FROM ADDR") + c.whereClause() + QStringLiteral("ORDER BY NAME"),
        c.params);
    QStringList out;
    while (cur.next()) {
        out << cur.row().text(0);
    }
    return out;
}

TEST_P(IndexTabsDb, BoundarySyllablesFallInTheRightTabs)
{
    TCustomerDb scratch(GetParam());
    SKIP_WITHOUT_DB(scratch);
    // 갂 (0x8141) and 똠 (0x8C63) lie before 가 in code page 949, 햏 (0xC164)
    // among KS X 1001 codes of ㅈ/ㅊ; 힝 is the last KS X 1001 syllable.
    const QStringList names { "가나다", "갂", "나", "낡은", "다", "똠방", "땀", "라", "하", "햏", "힝", "Kim",
        "kang", "(주)똠", "漢" };
    int n = 0;
    for (const QString &name : names) {
        scratch.addCustomer(QStringLiteral("k%1").arg(++n), name);
    }
    const int ga = 2, na = 3, da = 4, ha = 15, k = 16 + ('K' - 'A');
    EXPECT_EQ(namesUnder(scratch.db(), ga), (QStringList { "갂", "가나다", "나" }));
    // "다" belongs to both ㄴ and ㄷ, as the inclusive upper bound says.
    EXPECT_EQ(namesUnder(scratch.db(), na), (QStringList { "나", "낡은", "다" }));
    EXPECT_EQ(namesUnder(scratch.db(), da), (QStringList { "똠방", "다", "땀", "라" }));
    // ㅎ: everything from 하 on (Hanja included) and the code-page-only 햏.
    EXPECT_EQ(namesUnder(scratch.db(), ha), (QStringList { "햏", "하", "힝", "漢" }));
    EXPECT_EQ(namesUnder(scratch.db(), k), (QStringList { "Kim", "kang" }));
    EXPECT_EQ(namesUnder(scratch.db(), 42), (QStringList { "(주)똠" }));
}

INSTANTIATE_TEST_SUITE_P(Both, IndexTabsDb, VUDOVOR_FB_TARGETS);

} // namespace
