/*
 * Turns the print setup into band reports for customer address labels and for the sender's own
 * labels. For customer labels, the mode picks a setup record, the zip-code position picks a
 * layout, and LabelBand places the items in design pixels without customer data. A beforePrint
 * callback then fills, hides and shifts those items per row, finding them by the names LabelBand
 * handed back. Sender labels bind their items to row fields instead, over rows that
 * SenderLabelRows prepares. In both reports a null row stands for a sheet position that is already
 * used.
 */
#include "unLabelReports.h"

#include "unCodepage.h"
#include "unSubfunction.h"

#include <cmath>

namespace {

const QString kGulim = QStringLiteral("굴림");
const QString kGulimChe = QStringLiteral("굴림체");
const QColor kLabelBorder(228, 220, 188); // pale tan

// An item in design pixels; a font of `fontPx` pixels.
TReportItem Px(const QString &name, double left, double top, double width, double height, Qt::Alignment align,
    double fontPx, const QString &face, bool bold, bool autoSize = false)
{
    // A height of 0 means one text line: 1.3 times the font size, so a 13 px font gets a rectangle
    // 16.9 px high. Callers pass the horizontal alignment alone, as the top flag is added here.
    TReportItem i;
    i.name = name;
    i.rect = QRectF(PxToMm(left), PxToMm(top), PxToMm(width), PxToMm(height > 0 ? height : fontPx * 1.3));
    i.align = align | Qt::AlignTop;
    i.font = { face, PxToPt(fontPx), bold };
    i.autoSize = autoSize;
    return i;
}

// One line of text whose box follows its content: height 0 makes Px derive the line height, and
// autoSize is on. Used for names, offices and titles, while zip codes and addresses go through Px
// with a fixed width.
TReportItem Label(const QString &name, double left, double top, double width, Qt::Alignment align, double fontPx,
    const QString &face, bool bold)
{
    return Px(name, left, top, width, 0, align, fontPx, face, bold, true);
}

// Any PRN_ADR that does not start with "집" counts as office here. The label callback has already
// turned away rows that start with neither "집" nor "직", so it must keep that test ahead of these
// calls.
QString HomeOrOffice(const TDataRow &row, const char *home, const char *office)
{
    return row.text(QStringLiteral("PRN_ADR")).startsWith(QStringLiteral("집")) ? row.text(QLatin1String(home))
                                                                                 : row.text(QLatin1String(office));
}

// The names of the items each layout holds, by role.
struct TLayoutItems {
    QString zip, name, jonching, office, branch, addr1, addr2;
};

// Carries the position as well as the layout because the layout alone loses detail: positions 0
// and 1 both give Main, 2 and 3 both give Company, yet 1 and 3 need extra adjustments. The records
// are borrowed pointers into the caller's setup and are read while the band is built.
struct TLabelDesign {
    TLabelMode mode;
    TLabelLayout layout;
    int position;
    const TPrintSetupRecord *rec;
    const TPrintSetupRecord *general;
};

// A missing item is skipped, so the caller can go through the roles without knowing the layout.
// Main has no branch item, for example, and small labels have no addr2.
void SetPt(TReportBand &band, const QString &name, int pt)
{
    if (TReportItem *i = band.item(name)) {
        i->font.pointSize = pt;
    }
}

// Works in a fixed order: the frame, the items of the layout, the font sizes from the setup, then
// the changes for positions 1 and 3. The last step overwrites sizes and places set before it, so
// it has to stay last. `names` is filled here and is the key by which the callback finds the items
// later.
TReportBand LabelBand(const TLabelDesign &d, double bandWidthMm, TLayoutItems &names)
{
    const bool small = d.mode == TLabelMode::Small;
    const bool parcel = d.mode == TLabelMode::Parcel;
    TReportBand b;
    b.name = QStringLiteral("dbDetail");
    b.height = PxToMm(std::trunc(d.rec->lab_height));
    // Millimetres to pixels at 96 per inch, the inverse of PxToMm: a column of 63.5 mm is 240 px
    // wide.
    const double wPx = bandWidthMm * 96.0 / 25.4;
    const double hPx = std::trunc(d.rec->lab_height);

    TReportItem box;
    box.name = QStringLiteral("qrBox");
    box.kind = TReportItem::Kind::Box;
    box.rect = small ? QRectF(PxToMm(1), PxToMm(1), PxToMm(wPx - 8), PxToMm(hPx - 8))
                     : QRectF(PxToMm(1), PxToMm(1), PxToMm(wPx - 2), PxToMm(hPx - 6));
    box.penColor = parcel ? QColor(Qt::black) : kLabelBorder;
    box.penWidth = d.rec->lab_box ? 0.26 : 0;
    b.add(box);

    const Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight, C = Qt::AlignHCenter;
    names = { QStringLiteral("zip"), QStringLiteral("name"), QStringLiteral("jonching"), QStringLiteral("office"),
        QStringLiteral("branch"), QStringLiteral("addr1"), QStringLiteral("addr2") };
    const bool main = d.layout == TLabelLayout::Main;
    const bool company = d.layout == TLabelLayout::Company;
    if (small) {
        if (main) {
            b.add(Px(names.zip, 8, 7, 209, 16, L, 15, kGulim, true));
            // Small labels have a single address item. The callback joins both address parts into
            // it, and the 42 px height leaves room for the wrapped text.
            b.add(Px(names.addr1, 7, 30, 224, 42, L, 12, kGulim, false)).wordWrap = true;
            b.add(Label(names.office, 85, 71, 66, C, 11, kGulimChe, true));
            b.add(Label(names.name, 98, 84, 57, R, 15, kGulimChe, true));
            b.add(Label(names.jonching, 157, 86, 40, L, 12, kGulimChe, false));
        } else if (company) {
            b.add(Label(names.office, 6, 8, 160, L, 15, kGulim, true));
            b.add(Label(names.branch, 178, 12, 50, R, 12, kGulim, false));
            b.add(Px(names.addr1, 6, 31, 224, 42, L, 12, kGulim, false)).wordWrap = true;
            b.add(Label(names.name, 86, 67, 53, R, 13, kGulimChe, true));
            b.add(Label(names.jonching, 141, 69, 40, L, 12, kGulimChe, false));
            // What counts is the right edge, -75 + 307 = 232 px, where the right-aligned code
            // ends. The negative left just gives the text room to grow leftwards.
            b.add(Px(names.zip, -75, 86, 307, 16, R, 15, kGulim, true));
        } else {
            b.add(Px(names.addr1, 6, 9, 224, 41, L, 12, kGulim, false)).wordWrap = true;
            b.add(Label(names.office, 95, 49, 52, R, 13, kGulim, true));
            b.add(Label(names.branch, 149, 50, 40, L, 12, kGulim, false));
            b.add(Label(names.name, 91, 65, 56, R, 15, kGulimChe, true));
            b.add(Label(names.jonching, 149, 66, 40, L, 12, kGulimChe, false));
            b.add(Px(names.zip, -75, 86, 307, 16, R, 15, kGulim, true));
        }
    } else if (!parcel) {
        if (main) {
            b.add(Px(names.zip, 12, 9, 300, 20, L, 19, kGulimChe, true));
            b.add(Px(names.addr1, 20, 37, 345, 18, L, 13, kGulim, false));
            b.add(Px(names.addr2, 20, 55, 345, 18, L, 13, kGulim, false));
            b.add(Label(names.office, 130, 75, 110, C, 13, kGulimChe, true));
            b.add(Label(names.name, 196, 93, 70, R, 19, kGulimChe, true));
            b.add(Label(names.jonching, 268, 97, 60, L, 13, kGulimChe, false));
        } else {
            // This branch serves both Company and Address. Address puts the two address lines at
            // the top (9 and 28 px) and the office below them; Company starts with the office and
            // moves the address down to 35 and 54 px.
            const bool addr = d.layout == TLabelLayout::Address;
            b.add(Px(names.zip, -68, 94, 429, 20, R, 19, kGulimChe, true));
            b.add(Px(names.addr1, addr ? 11 : 19, addr ? 9 : 35, 345, 18, L, 13, kGulim, false));
            b.add(Px(names.addr2, addr ? 11 : 19, addr ? 28 : 54, 345, 18, L, 13, kGulim, false));
            if (addr) {
                b.add(Label(names.office, 160, 49, 65, R, 16, kGulim, true));
                b.add(Label(names.branch, 227, 53, 60, L, 13, kGulim, false));
                b.add(Label(names.name, 156, 70, 70, R, 19, kGulimChe, true));
                b.add(Label(names.jonching, 228, 72, 60, L, 13, kGulim, false));
            } else {
                b.add(Label(names.office, 13, 9, 280, L, 19, kGulim, true));
                b.add(Label(names.branch, 307, 13, 55, R, 13, kGulim, false));
                b.add(Label(names.name, 167, 74, 59, R, 16, kGulimChe, true));
                b.add(Label(names.jonching, 228, 76, 60, L, 13, kGulim, false));
            }
        }
    } else {
        // Amounts to the label height minus 170 px. With its top at 152 the box ends 18 px above
        // the label's lower edge: a 400 px label gives 230 px, ending at 382. The minimum of 10
        // where the box is set keeps its height positive on labels under 180 px.
        const double memoH = std::trunc(hPx - 255 + 85);
        TReportItem memo;
        memo.name = QStringLiteral("qshMemo");
        memo.kind = TReportItem::Kind::Box;
        memo.rect = QRectF(PxToMm(36), PxToMm(152), PxToMm(325), PxToMm(std::max(10.0, memoH)));
        memo.penColor = QColor(192, 192, 192);
        memo.penWidth = PxToMm(5);
        memo.fill = kReportTint;
        b.add(memo);
        const char *memoLetters[] = { "M", "E", "M", "O" };
        for (int i = 0; i < 4; ++i) {
            // Stacks the four letters down the left side of the memo box, 15 px apart, with tops
            // at 161, 176, 191 and 206. The text is fixed, so the callback does not touch them.
            b.add(Px(QStringLiteral("memo%1").arg(i), 42, 161 + 15 * i, 24, 16, L, 16, QStringLiteral("Times New Roman"),
                true))
                .text = QLatin1String(memoLetters[i]);
        }
        b.add(Px(names.addr1, main ? 28 : 24, main ? 41 : 42, 335, 18, L, 13, kGulim, false));
        b.add(Px(names.addr2, main ? 28 : 24, main ? 59 : 60, 335, 18, L, 13, kGulim, false));
        b.add(Px(QStringLiteral("telCaption"), 36, 136, 70, 18, L, 13, kGulim, false)).text = QStringLiteral("연락번호:");
        b.add(Px(QStringLiteral("hphone"), 108, 136, 118, 18, L, 13, kGulim, false)).field = QStringLiteral("HPHONE");
        b.add(Px(QStringLiteral("slash"), 228, 136, 12, 18, L, 13, kGulim, false)).text = QStringLiteral("/");
        // Has no field binding, unlike hphone, because its source depends on the row: the callback
        // writes TEL1 for a home address and TEL2 or TEL3 for an office.
        b.add(Px(QStringLiteral("tel"), 244, 136, 118, 18, L, 13, kGulim, false));
        if (main) {
            b.add(Px(names.zip, 17, 13, 200, 22, L, 21, kGulim, true));
            b.add(Label(names.office, 125, 85, 125, C, 15, kGulimChe, true));
            b.add(Label(names.name, 208, 105, 58, R, 19, kGulimChe, true));
            b.add(Label(names.jonching, 268, 109, 60, L, 13, kGulimChe, false));
        } else {
            // The remaining case is Company, since LabelLayoutFor gives parcels no Address layout.
            b.add(Label(names.office, 13, 13, 280, L, 21, kGulim, true));
            b.add(Label(names.branch, 307, 17, 55, R, 13, kGulim, false));
            b.add(Label(names.name, 166, 81, 60, R, 19, kGulim, true));
            b.add(Label(names.jonching, 228, 87, 60, L, 13, kGulim, false));
            b.add(Px(names.zip, 7, 107, 351, 18, R, 16, kGulimChe, true));
        }
    }
    // Parcels keep the sizes set above. The other modes take them from the setup record, except
    // for the zip code, which stays at its design size.
    if (!parcel) {
        SetPt(b, names.addr1, d.rec->font_size_addr);
        SetPt(b, names.addr2, d.rec->font_size_addr);
        SetPt(b, names.office, d.rec->font_size_office);
        SetPt(b, names.branch, d.rec->font_size_branch);
        SetPt(b, names.jonching, d.rec->font_size_duty);
        SetPt(b, names.name, d.rec->font_size_name);
    }
    // Recipient top left: the name leads, the zip code moves to the bottom right.
    if (d.position == 1 && main) {
        // The three pointers are used unchecked, which holds because the Main layout of each mode
        // adds name, jonching and zip. Keep those items if a Main layout changes.
        TReportItem *name = b.item(names.name);
        TReportItem *jon = b.item(names.jonching);
        TReportItem *zip = b.item(names.zip);
        const double nameTop = small ? 7 : 9, nameLeft = small ? 8 : 17, jonTop = small ? 10 : 15;
        name->rect.moveTo(PxToMm(nameLeft), PxToMm(nameTop));
        name->align = Qt::AlignLeft | Qt::AlignTop;
        // Just the top is fixed here. The left edge depends on how wide the printed name is, so
        // the callback sets it for each row.
        jon->rect.moveTop(PxToMm(jonTop));
        if (parcel) {
            name->font.pointSize = 16;
            zip->font.pointSize = 12;
            zip->rect.moveTo(PxToMm(268), PxToMm(101));
        } else {
            // The code ends 15 px before the column's right edge. In a column of 376 px, right is
            // 361 and the 300 px box starts at 61.
            const double right = wPx - 15;
            zip->rect = QRectF(PxToMm(right - 300), PxToMm(small ? 83 : 93), PxToMm(300), zip->rect.height());
            zip->align = Qt::AlignRight | Qt::AlignTop;
        }
    }
    if (d.position == 3 && company && parcel) {
        SetPt(b, names.office, 16);
        SetPt(b, names.zip, 12);
    }
    return b;
}

void Show(TReportBand &b, const QString &name, bool on)
{
    if (TReportItem *i = b.item(name)) {
        i->visible = on;
    }
}

void SetText(TReportBand &b, const QString &name, const QString &text)
{
    if (TReportItem *i = b.item(name)) {
        i->text = text;
    }
}

} // namespace

