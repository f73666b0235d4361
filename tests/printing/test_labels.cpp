// Address and sender labels: layout choice, start positions, address kinds,
// honorific and office line forms, name and zip-code spreading.
#include "printers.h"
#include "unLabelReports.h"

#include <gtest/gtest.h>

namespace {

// Each row holds a home address (ZIP1, ADD11, ADD12) and an office one (ZIP2, ADD21, ADD22) with
// different texts, so the output shows which one PRN_ADR selected. Entries in more only replace
// the value of a column listed here; an unknown key is dropped without notice.
TDataRow Customer(const QString &name, const QString &prnAdr, const QVariantMap &more = {})
{
    std::vector<std::pair<QString, QVariant>> pairs { { "NAME", name }, { "PRN_ADR", prnAdr },
        { "ZIP1", "123-456" }, { "ADD11", "서울시 중구" }, { "ADD12", "명동 1" }, { "ZIP2", "06236" },
        { "ADD21", "서울시 강남구" }, { "ADD22", "똠빌딩 7층" }, { "OFFICE", "똠상사" }, { "BRANCH", "영업부" },
        { "DUTY", "과장" }, { "JONCHING", "님" }, { "HPHONE", "010-1111-2222" }, { "TEL1", "02-111-1111" },
        { "TEL2", "" }, { "TEL3", "02-333-3333" } };
    for (auto &p : pairs) {
        if (more.contains(p.first)) {
            p.second = more.value(p.first);
        }
    }
    return TDataRow::fromPairs(pairs);
}

// skip is the 1-based number of the first free label, so the default 1 leaves no position empty.
TPrintSetup LabelSetup(int position = 0, int skip = 1, bool noOffice = false)
{
    TPrintSetup s = DefaultPrintSetup();
    s[kPrnGeneral].zipcode_position = position;
    s[kPrnGeneral].no_officeinfo = noOffice ? 1 : 0;
    // The same start goes into each sheet record, so one setup serves the three label modes; the
    // loop relies on kPrnSmall to kPrnParcel being consecutive indexes.
    for (int r = kPrnSmall; r <= kPrnParcel; ++r) {
        s[r].skip_labels = skip;
    }
    return s;
}

// The texts of one label's items by role name, first label of the run.
QMap<QString, QString> FirstLabel(TLabelMode mode, const TPrintSetup &setup, const TDataRow &row)
{
    // A single row gives a single label, so an item name stands for one text; if a name occurred
    // twice, the later insert would replace the earlier.
    TRowVectorSource src({ row });
    const auto pages = RenderPages(BuildAddressLabelReport(mode, setup), src);
    QMap<QString, QString> out;
    if (!pages.empty()) {
        for (const TPageItem &i : pages[0].items) {
            if (i.kind == TReportItem::Kind::Text) {
                out.insert(i.name, i.lines.join(QLatin1Char('\n')));
            }
        }
    }
    return out;
}

} // namespace

// The position is read in groups: 0 and 1 give Main, 2 and 3 Company, 4 and 7 Address, except that
// the parcel label goes back to Main for 4 and 7.
TEST(LabelTest, ZipcodePositionSelectsTheLayoutPerMode)
{
    using L = TLabelLayout;
    const struct {
        int position;
        L small, large, parcel;
    } cases[] = {
        { 0, L::Main, L::Main, L::Main },
        { 1, L::Main, L::Main, L::Main },
        { 2, L::Company, L::Company, L::Company },
        { 3, L::Company, L::Company, L::Company },
        { 4, L::Address, L::Address, L::Main },
        { 7, L::Address, L::Address, L::Main },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LabelLayoutFor(TLabelMode::Small, c.position), c.small) << c.position;
        EXPECT_EQ(LabelLayoutFor(TLabelMode::Large, c.position), c.large) << c.position;
        EXPECT_EQ(LabelLayoutFor(TLabelMode::Parcel, c.position), c.parcel) << c.position;
    }
}

