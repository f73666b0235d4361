/*
 * Builds the customer list, card and detail reports, and feeds the pocket phone list.
 * BuildListReport starts from the general print setup, then lets the chosen mode lay out its bands
 * in design pixels through TBandWriter. Cell values are field bindings or functions run for each
 * row at print time, while captions are read from the environment during the build. Modes with a
 * photo load it in beforePrint through SetPhoto. The pocket layout does not read customer rows: it
 * needs TPocketListSource, which splits each customer into one line per phone number.
 */
#include "unListReports.h"

#include "unBandWriter.h"
#include "unLabelReports.h"
#include "unSubfunction.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The separator goes in even when a part is empty, so two empty fields joined with " / " still
// print " / ".
QString Join(const TDataRow &r, const char *a, const char *b, const QString &sep = QStringLiteral(" "))
{
    return r.text(QLatin1String(a)) + sep + r.text(QLatin1String(b));
}

// fieldTitle is optional. Without it the caption is empty, which is why DDNAME and EXT1 have
// fallback texts in the single-customer layout.
QString Caption(const TListReportEnv &env, const char *field)
{
    return env.fieldTitle ? env.fieldTitle(QLatin1String(field)) : QString();
}

// The image is assigned even when no file is found, so a customer without a photo gets an empty
// image and not the one of the row before.
void SetPhoto(TReportBand &band, const TDataRow &row, const QString &folder)
{
    if (TReportItem *p = band.item(QStringLiteral("photo"))) {
        p->image = LoadCustomerPhoto(folder, row.text(QStringLiteral("PICTURE")));
    }
}

// Caption and value pairs in one line.
struct TPair {
    // The caption is fixed when the report is built, the value is computed for each row at print
    // time, and both widths are in design pixels.
    QString caption;
    std::function<QString(const TDataRow &)> value;
    double captionW, valueW;
};

// Copies the field name into the returned function, which therefore stays usable after the build
// has ended.
std::function<QString(const TDataRow &)> F(const char *field)
{
    return [f = QString::fromLatin1(field)](const TDataRow &r) { return r.text(f); };
}

// Places pairs from left to right, each starting where the one before it ends: from x = 6, widths
// of 80 and 140 put the next caption at 226. The bold flag affects the values and not the
// captions. Moving y on is left to the caller.
void PairLine(TBandWriter &w, double x, double y, const std::vector<TPair> &pairs, double px, bool tag10Bold = false)
{
    for (const TPair &p : pairs) {
        w.text(x, y, p.captionW, p.caption, { px, false });
        w.expr(x + p.captionW, y, p.valueW, p.value, { px, tag10Bold });
        x += p.captionW + p.valueW;
    }
}

} // namespace

// Everything other than "남" or "+" prints as "(여)", including an empty field.
QString SexText(const QString &sex)
{
    return sex == QStringLiteral("남") || sex == QLatin1String("+") ? QStringLiteral("(남)") : QStringLiteral("(여)");
}

// An empty or unknown value prints as the lunar mark "(음)", since "+" alone means solar.
QString SolarLunarText(const QString &birthchk)
{
    return birthchk == QLatin1String("+") ? QStringLiteral("(양)") : QStringLiteral("(음)");
}

QString MarriedText(const QString &marrychk)
{
    return marrychk == QLatin1String("T") ? QStringLiteral("(기혼)") : QString();
}

// Numbers 2, 3 and 8 are missing because they are the label modes of TLabelMode. Anything else not
// listed, such as 5 or a negative number, is no list mode either.
bool IsListMode(int mode)
{
    switch (mode) {
    case 0:
    case 1:
    case 4:
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
        return true;
    default:
        return false;
    }
}

// A name with a slash, a backslash or a leading dot gives a null image, so the lookup stays with
// files directly in the folder. The file ending in "_prn.JPG" is preferred to the plain one. Names
// are compared without regard to case, so "kim.jpg" is also found where the file system tells
// cases apart.
QImage LoadCustomerPhoto(const QString &folder, const QString &picture)
{
    const QString name = picture.trimmed();
    if (folder.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.startsWith(QLatin1Char('.'))) {
        return {};
    }
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files);
    for (const QString &wanted : { name + QStringLiteral("_prn.JPG"), name + QStringLiteral(".JPG") }) {
        for (const QString &f : files) {
            if (f.compare(wanted, Qt::CaseInsensitive) == 0) {
                QImage img(dir.filePath(f));
                // A file that cannot be decoded does not end the search, so a damaged "_prn"
                // picture still falls back to the plain one.
                if (!img.isNull()) {
                    return img;
                }
            }
        }
    }
    return {};
}