// Position 4, or any other value outside 0 to 3, gives Address for small and large labels but Main
// for parcels, which have no Address design.
TLabelLayout LabelLayoutFor(TLabelMode mode, int zipcodePosition)
{
    switch (zipcodePosition) {
    case 0:
    case 1:
        return TLabelLayout::Main;
    case 2:
    case 3:
        return TLabelLayout::Company;
    default:
        return mode == TLabelMode::Parcel ? TLabelLayout::Main : TLabelLayout::Address;
    }
}

// The switch names each mode and has no default, so a compiler can warn when a new mode is not
// handled. The last return covers values outside the enum.
int LabelSetupRecord(TLabelMode mode)
{
    switch (mode) {
    case TLabelMode::Small:
        return kPrnSmall;
    case TLabelMode::Large:
        return kPrnLarge;
    case TLabelMode::Parcel:
        return kPrnParcel;
    }
    return kPrnSmall;
}

// "홍길동" becomes "홍  길 동", with two spaces after the first syllable and one after the second. Both
// the length and the CP949 byte count must fit, so a four-syllable name or a three-letter Latin
// one comes back as it was.
QString SpreadName(const QString &name)
{
    if (name.size() != 3 || cp949::byteLength(name) != 6) {
        return name;
    }
    for (const QChar c : name) {
        if (cp949::byteLength(QStringView(&c, 1)) != 2) {
            return name;
        }
    }
    // Each arg call replaces the lowest marker still present. The characters put in are two bytes
    // wide in CP949, so none can be a "%" that a later call would take for a marker.
    return QStringLiteral("%1  %2 %3").arg(name.at(0)).arg(name.at(1)).arg(name.at(2));
}