// Labels fill a sheet row by row, three to a row and nine rows for the small size. Start position
// n therefore has the zero-based index n - 1, with row (n - 1) / 3 and column (n - 1) % 3: 4 gives
// index 3, row 1, column 0, and 27 gives index 26, row 8, column 2.
TEST(LabelTest, SkipLabelsLeaveUsedPositionsEmptyAndTheFirstCustomerTakesTheNext)
{
    const struct {
        int skip;
        int page, column, row; // of the first customer
    } cases[] = { { 1, 0, 0, 0 }, { 0, 0, 0, 0 }, { 4, 0, 0, 1 }, { 27, 0, 2, 8 } };
    for (const auto &c : cases) {
        const TPrintSetup setup = LabelSetup(0, c.skip);
        const TReport report = BuildAddressLabelReport(TLabelMode::Small, setup);
        TRowVectorSource rows({ Customer("김철수", "집"), Customer("이영희", "집") });
        // The source wants the number of empty labels, one less than the start position. A start
        // of 0 passes -1, which has to act like none at all.
        TSkipLabelsSource src(rows, setup[kPrnSmall].skip_labels - 1);
        TRunStats stats;
        const auto pages = RenderPages(report, src, &stats);
        EXPECT_EQ(stats.dataRows, 2);
        int page = -1;
        QPointF at;
        // The inner break leaves only the item loop; the page < 0 condition then ends the search,
        // so at keeps the place of the first customer's name.
        for (size_t p = 0; p < pages.size() && page < 0; ++p) {
            for (const TPageItem &i : pages[p].items) {
                if (i.name == QLatin1String("name")) {
                    page = int(p), at = i.rect.topLeft();
                    break;
                }
            }
        }
        ASSERT_GE(page, 0) << c.skip;
        EXPECT_EQ(page, c.page) << c.skip;
        const double labelH = PxToMm(int(setup[kPrnSmall].lab_height));
        // Dividing by the label pitch and cutting the fraction gives a zero-based row or column;
        // the name's offset inside its label disappears in the cut.
        EXPECT_EQ(int((at.y() - report.margins.top()) / labelH), c.row) << c.skip;
        EXPECT_EQ(int((at.x() - report.margins.left()) / (report.columnWidth() + report.columnGap)), c.column) << c.skip;
        // Nothing of a used position prints: the first texts are the customer's.
        EXPECT_EQ(pages[0].texts().value(0), QStringLiteral("1 2 3 - 4 5 6")) << c.skip;
        if (c.skip == 27) {
            EXPECT_EQ(pages.size(), 2u) << "the second customer starts the next sheet";
        }
    }
}

TEST(LabelTest, AddressKindChoosesTheAddressOrLeavesTheCustomerOut)
{
    const TPrintSetup setup = LabelSetup(0);
    auto home = FirstLabel(TLabelMode::Small, setup, Customer("김철수", "집"));
    EXPECT_EQ(home.value("addr1"), QStringLiteral("서울시 중구 명동 1"));
    EXPECT_EQ(home.value("zip"), QStringLiteral("1 2 3 - 4 5 6"));
    EXPECT_FALSE(home.contains("office")) << "a home label shows no company";
    auto office = FirstLabel(TLabelMode::Small, setup, Customer("김철수", "직장"));
    EXPECT_EQ(office.value("addr1"), QStringLiteral("서울시 강남구 똠빌딩 7층"));
    EXPECT_EQ(office.value("zip"), QStringLiteral("0 6 2 3 6"));
    auto large = FirstLabel(TLabelMode::Large, setup, Customer("김철수", "직장"));
    EXPECT_EQ(large.value("addr1"), QStringLiteral("서울시 강남구"));
    EXPECT_EQ(large.value("addr2"), QStringLiteral("똠빌딩 7층"));
    auto parcel = FirstLabel(TLabelMode::Parcel, setup, Customer("김철수", "집"));
    EXPECT_EQ(parcel.value("zip"), QStringLiteral("123-456")) << "parcels print the zip code as stored";
    EXPECT_EQ(parcel.value("tel"), QStringLiteral("02-111-1111"));

    // Another kind takes no position: the next customer fills the first.
    TRowVectorSource rows({ Customer("박기타", "기타"), Customer("최직장", "직장") });
    const auto pages = RenderPages(BuildAddressLabelReport(TLabelMode::Small, setup), rows);
    ASSERT_EQ(pages.size(), 1u);
    const QStringList texts = pages[0].texts();
    // Small labels spread a three-syllable name with blanks, so only the surname is searched; the
    // whole name would not match even if it were printed.
    EXPECT_FALSE(texts.join(' ').contains(QStringLiteral("박")));
    for (const TPageItem &i : pages[0].items) {
        if (i.name == QLatin1String("zip")) {
            EXPECT_NEAR(i.rect.top(), setup[kPrnSmall].pg_top + PxToMm(7), 1e-6);
        }
    }
}