// Pending lines, read position and numbering are reset together with the customer source, so a
// second pass begins with the first customer and leaves no lines of an interrupted one.
void TPocketListSource::restart()
{
    m_customers.restart();
    m_pending.clear();
    m_pos = 0;
    m_number = 0;
}

// Hands out buffered lines and reads the next customer when they are used up. A customer gives at
// least one line, even without an office or a phone, so one customer is enough to refill the
// buffer. Once the source has no more customers, the buffer is empty and the result is false.
bool TPocketListSource::next(TDataRow &row)
{
    static const auto names = TDataRow::makeNames(
        { QStringLiteral("NAME"), QStringLiteral("NAME_NO"), QStringLiteral("MODE"), QStringLiteral("TEL") });
    while (m_pos >= m_pending.size()) {
        m_pending.clear();
        m_pos = 0;
        TDataRow customer;
        if (!m_customers.next(customer)) {
            return false;
        }
        QVector<QVariant> first { customer.text(QStringLiteral("NAME")), ++m_number, QString(), QString() };
        m_pending.push_back(TDataRow(names, first));
        bool used = false;
        // The first entry goes into the line that already holds the name, and later ones become
        // lines with an empty NAME. An office, a mobile and a home number give three lines marked
        // ".", "P" and "H", with the name on the first. The pocket layout relies on the empty
        // names to group the lines.
        const auto add = [&](const QString &mode, const QString &tel) {
            if (!used) {
                m_pending.front().set(QStringLiteral("MODE"), mode);
                m_pending.front().set(QStringLiteral("TEL"), tel);
                m_pending.front().set(QStringLiteral("NAME_NO"), ++m_number);
                used = true;
            } else {
                m_pending.push_back(TDataRow(names, { QString(), ++m_number, mode, tel }));
            }
        };
        const QString office = customer.text(QStringLiteral("OFFICE")).trimmed();
        if (!office.isEmpty()) {
            add(QStringLiteral("."), office);
        }
        const std::pair<const char *, const char *> phones[]
            = { { "HPHONE", "P" }, { "TEL1", "H" }, { "TEL2", "O" }, { "TEL3", "C" } };
        for (const auto &[field, mode] : phones) {
            const QString tel = customer.text(QLatin1String(field)).trimmed();
            // Numbers of six characters or fewer are left out. Those of seven get one leading
            // space to reach eight, and longer ones are not cut.
            if (tel.size() > 6) {
                add(QLatin1String(mode), tel.rightJustified(8));
            }
        }
    }
    row = m_pending[m_pos++];
    return true;
}

