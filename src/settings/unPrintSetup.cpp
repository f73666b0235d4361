/*
 * Keeps print layouts, report titles and the sender's label in prnsetup.ini. The five layout
 * records share one key table: for each record, a table row is turned into a key with its own
 * name, section and default before it is read or written. Loading and saving go through that same
 * step, so their key names agree. Titles use numbered keys without a table, and the sender's label
 * adds the user's details where the file has none.
 */
#include "unPrintSetup.h"

#include "unIniFile.h"
#include "unSettingsTable.h"

#include <QByteArray>

namespace {

using R = TPrintSetupRecord;
constexpr char kNormal[] = "PRINT_SETUP_NORMAL";
constexpr char kDefault[] = "PRINT_SETUP_DEFAULT";

// One record's keys without the "mode%d_" prefix, in the written order. The
// defaults that differ between records are set by RecordDefaults.
const TSettingKey<R> kRecordKeys[] = {
    RealKey<R>("", "pg_top", &R::pg_top, 15.0),
    RealKey<R>("", "pg_bottom", &R::pg_bottom, 15.0),
    RealKey<R>("", "pg_left", &R::pg_left, 15.0),
    RealKey<R>("", "pg_right", &R::pg_right, 15.0),
    RealKey<R>("", "lab_space", &R::lab_space, 1.0),
    RealKey<R>("", "lab_height", &R::lab_height, 22.5),
    IntKey<R>("", "lab_box", &R::lab_box, 1),
    IntKey<R>("", "zipcode_position", &R::zipcode_position, 4),
    IntKey<R>("", "skip_labels", &R::skip_labels, 1),
    IntKey<R>("", "no_officeinfo", &R::no_officeinfo, 0),
    IntKey<R>("", "font_bold", &R::font_bold, 0),
    IntKey<R>("", "font_size_addr", &R::font_size_addr, 11),
    IntKey<R>("", "font_size_office", &R::font_size_office, 11),
    IntKey<R>("", "font_size_branch", &R::font_size_branch, 11),
    IntKey<R>("", "font_size_duty", &R::font_size_duty, 11),
    IntKey<R>("", "font_size_name", &R::font_size_name, 11),
    IntKey<R>("", "name_space", &R::name_space, 1),
    TextKey<R>("", "jonching_office", &R::jonching_office, u"귀하", 20),
    TextKey<R>("", "lab_font_name", &R::lab_font_name, u"굴림체", 30),
    TextKey<R>("", "prn_bottom_txt", &R::prn_bottom_txt, u"출력: [Sorvanti] 고객관리 프로그램", 101),
    TextKey<R>("", "user_prn_dirname", &R::user_prn_dirname, u"", 162),
    TextKey<R>("", "user_prn_filename", &R::user_prn_filename, u"", 163),
};

// The label records' defaults fit their sheets: a label height in pixels
// (the dialog's unit) of the sheet's rows, top and bottom margins that leave
// room for all of them on A4, and side margins that keep the labels as wide
// as their layouts.
constexpr double kSheetLabelHeight[kPrintSetupRecords] = { 22.5, 113.0, 128.0, 255.0, 22.5 };
// The values for records 0 and 4 repeat the defaults in kRecordKeys; RecordKey takes the margin
// from here for every record.
constexpr double kSheetSideMargin[kPrintSetupRecords] = { 15.0, 10.0, 5.0, 5.0, 15.0 };
// Rows are records; columns follow the sizes list in RecordKey: addr, office, branch, duty, name.
// So the 14 in row 2 is the default font_size_name of large envelopes.
constexpr int kFontSizes[kPrintSetupRecords][5] = {
    { 11, 11, 11, 11, 11 }, { 10, 9, 9, 8, 10 }, { 11, 11, 10, 10, 14 }, { 11, 11, 11, 11, 11 }, { 11, 11, 11, 11, 11 }
};

// Turns a table row into the key of one record. For record 2, "lab_height" becomes
// "mode2_lab_height" with the default 128.0. The returned key points into keyBuf, so the buffer
// must outlive it, and the next call with the same buffer invalidates the earlier key.
TSettingKey<R> RecordKey(const TSettingKey<R> &k, int record, const char *section, QByteArray &keyBuf)
{
    TSettingKey<R> key = k;
    keyBuf = QByteArray("mode") + QByteArray::number(record) + '_' + k.key;
    key.key = keyBuf.constData();
    key.section = section;
    // The comparisons need the bare name from the table, since key.key already carries the prefix.
    const QByteArray name(k.key);
    if (name == "lab_height") {
        key.realDefault = kSheetLabelHeight[record];
    } else if (record >= kPrnSmall && record <= kPrnParcel && name == "pg_top") {
        // Records 0 and 4 keep the table's 15.0 for the top and bottom margins.
        key.realDefault = 14.0;
    } else if (record >= kPrnSmall && record <= kPrnParcel && name == "pg_bottom") {
        key.realDefault = 12.0;
    } else if (name == "pg_left" || name == "pg_right") {
        key.realDefault = kSheetSideMargin[record];
    } else if (name.startsWith("font_size_")) {
        // The order must match the columns of kFontSizes, because the index found here selects the
        // column.
        static const char *sizes[] = { "font_size_addr", "font_size_office", "font_size_branch",
            "font_size_duty", "font_size_name" };
        for (int i = 0; i < 5; ++i) {
            if (name == sizes[i]) {
                key.intDefault = kFontSizes[record][i];
            }
        }
    }
    return key;
}

using T = TPrintTitles;

constexpr char kTitles[] = "PRN_TITLE";

// Supplies the defaults for titles missing from the file; numbers 2 to 9 have none and load empty.
QString BuiltInTitle(int i)
{
    switch (i) {
    case 0:
        return QStringLiteral("등록자 상세 리스트    ( 3명씩 )");
    case 1:
        return QStringLiteral("전화번호 및  FAX 번호만    출력");
    case 10:
        return QStringLiteral("등록자 상세 리스트    ( 1명씩 )");
    default:
        return {};
    }
}

using S = TSenderLabel;
constexpr char kSender[] = "PRINT_MY_LABEL";
// The empty defaults of dm_name, dm_addr1 and dm_addr2 are placeholders that LoadSenderLabel
// replaces when the key is missing.
const TSettingKey<S> kSenderKeys[] = {
    TextKey<S>(kSender, "dm_name", &S::dm_name, u"", 31),
    TextKey<S>(kSender, "dm_addr1", &S::dm_addr1, u"", 81),
    TextKey<S>(kSender, "dm_addr2", &S::dm_addr2, u"", 81),
    TextKey<S>(kSender, "dm_sosok", &S::dm_sosok, u"", 31),
    TextKey<S>(kSender, "dm_jonching", &S::dm_jonching, u"보냄", 11),
    TextKey<S>(kSender, "dm_zipcode", &S::dm_zipcode, u"000-000", 9),
    IntKey<S>(kSender, "dm_mode", &S::dm_mode, 0),
    IntKey<S>(kSender, "dm_copys", &S::dm_copys, 1),
};

} // namespace