// "135080" becomes "1 3 5 - 0 8 0" and "06236" becomes "0 6 2 3 6". The dash goes in before the
// spacing, so it gets spaces like a digit. Without digits the result is empty.
QString SpreadZipcode(const QString &zipcode)
{
    QString digits = PhoneDigits(zipcode);
    if (digits.size() == 6) {
        digits.insert(3, QLatin1Char('-'));
    }
    QStringList chars;
    for (const QChar c : digits) {
        chars << QString(c);
    }
    return chars.join(QLatin1Char(' '));
}

// std::clamp needs a lower bound no greater than the upper one, so the label count is raised to at
// least 1. Position 30 on a sheet of 24 gives 24, and a sheet of 0 gives 1.
int ClampStartPosition(int position, int sheetLabels)
{
    return std::clamp(position, 1, std::max(1, sheetLabels));
}

// The callback captures its values by copy, so the finished report does not depend on `setup`
// staying alive.
TReport BuildAddressLabelReport(TLabelMode mode, const TPrintSetup &setup)
{
    const int recNo = LabelSetupRecord(mode);
    const TPrintSetupRecord &rec = setup[recNo];
    const TPrintSetupRecord &general = setup[kPrnGeneral];
    const int position = general.zipcode_position;
    const TLabelLayout layout = LabelLayoutFor(mode, position);
    const bool parcel = mode == TLabelMode::Parcel;
    // Parcels ignore the option to leave out the office.
    const bool noOffice = general.no_officeinfo != 0 && !parcel;

    TReport r;
    r.name = mode == TLabelMode::Small ? QStringLiteral("라벨 프린트 (소)") : QStringLiteral("라벨 프린트");
    r.margins = QMarginsF(rec.pg_left, rec.pg_top, rec.pg_right, rec.pg_bottom);
    r.columns = mode == TLabelMode::Small ? 3 : 2;
    r.columnGap = rec.lab_space;
    r.isPlaceholder = [](const TDataRow &row) { return row.isNull(); };
    TLayoutItems n;
    // columnWidth() depends on the margins, column count and gap, so these must be set before the
    // band is laid out.
    r.detail = LabelBand({ mode, layout, position, &rec, &general }, r.columnWidth(), n);
    const QString jonchingOffice = general.jonching_office;
    const bool company = layout == TLabelLayout::Company;

    // Returning true keeps the label and false drops the row. The null test comes first because a
    // placeholder has no PRN_ADR and would otherwise lose its sheet position. Hidden items are not
    // all shown again here, so the callback needs the band as designed for each row.
    r.detail.beforePrint = [=](TReportBand &b, const TDataRow &row) {
        if (row.isNull()) { // a used position of the sheet: nothing shows
            for (TReportItem &i : b.items) {
                i.visible = false;
            }
            return true;
        }
        const QString prn = row.text(QStringLiteral("PRN_ADR"));
        const bool home = prn.startsWith(QStringLiteral("집"));
        if (!home && !prn.startsWith(QStringLiteral("직"))) {
            return false; // neither address: no label, no position
        }
        const QString name = parcel ? row.text(QStringLiteral("NAME")) : SpreadName(row.text(QStringLiteral("NAME")));
        SetText(b, n.name, name);
        const QString zip = HomeOrOffice(row, "ZIP1", "ZIP2");
        SetText(b, n.zip, parcel ? zip : SpreadZipcode(zip));
        const QString office = row.text(QStringLiteral("OFFICE"));
        const QString branch = row.text(QStringLiteral("BRANCH"));
        const QString jonching = row.text(QStringLiteral("JONCHING"));
        const QString duty = row.text(QStringLiteral("DUTY"));
        QString honorific, officeLine;
        bool showOffice = true;
        if (home) {
            showOffice = parcel && company; // mode 8 keeps its company line
            honorific = jonching;
            if (parcel) {
                SetText(b, QStringLiteral("tel"), row.text(QStringLiteral("TEL1")));
            }
        } else {
            showOffice = !noOffice;
            if (parcel) {
                honorific = duty + jonching;
            } else {
                // The leading space separates the title from the name before it. Passing both
                // values in one arg call keeps a "%2" inside the duty text from being replaced.
                honorific = noOffice ? QStringLiteral(" %1").arg(jonching) : QStringLiteral(" %1 %2").arg(duty, jonching);
            }
            if (parcel) {
                // The direct number wins, and TEL3 steps in when TEL2 is blank or holds only
                // spaces.
                const QString tel2 = row.text(QStringLiteral("TEL2")).trimmed();
                SetText(b, QStringLiteral("tel"), tel2.isEmpty() ? row.text(QStringLiteral("TEL3")) : tel2);
            }
            if (position != 2) {
                // Main has no branch item, so office and branch share one line. For a home address
                // officeLine stays empty, which also leaves the office line of a Main parcel
                // blank.
                officeLine = mode == TLabelMode::Small ? QStringLiteral("%1 %2").arg(office, branch)
                                                       : QStringLiteral(" %1 %2").arg(office, branch);
            }
        }
        // Replaces the title chosen above for home and office rows alike, so it must follow both
        // branches. The text from the setup then addresses the company and not a person.
        if (position == 3 && company) {
            honorific = jonchingOffice;
        }
        SetText(b, n.jonching, honorific);
        if (company) {
            SetText(b, n.office, office);
            SetText(b, n.branch, branch);
        } else {
            SetText(b, n.office, layout == TLabelLayout::Main ? officeLine : office);
            SetText(b, n.branch, branch);
        }
        if (!parcel) {
            Show(b, n.office, showOffice);
            Show(b, n.branch, showOffice);
        }
        // Has to come after the showOffice step, which would make the branch visible again on an
        // office row.
        if (position == 3 && company) { // the company without the person
            Show(b, n.name, false);
            Show(b, n.branch, false);
        }
        if (mode == TLabelMode::Small) {
            const QString addr = home
                ? QStringLiteral("%1 %2").arg(row.text(QStringLiteral("ADD11")), row.text(QStringLiteral("ADD12")))
                : QStringLiteral("%1 %2").arg(row.text(QStringLiteral("ADD21")), row.text(QStringLiteral("ADD22")));
            SetText(b, n.addr1, addr);
        } else {
            SetText(b, n.addr1, HomeOrOffice(row, "ADD11", "ADD21"));
            SetText(b, n.addr2, HomeOrOffice(row, "ADD12", "ADD22"));
        }
        // The honorific follows a text of varying width.
        TReportItem *jon = b.item(n.jonching);
        // Needs the final name text and font, because the title starts where the measured name
        // ends: a name at 4 mm that is 20 mm wide puts it at 24 mm.
        if (position == 1 && layout == TLabelLayout::Main) {
            const TReportItem *nm = b.item(n.name);
            jon->rect.moveLeft(nm->rect.left() + TextWidthMm(nm->text, nm->font));
        } else if (position == 3 && company) {
            const TReportItem *of = b.item(n.office);
            // Lowers the title below the top of the office name by 2, 4 or 6 px, depending on the
            // mode.
            const double dy = mode == TLabelMode::Small ? 2 : mode == TLabelMode::Large ? 4 : 6;
            jon->rect.moveTopLeft(
                QPointF(of->rect.left() + TextWidthMm(of->text, of->font), of->rect.top() + PxToMm(dy)));
        }
        return true;
    };
    return r;
}