// The functions stored in the report hold copies of what they need from `env`: the photo folder,
// the masking flag and the family lookup. The report can therefore be printed after `env` is gone.
TReport BuildListReport(TListMode mode, const TListReportEnv &env)
{
    const TPrintSetupRecord &g = env.setup[kPrnGeneral];
    const QString face = GeneralPrintFace(env.setup);
    const QString photoFolder = env.photoFolder;
    const bool hidden = env.hiddenShow;
    const auto jumin = [hidden](const TDataRow &r) {
        return MaskResidentNumber(r.text(QStringLiteral("JUMINNO")), hidden);
    };
    TReport r;
    ApplySetupMargins(r, g);
    // The printable width in pixels under the setup margins. Modes that replace the margins or use
    // columns must work out their own width.
    const double width = (r.pageSize.width() - r.margins.left() - r.margins.right()) * 96 / 25.4;

    switch (mode) {
    case TListMode::Detail3: {
        r.name = QStringLiteral("고객정보 상세출력");
        AddPageHeader(r, env.titles.title[0], 27, face);
        r.detail.height = PxToMm(320);
        TBandWriter w(r.detail, face);
        const double px = 12, step = 20;
        // Fifteen lines of 20 px from here end at 306, inside the frame, which ends at 316. One
        // more line would reach 326 and leave the 320 px band, so the band and the frame have to
        // grow with any added line.
        double y = 6;
        w.box(0, 2, width, 314, kReportTint);
        // Draws at the current y and then moves it down one step. Lines that mix font styles are
        // drawn by hand and must advance y themselves.
        const auto line = [&](std::vector<TPair> pairs) {
            PairLine(w, 6, y, pairs, px);
            y += step;
        };
        w.text(6, y, 60, QStringLiteral("[이 름]"), { 13, true });
        w.field(66, y, 160, QStringLiteral("NAME"), { 13, true });
        PairLine(w, 240, y,
            { { Caption(env, "NAMECODE"), F("NAMECODE"), 80, 140 }, { QStringLiteral("담당자"), F("DDNAME"), 60, 130 } },
            px);
        y += step;
        line({ { Caption(env, "CONCERN1"), [](const TDataRow &d) -> QString { return Join(d, "CONCERN1", "CONCERN2", " / "); }, 80, 300 },
            { Caption(env, "IPIN"), F("IPIN"), 80, 180 } });
        line({ { QStringLiteral("휴대폰"), F("HPHONE"), 60, 170 }, { QStringLiteral("전화"), F("TEL1"), 50, 170 },
            { QStringLiteral("주민No"), jumin, 60, 170 } });
        line({ { QStringLiteral("E-Mail"), F("EMAIL"), 60, 230 }, { QStringLiteral("결혼"), F("MARRYDAY"), 40, 110 },
            { QStringLiteral("생일"),
                [](const TDataRow &d) -> QString {
                    return d.text(QStringLiteral("BIRTHDAY")) + QLatin1Char(' ')
                        + SolarLunarText(d.text(QStringLiteral("BIRTHCHK")));
                },
                40, 170 } });
        line({ { QStringLiteral("HTTP://"), F("HPAGE"), 60, 390 },
            { QStringLiteral("성별"), [](const TDataRow &d) -> QString { return SexText(d.text(QStringLiteral("SEX"))); }, 40, 100 } });
        line({ { QStringLiteral("주  소"),
            [](const TDataRow &d) -> QString {
                return d.text(QStringLiteral("ZIP1")) + QStringLiteral(", ") + Join(d, "ADD11", "ADD12");
            },
            60, 600 } });
        // Drawn outside `line` because the office value alone is bold, while PairLine has one
        // weight for the values of a call.
        w.text(6, y, 80, Caption(env, "OFFICE"), { px });
        w.field(86, y, 200, QStringLiteral("OFFICE"), { px, true });
        PairLine(w, 290, y, { { Caption(env, "BRANCH"), F("BRANCH"), 70, 130 }, { Caption(env, "DUTY"), F("DUTY"), 60, 110 } },
            px);
        y += step;
        line({ { Caption(env, "UPMOO"), F("UPMOO"), 80, 580 } });
        line({ { QStringLiteral("주  소"),
            [](const TDataRow &d) -> QString {
                return d.text(QStringLiteral("ZIP2")) + QStringLiteral(", ") + Join(d, "ADD21", "ADD22");
            },
            60, 600 } });
        line({ { QStringLiteral("[직통]"), F("TEL2"), 60, 160 },
            { QStringLiteral("대표"), [](const TDataRow &d) -> QString { return Join(d, "TEL3", "TEL301", QStringLiteral(" / ")); }, 40, 200 },
            { QStringLiteral("팩스"), F("FAX2"), 40, 160 } });
        line({ { Caption(env, "SEEKSTR"), F("SEEKSTR"), 80, 580 } });
        line({ { Caption(env, "EXTSTR1"), F("EXTSTR1"), 80, 140 }, { Caption(env, "EXTSTR2"), F("EXTSTR2"), 80, 140 },
            { Caption(env, "EXTSTR3"), F("EXTSTR3"), 80, 140 } });
        line({ { Caption(env, "EXTSTR4"), F("EXTSTR4"), 80, 140 }, { Caption(env, "EXTSTR5"), F("EXTSTR5"), 80, 140 } });
        line({ { Caption(env, "EXT1"), F("EXT1"), 80, 140 }, { Caption(env, "EXT2"), F("EXT2"), 80, 140 } });
        line({ { QStringLiteral("최초등록일"), F("WDATE"), 80, 140 }, { QStringLiteral("최종수정일"), F("EDATE"), 80, 140 } });
        break;
    }
    case TListMode::Phones: {
        r.name = QStringLiteral("전화번호 리스트 출력");
        AddPageHeader(r, env.titles.title[1], 29, face);
        AddPageFooter(r, g.prn_bottom_txt);
        // One table drives the header and the detail cells, so captions and values stay aligned
        // when a column changes. The widths add up to 680 px, about 180 mm, and do not adapt to
        // the margins.
        const struct {
            QString caption;
            const char *field;
            double w;
            Qt::Alignment a;
        } cols[] = {
            { QStringLiteral("이름"), "NAME", 80, Qt::AlignLeft },
            { Caption(env, "NAMECODE"), "NAMECODE", 60, Qt::AlignLeft },
            { QStringLiteral("휴대폰"), "HPHONE", 90, Qt::AlignRight },
            { QStringLiteral("전화(집)"), "TEL1", 85, Qt::AlignRight },
            { QStringLiteral("직통(회사)"), "TEL2", 85, Qt::AlignRight },
            { QStringLiteral("대표전화"), "TEL3", 85, Qt::AlignRight },
            { QStringLiteral("팩스"), "FAX2", 85, Qt::AlignRight },
            { Caption(env, "OFFICE"), "OFFICE", 110, Qt::AlignLeft },
        };
        r.columnHeader.height = PxToMm(22);
        r.columnHeader.fill = kReportTint;
        r.detail.height = PxToMm(21);
        TBandWriter h(r.columnHeader, face), d(r.detail, face);
        double x = 0;
        for (const auto &c : cols) {
            // Three pixels are kept free on both sides, so text does not touch the column rules.
            h.text(x + 3, 3, c.w - 6, c.caption, { 12, true }, Qt::AlignHCenter);
            d.field(x + 3, 3, c.w - 6, QLatin1String(c.field), { 12 }, c.a);
            d.rule(x, 0, 0, 21);
            x += c.w;
        }
        // The loop draws the left rule of each column. After it x is the full table width, which
        // places the closing rule on the right and gives the bottom rule its length.
        d.rule(x, 0, 0, 21);
        d.rule(0, 20.5, x, 0);
        break;
    }
    case TListMode::Pocket: {
        r.name = QStringLiteral("주머니 보관용 출력");
        // These margins replace the ones from the setup and have to be set before columnWidth() is
        // called below.
        r.margins = QMarginsF(15, 10, 15, 10);
        r.columns = 3;
        r.columnGap = 1;
        r.columnsDown = true;
        AddPageFooter(r, g.prn_bottom_txt);
        const double colW = r.columnWidth() * 96 / 25.4;
        r.columnHeader.height = PxToMm(20);
        TBandWriter h(r.columnHeader, face);
        for (int c = 0; c < 3; ++c) {
            // The header is drawn once for the three columns, so it repeats its captions itself.
            // The step is the column width plus the 1 mm gap, about 3.8 px. The 1 and the loop
            // limit must match columnGap and columns above.
            const double x = c * (colW + 1 * 96 / 25.4);
            h.text(x, 2, 80, QStringLiteral("이름"), { 12, true });
            h.text(x + 94, 2, colW - 96, QStringLiteral("전화"), { 12, true }, Qt::AlignHCenter);
            h.rule(x, 19, colW, 0);
        }
        r.detail.height = PxToMm(18);
        TBandWriter d(r.detail, face);
        // Named so that beforePrint can find the rule and hide it.
        d.rule(0, 0, colW, 0).name = QStringLiteral("rule");
        d.field(0, 2, 80, QStringLiteral("NAME"), { 12 });
        d.field(82, 2, 12, QStringLiteral("MODE"), { 12 });
        d.field(94, 2, colW - 96, QStringLiteral("TEL"), { 12 }, Qt::AlignRight);
        // Colours the number and its letter by kind: blue for the office line, bold red for a
        // mobile, black for the rest. Colour, weight, size and alignment are set on each row, so
        // nothing carries over from the line before. The lookups are not checked for null, so the
        // items TEL, MODE and rule must stay in the band.
        r.detail.beforePrint = [](TReportBand &b, const TDataRow &row) {
            const QString kind = row.text(QStringLiteral("MODE"));
            TReportItem *tel = b.item(QStringLiteral("TEL"));
            TReportItem *letter = b.item(QStringLiteral("MODE"));
            const bool company = kind == QLatin1String(".");
            const bool mobile = kind == QLatin1String("P");
            const QColor colour = company ? QColor(Qt::blue) : mobile ? QColor(Qt::red) : QColor(Qt::black);
            for (TReportItem *i : { tel, letter }) {
                i->color = colour;
                i->font.bold = mobile;
            }
            // The "." line holds the office name and not a number, so it is printed smaller and
            // from the left.
            tel->font.pointSize = company ? 8 : 9;
            tel->align = (company ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
            // One customer's lines stay together: the rule only above a name.
            b.item(QStringLiteral("rule"))->visible = !row.text(QStringLiteral("NAME")).isEmpty();
            return true;
        };
        break;
    }
    case TListMode::Card:
    case TListMode::CardPhones: {
        // Both card modes share the upper part with photo, name and phones. The full card is 202
        // px high and adds the addresses, web page and e-mail, while the other stops at 140 px.
        const bool full = mode == TListMode::Card;
        r.columns = 2;
        r.columnGap = full ? 3 : 5;
        const QString cardFace = full ? face : face; // mode 9: the general print font on every item
        const double colW = r.columnWidth() * 96 / 25.4;
        r.detail.height = PxToMm(full ? 202 : 140);
        TBandWriter w(r.detail, cardFace);
        w.box(1, 1, colW - 2, (full ? 202 : 140) - 4, kReportTint);
        w.image(6, 6, 107, 122, QStringLiteral("photo"));
        // The text column starts to the right of the photo, which ends at 113 px, and leaves 4 px
        // at the card's right edge.
        const double x = 120, vw = colW - x - 4;
        double y = 6;
        w.field(x, y, vw, QStringLiteral("NAME"), { 16, true });
        y += 22;
        w.expr(x, y, vw, [](const TDataRow &d) -> QString { return Join(d, "CONCERN1", "CONCERN2", QStringLiteral(" / ")); }, { 11 });
        y += 15;
        w.field(x, y, vw, QStringLiteral("OFFICE"), { 11, true });
        y += 15;
        w.expr(x, y, vw, [](const TDataRow &d) -> QString { return Join(d, "BRANCH", "DUTY", QStringLiteral(" / ")); }, { 11 });
        y += 15;
        // With y at 73 by now, the four lines start at 73, 88, 103 and 118 and end at 133, still
        // inside the lower card, whose frame ends at 137.
        const std::pair<QString, std::function<QString(const TDataRow &)>> phones[] = {
            { QStringLiteral("휴대폰"), F("HPHONE") },
            { QStringLiteral("전화(자택)"), F("TEL1") },
            { QStringLiteral("전화(직장)"), [](const TDataRow &d) -> QString { return Join(d, "TEL3", "TEL301"); } },
            { QStringLiteral("전화(직통)"), F("TEL2") },
        };
        for (const auto &[caption, value] : phones) {
            w.text(x, y, 62, caption, { 11 });
            w.expr(x + 62, y, vw - 62, value, { 11 });
            y += 15;
        }
        if (full) {
            // Jumps to a fixed place below the photo, which ends at 128, so these lines can use
            // the whole card width. They start at 132, 147, 162 and 177 and end at 192, above the
            // frame's lower edge at 199.
            y = 132;
            w.expr(6, y, colW - 12, [](const TDataRow &d) -> QString { return d.text(QStringLiteral("ZIP1")) + QLatin1Char(' ') + Join(d, "ADD11", "ADD12"); }, { 11 });
            w.expr(6, y + 15, colW - 12, [](const TDataRow &d) -> QString { return d.text(QStringLiteral("ZIP2")) + QLatin1Char(' ') + Join(d, "ADD21", "ADD22"); }, { 11 });
            w.text(6, y + 30, 50, QStringLiteral("WWW :"), { 11 });
            w.field(56, y + 30, colW - 62, QStringLiteral("HPAGE"), { 11 });
            w.text(6, y + 45, 50, QStringLiteral("E-Mail :"), { 11 });
            w.field(56, y + 45, colW - 62, QStringLiteral("EMAIL"), { 11 });
        }
        // The folder is captured by value because this runs during printing, after BuildListReport
        // has returned.
        r.detail.beforePrint = [photoFolder](TReportBand &b, const TDataRow &row) {
            SetPhoto(b, row, photoFolder);
            return true;
        };
        break;
    }
    case TListMode::CardGroup: {
        r.columns = 2;
        r.columnGap = 3;
        // Drops just the bottom margin of the setup, which adds to the height available for cards
        // of 202 px, about 53 mm each. The column width does not change.
        r.margins.setBottom(0);
        const double colW = r.columnWidth() * 96 / 25.4;
        r.detail.height = PxToMm(202);
        TBandWriter w(r.detail, face);
        w.box(1, 1, colW - 2, 198, kReportTint);
        w.image(6, 6, 118, 126, QStringLiteral("photo"));
        const double x = 130, vw = colW - x - 6;
        // Uses an expression and not a field binding so that a three-syllable name is printed
        // spread, as on the labels. The item name is therefore passed explicitly.
        w.expr(x, 20, vw, [](const TDataRow &d) -> QString { return SpreadName(d.text(QStringLiteral("NAME"))); }, { 22, true },
            Qt::AlignHCenter, QStringLiteral("NAME"));
        w.field(x, 66, vw, QStringLiteral("CONCERN1"), { 24 }, Qt::AlignHCenter);
        w.field(x, 100, vw, QStringLiteral("CONCERN2"), { 24 }, Qt::AlignHCenter);
        w.field(6, 150, colW - 12, QStringLiteral("OFFICE"), { 19 }, Qt::AlignHCenter);
        r.detail.beforePrint = [photoFolder](TReportBand &b, const TDataRow &row) {
            SetPhoto(b, row, photoFolder);
            return true;
        };
        break;
    }
    case TListMode::Rows: {
        r.detail.height = PxToMm(53);
        TBandWriter w(r.detail, face);
        w.rule(0, 52, width, 0, kReportTint);
        w.field(0, 2, 110, QStringLiteral("NAME"), { 16, true });
        w.field(0, 22, 110, QStringLiteral("DUTY"), { 11 });
        w.field(0, 36, 110, QStringLiteral("BRANCH"), { 11 });
        w.field(112, 2, 190, QStringLiteral("OFFICE"), { 12, true });
        // The address lines run under both the office and the main phone number: from 112 they end
        // at 492, before the last column begins at 500.
        w.expr(112, 19, 380, [](const TDataRow &d) -> QString { return QStringLiteral("H) ") + d.text(QStringLiteral("ZIP1")) + QLatin1Char(' ') + Join(d, "ADD11", "ADD12"); }, { 11 });
        w.expr(112, 35, 380, [](const TDataRow &d) -> QString { return QStringLiteral("O) ") + d.text(QStringLiteral("ZIP2")) + QLatin1Char(' ') + Join(d, "ADD21", "ADD22"); }, { 11 });
        w.expr(305, 2, 190, [](const TDataRow &d) -> QString { return QStringLiteral("대표☎ ") + d.text(QStringLiteral("TEL3")) + QStringLiteral(" (") + d.text(QStringLiteral("TEL301")) + QLatin1Char(')'); }, { 11 });
        // The last column takes what is left of the page, for example 180 px of 680. The printable
        // width must stay well above 500 px, about 132 mm, or this column has no room.
        const double x = 500, vw = width - x;
        w.field(x, 2, vw, QStringLiteral("HPHONE"), { 11, true });
        w.expr(x, 15, vw, [](const TDataRow &d) -> QString { return QStringLiteral("☎ ") + d.text(QStringLiteral("TEL1")); }, { 11 });
        w.expr(x, 28, vw, [](const TDataRow &d) -> QString { return QStringLiteral("☎ ") + d.text(QStringLiteral("TEL2")); }, { 11 });
        w.expr(x, 41, vw / 2, [](const TDataRow &d) -> QString { return QStringLiteral("FAX: ") + d.text(QStringLiteral("FAX2")); }, { 10 });
        w.field(x + vw / 2, 41, vw / 2, QStringLiteral("EMAIL"), { 10 });
        break;
    }
    case TListMode::Detail1: {
        r.name = QStringLiteral("고객정보 상세출력");
        r.margins = QMarginsF(15, 15, 15, 15);
        // The width computed at the top belongs to the setup margins, which are replaced here, so
        // it is worked out again. The 30 is the sum of the two 15 mm side margins: a 210 mm page
        // leaves 180 mm, about 680 px.
        const double w1 = (r.pageSize.width() - 30) * 96 / 25.4;
        AddPageHeader(r, env.titles.title[10], 27, face);
        // Sets the header to 62 px to make room for the second line at 42, which shows who is in
        // charge of the customer.
        r.pageHeader.height = PxToMm(62);
        const QString ddCaption = Caption(env, "DDNAME").isEmpty() ? QStringLiteral("담당자") : Caption(env, "DDNAME");
        TBandWriter ph(r.pageHeader, face);
        ph.text(150, 42, 60, ddCaption, { 11 }, Qt::AlignRight);
        ph.field(214, 42, 150, QStringLiteral("DDNAME"), { 11, true });
        r.detail.height = PxToMm(500);
        r.detail.newPage = true;
        TBandWriter w(r.detail, face);
        w.box(0, 2, w1, 494, kReportTint);
        // The photo covers the right side down to 150 px. The lines beside it end at 508 px, so
        // they stay clear of it as long as w1 is at least 638.
        w.image(w1 - 130, 10, 120, 140, QStringLiteral("photo"));
        const double px = 12;
        double y = 10;
        // Lines are 22 px apart and their values bold. The nineteen calls below start at y = 40
        // and end at 458, inside the frame, which ends at 496.
        const auto line = [&](std::vector<TPair> pairs) {
            PairLine(w, 8, y, pairs, px, true);
            y += 22;
        };
        w.field(8, y, 300, QStringLiteral("NAME"), { 18, true });
        y += 30;
        line({ { Caption(env, "IPIN"), F("IPIN"), 90, 160 }, { Caption(env, "NAMECODE"), F("NAMECODE"), 90, 160 } });
        line({ { QStringLiteral("[성  별]"), [](const TDataRow &d) -> QString { return SexText(d.text(QStringLiteral("SEX"))); }, 90, 160 },
            { QStringLiteral("[주민등록NO]"), jumin, 90, 160 } });
        line({ { QStringLiteral("[생  일]"), [](const TDataRow &d) -> QString { return d.text(QStringLiteral("BIRTHDAY")) + QLatin1Char(' ') + SolarLunarText(d.text(QStringLiteral("BIRTHCHK"))); }, 90, 160 },
            { QStringLiteral("[휴대폰]"), F("HPHONE"), 90, 160 } });
        line({ { QStringLiteral("[결  혼]"), [](const TDataRow &d) -> QString { return d.text(QStringLiteral("MARRYDAY")) + QLatin1Char(' ') + MarriedText(d.text(QStringLiteral("MARRYCHK"))); }, 90, 160 },
            { QStringLiteral("[E-Mail]"), F("EMAIL"), 90, 160 } });
        line({ { QStringLiteral("[홈Page]"), F("HPAGE"), 90, 410 } });
        line({ { QStringLiteral("[전화]"), F("TEL1"), 90, 410 } });
        // From here on, at y = 172, the lines are below the photo and may use the full width: 8 +
        // 90 + (w1 - 110) ends 12 px before the right edge.
        line({ { QStringLiteral("[주  소]"), [](const TDataRow &d) -> QString { return d.text(QStringLiteral("ZIP1")) + QLatin1Char(' ') + Join(d, "ADD11", "ADD12"); }, 90, w1 - 110 } });
        line({ { Caption(env, "OFFICE"), F("OFFICE"), 90, 250 }, { Caption(env, "BRANCH"), F("BRANCH"), 90, 200 } });
        line({ { QStringLiteral("[직통]"), F("TEL2"), 90, 250 }, { Caption(env, "DUTY"), F("DUTY"), 90, 200 } });
        line({ { QStringLiteral("[대표]"), [](const TDataRow &d) -> QString { return d.text(QStringLiteral("TEL3")) + QStringLiteral(" (교환) ") + d.text(QStringLiteral("TEL301")); }, 90, 250 },
            { QStringLiteral("[팩스]"), F("FAX2"), 90, 200 } });
        line({ { Caption(env, "UPMOO"), F("UPMOO"), 90, w1 - 110 } });
        line({ { QStringLiteral("[주  소]"), [](const TDataRow &d) -> QString { return d.text(QStringLiteral("ZIP2")) + QLatin1Char(' ') + Join(d, "ADD21", "ADD22"); }, 90, w1 - 110 } });
        line({ { Caption(env, "SEEKSTR"), F("SEEKSTR"), 90, w1 - 110 } });
        const QString relation = QStringLiteral("%1/%2").arg(Caption(env, "CONCERN1"), Caption(env, "CONCERN2"));
        line({ { relation, [](const TDataRow &d) -> QString { return Join(d, "CONCERN1", "CONCERN2", QStringLiteral(" / ")) + QLatin1Char(' ') + d.text(QStringLiteral("CONCERNS")); }, 90, w1 - 110 } });
        line({ { Caption(env, "EXT1"), F("EXT1"), 90, 250 }, { Caption(env, "EXT2"), F("EXT2"), 90, 200 } });
        line({ { Caption(env, "EXTSTR1"), F("EXTSTR1"), 90, 250 }, { Caption(env, "EXTSTR2"), F("EXTSTR2"), 90, 200 } });
        line({ { Caption(env, "EXTSTR3"), F("EXTSTR3"), 90, 250 }, { Caption(env, "EXTSTR4"), F("EXTSTR4"), 90, 200 } });
        line({ { Caption(env, "EXTSTR5"), F("EXTSTR5"), 90, 250 } });
        line({ { QStringLiteral("등록일"), F("WDATE"), 90, 250 }, { QStringLiteral("수정일"), F("EDATE"), 90, 200 } });
        r.detail.beforePrint = [photoFolder](TReportBand &b, const TDataRow &row) {
            SetPhoto(b, row, photoFolder);
            return true;
        };
        TSubDetail family;
        // Runs for each customer and looks up the family by OID. When no lookup was supplied, the
        // list is empty and no family lines follow.
        family.rows = [fam = env.familyOf](const TDataRow &row) {
            return fam ? fam(row.text(QStringLiteral("OID"))) : std::vector<TDataRow>();
        };
        family.header.height = PxToMm(44);
        TBandWriter fh(family.header, face);
        fh.text(0, 4, 200, QStringLiteral("가족사항"), { 14, true });
        // Column captions and widths of the family table, 680 px in total. The order must match
        // fvals below, which supplies the value of each column by index.
        const struct {
            QString caption;
            double w;
        } fcols[] = { { QStringLiteral("관계"), 80 }, { QStringLiteral("이름"), 120 }, { Caption(env, "EXT1").isEmpty() ? QStringLiteral("기타") : Caption(env, "EXT1"), 170 },
            { QStringLiteral("주민등록번호"), 150 }, { QStringLiteral("생일"), 100 }, { QStringLiteral("양/음"), 60 } };
        double fx = 0;
        for (const auto &c : fcols) {
            fh.text(fx + 2, 24, c.w - 4, c.caption, { 11, true });
            fx += c.w;
        }
        fh.rule(0, 43, fx, 0);
        family.band.height = PxToMm(20);
        TBandWriter fb(family.band, face);
        const std::function<QString(const TDataRow &)> fvals[] = { F("CONCERN"), F("NAME"), F("EXT1"), jumin, F("BIRTHDAY"), F("BIRTHCHK") };
        fx = 0;
        // The loop is bounded by the captions, so fvals needs at least as many entries. Walking
        // the same widths again from 0 puts each value under its caption.
        for (size_t i = 0; i < std::size(fcols); ++i) {
            fb.expr(fx + 2, 2, fcols[i].w - 4, fvals[i], { 11 });
            fx += fcols[i].w;
        }
        // Stores a copy, so header and band must be complete by this point. Later changes to
        // `family` would not reach the report.
        r.subDetails.push_back(family);
        TReportBand memoHead;
        memoHead.height = PxToMm(30);
        TBandWriter(memoHead, face).text(0, 8, 200, QStringLiteral("MEMO"), { 14, true });
        r.detailChildren.push_back(memoHead);
        TReportBand memo;
        memo.height = PxToMm(24);
        // The writer is a temporary, but the item lives in the memo band, so the reference stays
        // valid for the settings that follow.
        TReportItem &m = TBandWriter(memo, face).field(4, 2, w1 - 8, QStringLiteral("MEMO"), { 12 });
        m.wordWrap = true;
        m.stretch = true;
        m.align = Qt::AlignLeft | Qt::AlignTop;
        // Child bands are stored as copies, so the memo item has to be fully set up first. The
        // heading is added before the text to keep that order.
        r.detailChildren.push_back(memo);
        break;
    }
    }
    return r;
}