// In the main layout an office label puts the duty before the honorific and the branch after the
// company; a home label drops duty and company. Positions 2 and 4 leave out the branch, and
// position 3 addresses the company itself, with 귀하 and no name. A null office means the item must
// be missing, not empty.
TEST(LabelTest, HonorificAndOfficeLineForms)
{
    const struct {
        TLabelMode mode;
        int position;
        bool noOffice;
        const char *prn;
        const char *jonching, *office;
        bool nameShown;
    } cases[] = {
        { TLabelMode::Small, 0, false, "직장", " 과장 님", "똠상사 영업부", true },
        { TLabelMode::Large, 0, false, "직장", " 과장 님", " 똠상사 영업부", true },
        { TLabelMode::Small, 0, true, "직장", " 님", nullptr, true },
        { TLabelMode::Small, 0, false, "집", "님", nullptr, true },
        { TLabelMode::Small, 2, false, "직장", " 과장 님", "똠상사", true },
        { TLabelMode::Small, 3, false, "직장", "귀하", "똠상사", false },
        { TLabelMode::Large, 3, false, "직장", "귀하", "똠상사", false },
        { TLabelMode::Small, 4, false, "직장", " 과장 님", "똠상사", true },
        { TLabelMode::Parcel, 0, false, "직장", "과장님", " 똠상사 영업부", true },
    };
    for (const auto &c : cases) {
        const auto label = FirstLabel(c.mode, LabelSetup(c.position, 1, c.noOffice), Customer("김철수", c.prn));
        const QString what = QStringLiteral("mode %1 position %2 %3").arg(int(c.mode)).arg(c.position).arg(c.prn);
        EXPECT_EQ(label.value("jonching"), QString::fromUtf8(c.jonching)) << what.toStdString();
        if (c.office) {
            EXPECT_EQ(label.value("office"), QString::fromUtf8(c.office)) << what.toStdString();
        } else {
            EXPECT_FALSE(label.contains("office")) << what.toStdString();
        }
        EXPECT_EQ(label.contains("name"), c.nameShown) << what.toStdString();
    }
    // Mode 8 office label: TEL3 when TEL2 is empty.
    const auto parcel = FirstLabel(TLabelMode::Parcel, LabelSetup(0), Customer("김철수", "직장"));
    EXPECT_EQ(parcel.value("tel"), QStringLiteral("02-333-3333"));
    EXPECT_EQ(parcel.value("name"), QStringLiteral("김철수")) << "parcels print the name as stored";
}