// ---- sender labels ------------------------------------------------------------------

std::vector<TDataRow> SenderLabelRows(const TSenderLabel &label, const TPrintSetup &setup)
{
    // The field names must stay in the same order as `values` below, because the two lists are
    // matched by position.
    const auto names = TDataRow::makeNames({ QStringLiteral("ZIPCODE"), QStringLiteral("NAME"), QStringLiteral("ADDR1"),
        QStringLiteral("ADDR2"), QStringLiteral("SOSOK"), QStringLiteral("JONCHING") });
    const int skip = setup[label.dm_mode == 0 ? kPrnSmall : kPrnLarge].skip_labels;
    std::vector<TDataRow> rows;
    // Counting starts at 1 since the setup holds the first label to print, not the number to skip:
    // 5 gives four empty rows, while 1 or 0 gives none.
    for (int i = 1; i < skip; ++i) {
        rows.push_back(TDataRow());
    }
    const QVector<QVariant> values { cp949::cutText(label.dm_zipcode, 20), cp949::cutText(label.dm_name, 20),
        cp949::cutText(label.dm_addr1, 60), cp949::cutText(label.dm_addr2, 20), cp949::cutText(label.dm_sosok, 20),
        cp949::cutText(label.dm_jonching, 10) };
    for (int i = 0; i < label.dm_copys; ++i) {
        rows.push_back(TDataRow(names, values));
    }
    return rows;
}

