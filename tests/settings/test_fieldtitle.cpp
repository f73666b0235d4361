/*
 * Checks the user-defined titles that replace built-in field captions: looking one up with a
 * fallback, changing one, and applying them to the header of an item model. The tests share
 * sampleTitles, whose entries cover a normal title, an empty one and a filled last slot that must
 * be ignored. In the model, each column carries its field name under kFieldNameRole, and that name
 * links the column to its title.
 */
#include "printers.h"
#include "unFieldTitle.h"

#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace
{

TFieldTitles sampleTitles()
{
    TFieldTitles t;
    t[0] = { QStringLiteral("OFFICE"), QStringLiteral("거래처똠") };
    t[1] = { QStringLiteral("EXT1"), QStringLiteral("예약일") };
    t[2] = { QStringLiteral("EXTSTR1"), QString() };
    t[3] = { QStringLiteral("DUTY"), QStringLiteral("직  책") };
    t[17] = { QStringLiteral("SEEKSTR"), QStringLiteral("18번째는 쓰지 않음") };
    return t;
}

} // namespace

TEST(FieldTitle, LookupWithFallbackSuffixAndDestination)
{
    const TFieldTitles t = sampleTitles();
    // Starts with a text to show that the lookup empties it when there is no title, even though
    // the fallback is returned. With a title, dest gets it without the suffix.
    QString dest = QStringLiteral("old");
    EXPECT_EQ(FieldTitle(t, u"DDNAME", &dest, {}, u"담당자"), QStringLiteral("담당자"));
    EXPECT_EQ(dest, QString());
    EXPECT_EQ(FieldTitle(t, u"OFFICE", &dest, u":", u"회사"), QStringLiteral("거래처똠:"));
    EXPECT_EQ(dest, QStringLiteral("거래처똠"));
    EXPECT_EQ(FieldTitle(t, u"EXTSTR1", nullptr, u":", u"문자1"), QStringLiteral("문자1:")); // empty title
    EXPECT_EQ(FieldTitle(t, u"office"), QString()); // names compare exactly
    EXPECT_EQ(FieldTitle(t, u"SEEKSTR", nullptr, {}, u"검색어"), QStringLiteral("검색어")); // slot 18 unused
    // A fallback is cut to 29 bytes without splitting a character, then the suffix follows.
    EXPECT_EQ(
        FieldTitle(t, u"X", nullptr, u"!", QString(20, QChar(u'똠'))), QString(14, QChar(u'똠')) + u'!');
}

TEST(FieldTitle, SetChangesOnlyANamedEntry)
{
    TFieldTitles t = sampleTitles();
    SetFieldTitle(t, u"EXTSTR1", QStringLiteral("차종"));
    // An unknown name and the unused last slot are both passed over silently; no entry is added or
    // changed.
    SetFieldTitle(t, u"NOSUCH", QStringLiteral("x"));
    SetFieldTitle(t, u"SEEKSTR", QStringLiteral("x"));
    EXPECT_EQ(t[2].title, QStringLiteral("차종"));
    EXPECT_EQ(t[17].title, QStringLiteral("18번째는 쓰지 않음"));
    EXPECT_EQ(FieldTitle(t, u"NOSUCH"), QString());
}

TEST(FieldTitle, ApplyRecaptionsGridColumns)
{
    struct Column {
        const char *field;
        QString caption;
        QString expected;
    };
    const Column columns[] = {
        { "NAME", QStringLiteral("이름"), QStringLiteral("이름") }, // no title: kept
        { "OFFICE", QStringLiteral("회사"), QStringLiteral("거래처똠") }, // titled
        { "EXTSTR3", QStringLiteral("메모"), QString() }, // user field without title
        { "EXTSTR1", QStringLiteral("문자1"), QString() }, // user field with an empty title
        { "EXT1", QString(), QString() }, // hidden caption stays empty
        { "DUTY", QStringLiteral("직위"), QStringLiteral("직위") }, // left alone
    };
    QStandardItemModel model(1, int(std::size(columns)));
    for (int c = 0; c < model.columnCount(); ++c) {
        // The visible caption and the field name sit in the same header cell under different
        // roles, so changing the caption leaves the name intact.
        model.setHeaderData(c, Qt::Horizontal, columns[c].caption, Qt::DisplayRole);
        model.setHeaderData(c, Qt::Horizontal, QString::fromLatin1(columns[c].field), kFieldNameRole);
    }
    // DUTY has a title in the sample, so only the last argument keeps its old caption.
    ApplyFieldTitles(model, sampleTitles(), u"DUTY");
    for (int c = 0; c < model.columnCount(); ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), columns[c].expected) << columns[c].field;
    }
    // Leaving a user field alone does not keep its old caption.
    model.setHeaderData(0, Qt::Horizontal, QStringLiteral("메모"), Qt::DisplayRole);
    // Column 0 is turned into an untitled user field and is also the one to leave alone; blanking
    // such a field takes precedence.
    model.setHeaderData(0, Qt::Horizontal, QStringLiteral("EXTSTR3"), kFieldNameRole);
    ApplyFieldTitles(model, sampleTitles(), u"EXTSTR3");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString());
}