TEST(LabelTest, NamesAndZipCodesSpread)
{
    // Only names of three Hangul syllables are spread, with two blanks after the first and one
    // after the second; two or four syllables and names with Latin letters stay as they are.
    const struct {
        const char *in, *out;
    } names[] = {
        { "뭉게솔", "뭉  게 솔" }, { "김똠순", "김  똠 순" }, { "홍길", "홍길" }, { "남궁민수", "남궁민수" },
        { "Kim", "Kim" }, { "김A박", "김A박" }, { "AB김C", "AB김C" }, { "", "" },
    };
    for (const auto &c : names) {
        EXPECT_EQ(SpreadName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    }
    // Characters other than digits and the hyphen fall away. The hyphen stays in the six-digit
    // 123-456 but not in the three-digit 12-3.
    const struct {
        const char *in, *out;
    } zips[] = { { "123-456", "1 2 3 - 4 5 6" }, { "06236", "0 6 2 3 6" }, { "000-000", "0 0 0 - 0 0 0" },
        { "우편 12-3", "1 2 3" }, { "", "" } };
    for (const auto &c : zips) {
        EXPECT_EQ(SpreadZipcode(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    }
    // The result lies between 1 and the sheet's label count: 30 on a sheet of 27 becomes 27, and 0
    // or -3 becomes 1.
    const struct {
        int in, sheet, out;
    } clamps[] = { { 30, 27, 27 }, { 0, 27, 1 }, { -3, 16, 1 }, { 12, 8, 8 }, { 16, 16, 16 } };
    for (const auto &c : clamps) {
        EXPECT_EQ(ClampStartPosition(c.in, c.sheet), c.out);
    }
}

TEST(LabelTest, SenderLabelsAfterTheUsedPositions)
{
    TPrintSetup setup = DefaultPrintSetup();
    setup[kPrnSmall].skip_labels = 5;
    TSenderLabel label;
    label.dm_name = QStringLiteral("똠상사");
    label.dm_addr1 = QStringLiteral("서울시 중구 을지로 100");
    label.dm_addr2 = QStringLiteral("가나다라마바사아자차카타파하가나다"); // 34 bytes: cut to 20
    label.dm_zipcode = QStringLiteral("000-000");
    label.dm_jonching = QStringLiteral("보냄");
    label.dm_copys = 3;
    // Start position 5 gives four null rows, then one row per copy: 4 + 3 = 7, so rows[3] is the
    // last empty one and rows[4] the first label.
    auto rows = SenderLabelRows(label, setup);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_TRUE(rows[3].isNull());
    // A Hangul syllable counts as two bytes here, so 20 bytes keep ten syllables.
    EXPECT_EQ(rows[4].text("ADDR2"), QStringLiteral("가나다라마바사아자차"));
    TRowVectorSource src(rows);
    const TReport report = BuildSenderLabelReport(0, setup);
    const auto pages = RenderPages(report, src);
    ASSERT_EQ(pages.size(), 1u);
    int names = 0;
    for (const TPageItem &i : pages[0].items) {
        if (i.name == QLatin1String("NAME")) {
            // Positions 5 to 7: row 2 column 2, then row 2 column 3, row 3 column 1.
            const int pos = int((i.rect.top() - report.margins.top()) / PxToMm(113)) * 3
                + int((i.rect.left() - report.margins.left()) / (report.columnWidth() + report.columnGap));
            // names grows with each label found, so the copies must lie at indexes 4, 5 and 6
            // without a gap or a change of order.
            EXPECT_EQ(pos, 4 + names);
            ++names;
        }
        if (i.name == QLatin1String("ZIPCODE")) {
            EXPECT_EQ(i.lines.value(0), QStringLiteral("0 0 0 - 0 0 0"));
        }
    }
    EXPECT_EQ(names, 3);
    label.dm_copys = 0;
    TRowVectorSource none(SenderLabelRows(label, setup));
    TRunStats stats;
    EXPECT_TRUE(RenderPages(report, none, &stats).empty()) << "only empty positions: nothing to print";

    label.dm_mode = 1;
    setup[kPrnLarge].skip_labels = 2;
    // dm_mode 1 reads the start from the large record: 2 - 1 = 1 null row and still 0 copies. The
    // small record's 5 would have given 4.
    EXPECT_EQ(SenderLabelRows(label, setup).size(), 1u) << "the large sheet's start position";
    EXPECT_EQ(BuildSenderLabelReport(1, setup).columns, 2);
}