QString PrnSetupIniPath(const TSettingsContext &ctx)
{
    return ctx.systemFile(QStringLiteral("prnsetup.ini"));
}

void LoadPrintSetup(TPrintSetup &setup, bool normal, const TSettingsContext &ctx)
{
    const TIniFile ini(PrnSetupIniPath(ctx));
    QByteArray keyBuf;
    for (int r = 0; r < kPrintSetupRecords; ++r) {
        for (const TSettingKey<R> &k : kRecordKeys) {
            // Each key is used up before the next round overwrites keyBuf, so one buffer serves
            // the whole loop.
            LoadSettingKey(ini, RecordKey(k, r, normal ? kNormal : kDefault, keyBuf), setup[r], ctx);
        }
    }
}

bool SavePrintSetup(const TPrintSetup &setup, bool normal, const TSettingsContext &ctx)
{
    TIniFile ini(PrnSetupIniPath(ctx));
    QByteArray keyBuf;
    for (int r = 0; r < kPrintSetupRecords; ++r) {
        for (const TSettingKey<R> &k : kRecordKeys) {
            SaveSettingKey(ini, RecordKey(k, r, normal ? kNormal : kDefault, keyBuf), setup[r]);
        }
    }
    // The file is updated once, after all 110 values (5 records of 22 keys) have been set.
    return ini.updateFile();
}

// Takes the defaults by loading from a folder that is not expected to exist, so they stay defined
// only in the key table and RecordKey. A plain TPrintSetup would not do: its members give every
// record a label height of 22.5 and leave the font name empty. Passing true for normal makes no
// difference, as both sections have the same defaults.
TPrintSetup DefaultPrintSetup()
{
    TSettingsContext none;
    none.programFolder = QStringLiteral("/nonexistent-vudovor-folder/");
    TPrintSetup setup;
    LoadPrintSetup(setup, true, none);
    return setup;
}

void LoadPrintTitles(TPrintTitles &titles, const TSettingsContext &ctx)
{
    const TIniFile ini(PrnSetupIniPath(ctx));
    for (int i = 0; i < kPrintTitleCount; ++i) {
        const QString key = QStringLiteral("mode%1_prn_title").arg(i);
        // The limit of 100 is applied again on saving, so a longer title set in memory is
        // shortened before it is written.
        titles.title[size_t(i)]
            = CutToWidth(ini.readString(QString::fromLatin1(kTitles), key, BuiltInTitle(i)), 100);
    }
}

bool SavePrintTitles(const TPrintTitles &titles, const TSettingsContext &ctx)
{
    TIniFile ini(PrnSetupIniPath(ctx));
    for (int i = 0; i < kPrintTitleCount; ++i) {
        ini.writeString(QString::fromLatin1(kTitles), QStringLiteral("mode%1_prn_title").arg(i),
            CutToWidth(titles.title[size_t(i)], 100));
    }
    return ini.updateFile();
}

void LoadSenderLabel(TSenderLabel &label, const TSettingsContext &ctx, const QString &userName,
    const QString &userAdd11, const QString &userAdd12)
{
    const TIniFile ini(PrnSetupIniPath(ctx));
    LoadSettings<S>(ini, kSenderKeys, label, ctx);
    const QString section = QString::fromLatin1(kSender);
    const auto fill = [&](const char *key, QString &field, const QString &value, int width) {
        // Tests for the key and not for an empty field, because the table's default has already
        // been loaded and would hide the difference.
        if (!ini.valueExists(section, QString::fromLatin1(key))) {
            // The width is the one given in kSenderKeys, less one: a name is cut to 30 and an
            // address line to 80. A width changed in the table has to be changed in the calls
            // below too.
            field = CutToWidth(value, width - 1);
        }
    };
    fill("dm_name", label.dm_name, userName, 31);
    fill("dm_addr1", label.dm_addr1, userAdd11, 81);
    fill("dm_addr2", label.dm_addr2, userAdd12, 81);
}

// Saving also stores a name and address that were filled in from the user. Their keys then exist,
// so later loads keep the stored text even if the user's details change.
bool SaveSenderLabel(const TSenderLabel &label, const TSettingsContext &ctx)
{
    TIniFile ini(PrnSetupIniPath(ctx));
    SaveSettings<S>(ini, kSenderKeys, label);
    return ini.updateFile();
}