// Tests dmMode against 0 just as SenderLabelRows does. Pass both the same mode, or the skipped
// positions come from one setup record and the sheet layout from the other.
TReport BuildSenderLabelReport(int dmMode, const TPrintSetup &setup)
{
    const bool small = dmMode == 0;
    const TPrintSetupRecord &rec = setup[small ? kPrnSmall : kPrnLarge];
    TReport r;
    r.name = QStringLiteral("프린트 (보내는쪽 라벨 출력");
    r.margins = QMarginsF(rec.pg_left, rec.pg_top, rec.pg_right, rec.pg_bottom);
    r.columns = small ? 3 : 2;
    r.columnGap = rec.lab_space;
    r.isPlaceholder = [](const TDataRow &row) { return row.isNull(); };
    const QString face = rec.lab_font_name.isEmpty() ? kGulimChe : rec.lab_font_name;
    TReportBand &b = r.detail;
    b.height = PxToMm(std::trunc(rec.lab_height));
    const double wPx = r.columnWidth() * 96.0 / 25.4;
    const double hPx = std::trunc(rec.lab_height);
    TReportItem box;
    box.name = QStringLiteral("qrBox");
    box.kind = TReportItem::Kind::Box;
    box.rect = small ? QRectF(PxToMm(1), PxToMm(1), PxToMm(wPx - 8), PxToMm(hPx - 8))
                     : QRectF(PxToMm(1), PxToMm(1), PxToMm(wPx - 2), PxToMm(hPx - 6));
    box.penColor = kLabelBorder;
    box.penWidth = rec.lab_box ? 0.26 : 0;
    b.add(box);
    const Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight;
    // Uses the field name as item name and data binding at once. Right-aligned items go through
    // Label and size themselves, the others keep their given width. The pointer is returned so
    // that the zip code can get its expression straight away.
    const auto field = [&](const char *f, double left, double top, double width, Qt::Alignment a, double px, bool bold) {
        TReportItem &i = b.add(a == R ? Label(QLatin1String(f), left, top, width, a, px, face, bold)
                                      : Px(QLatin1String(f), left, top, width, 0, a, px, face, bold));
        i.field = QLatin1String(f);
        return &i;
    };
    if (small) {
        field("ADDR1", 5, 8, 225, L, 11, false);
        field("ADDR2", 5, 24, 225, L, 11, false);
        field("SOSOK", 77, 47, 86, R, 13, true);
        field("NAME", 76, 64, 88, R, 15, true);
        field("JONCHING", 166, 67, 60, L, 12, false);
        field("ZIPCODE", 98, 85, 120, R, 15, true)->expr
            = [](const TDataRow &row) { return SpreadZipcode(row.text(QStringLiteral("ZIPCODE"))); };
    } else {
        field("ADDR1", 10, 11, 356, L, 13, false);
        field("ADDR2", 10, 29, 356, L, 13, false);
        field("SOSOK", 178, 51, 96, R, 15, true);
        field("NAME", 169, 69, 105, R, 19, true);
        field("JONCHING", 276, 73, 80, L, 12, false);
        field("ZIPCODE", 196, 92, 170, R, 19, true)->expr
            = [](const TDataRow &row) { return SpreadZipcode(row.text(QStringLiteral("ZIPCODE"))); };
    }
    // Unlike the customer labels, an unused position keeps its frame here. Returning true holds
    // the position, so the first real label lands where the setup says.
    b.beforePrint = [](TReportBand &band, const TDataRow &row) {
        if (row.isNull()) { // empty positions show only the border
            for (TReportItem &i : band.items) {
                i.visible = i.kind == TReportItem::Kind::Box;
            }
        }
        return true;
    };
    return r;
}
