/*
 * Checks that a user's title replaces the standard field name but keeps its number prefix, and
 * that an empty title leaves the standard text unchanged.
 */
#include "unConvitems.h"

#include <gtest/gtest.h>

TEST(UserFieldName, NumberKeptAndTitleInPlaceOfStandardName)
{
    struct Case { const char *fdoc, *ftitle, *shown; };
    const Case cases[] = {
        {" 3)   이름", "", " 3)   이름"},
        {" 3)   이름", "대표자", " 3)   대표자"},
        {"12) 업체명 (직장)", "거래처", "12) 거래처"},
        {"관계", "분류", "분류"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UserFieldName(QString::fromUtf8(c.fdoc), QString::fromUtf8(c.ftitle)),
            QString::fromUtf8(c.shown)) << c.fdoc;
}
