/*
 * Loads and saves four independent groups of address.ini, each with its own record and key table.
 * Two small templates do the work for the plain groups, opening the file anew for each call. The
 * list layout loads by its own path, because it needs limits on panel heights and a photo width
 * that depends on the screen. Values that depend on the user or the day come from default
 * functions called during loading.
 */
#include "unListSettings.h"

#include "unDbPathInfo.h"
#include "unSettingsTable.h"

#include <QDir>

// The first entry has to stay the same text as the default of list_starting_maxlist in
// kLayoutKeys, or an untouched setting would match none of the choices.
const char16_t *const kStartingMaxListChoices[17] = {
    u"전체자료",
    u"100",
    u"200",
    u"400",
    u"500",
    u"1000",
    u"2000",
    u"3000",
    u"4000",
    u"5000",
    u"6000",
    u"7000",
    u"8000",
    u"9000",
    u"10000",
    u"50000",
    u"100000",
};

namespace
{

constexpr char kUserInfo[] = "USER_INFO";
// Shared by the key table and the presence test in LoadListLayout, so the two cannot drift apart.
constexpr char kListPhotoWidth[] = "list_photo_width";
// Serves both as the default and as the lower limit applied after loading. Saving does not apply
// it.
constexpr int kMinPanelHeight = 200;

// The generic second parameter lets one function serve the key tables of two record types,
// TListLayout and TPhotoPathInfo.
QString homeFolder(const TSettingsContext &, const auto &)
{
    return DefaultPickFolder();
}

// On 2024-03-05 this gives "2024-02-27", whose 10 characters fit the width of 12 in kSeekKeys.
QString weekAgo(const TSettingsContext &ctx, const TSeekStartDates &)
{
    return ctx.today().addDays(-7).toString(QStringLiteral("yyyy-MM-dd"));
}

using L = TListLayout;
const TSettingKey<L> kLayoutKeys[] = {
    TextKey<L>(kUserInfo, "list_starting_maxlist", &L::list_starting_maxlist, u"전체자료", 20),
    IntKey<L>(kUserInfo, "list_pnbottom_height", &L::list_pnbottom_height, kMinPanelHeight),
    IntKey<L>(kUserInfo, kListPhotoWidth, &L::list_photo_width, 170),
    IntKey<L>(kUserInfo, "cti_pnbottom_height", &L::cti_pnbottom_height, kMinPanelHeight),
    IntKey<L>(kUserInfo, "list_pc_mode", &L::list_pc_mode, 0),
    IntKey<L>(kUserInfo, "list_fixed_col", &L::list_fixed_col, 0),
    IntKey<L>(kUserInfo, "list_sort_mode", &L::list_sort_mode, 1),
    TextKey<L>(kUserInfo, "working_photo_path", &L::working_photo_path, &homeFolder, 255),
    IntKey<L>(kUserInfo, "cti_sort_desc", &L::cti_sort_desc, 1),
    IntKey<L>(kUserInfo, "memo_sort_desc", &L::memo_sort_desc, 1),
    IntKey<L>(kUserInfo, "cash_sort_desc", &L::cash_sort_desc, 1),
    IntKey<L>(kUserInfo, "zipcode_seekmode", &L::zipcode_seekmode, 1),
};

using S = TSeekStartDates;
constexpr char kSeek[] = "SEEK_STARTDATE";
const TSettingKey<S> kSeekKeys[] = {
    TextKey<S>(kSeek, "seek_cash_startdate", &S::seek_cash_startdate, &weekAgo, 12),
    TextKey<S>(kSeek, "seek_cti_startdate", &S::seek_cti_startdate, &weekAgo, 12),
    TextKey<S>(kSeek, "seek_memo_startdate", &S::seek_memo_startdate, &weekAgo, 12),
};

using P = TPhotoPathInfo;
constexpr char kPhoto[] = "PHOTO_PATH_INFO";
const TSettingKey<P> kPhotoKeys[] = {
    TextKey<P>(kPhoto, "photo_path_man", &P::photo_path_man, &homeFolder, 255),
    TextKey<P>(kPhoto, "photo_path_man_etc", &P::photo_path_man_etc, &homeFolder, 255),
};

using G = TGraphReportInfo;
constexpr char kGraph[] = "GRAPH_REPORT_INFO";
const TSettingKey<G> kGraphKeys[] = {
    TextKey<G>(kGraph, "graph_addr_start", &G::graph_addr_start, u"1", 4),
    TextKey<G>(kGraph, "graph_addr_gugan", &G::graph_addr_gugan, u"2", 4),
};

// Callers name R explicitly, as in load<S>, because the compiler cannot deduce a std::span
// parameter from a plain array.
template <class R> void load(R &rec, std::span<const TSettingKey<R>> keys, const TSettingsContext &ctx)
{
    const TIniFile ini(AddressIniPath(ctx));
    LoadSettings<R>(ini, keys, rec, ctx);
}

template <class R> bool save(const R &rec, std::span<const TSettingKey<R>> keys, const TSettingsContext &ctx)
{
    TIniFile ini(AddressIniPath(ctx));
    SaveSettings<R>(ini, keys, rec);
    return ini.updateFile();
}

} // namespace

QString DefaultPickFolder()
{
    return QDir::homePath() + QLatin1Char('/');
}

void LoadListLayout(TListLayout &layout, const TSettingsContext &ctx, int screenWidth)
{
    // The reader is kept here instead of calling load, since the photo width below has to ask the
    // same file whether its key exists.
    const TIniFile ini(AddressIniPath(ctx));
    LoadSettings<L>(ini, kLayoutKeys, layout, ctx);
    // A stored height of 120 becomes 200, while 350 stays.
    layout.list_pnbottom_height = std::max(layout.list_pnbottom_height, kMinPanelHeight);
    layout.cti_pnbottom_height = std::max(layout.cti_pnbottom_height, kMinPanelHeight);
    // The loaded number alone cannot show whether 170 was stored or is the table's default, so the
    // key's presence is tested. Without a stored value, a screen 1024 wide gives 113, and 1025 or
    // an unknown 0 gives 170.
    if (!ini.valueExists(QString::fromLatin1(kUserInfo), QString::fromLatin1(kListPhotoWidth))) {
        layout.list_photo_width = screenWidth > 0 && screenWidth <= 1024 ? 113 : 170;
    }
}

bool SaveListLayout(const TListLayout &layout, const TSettingsContext &ctx)
{
    return save<L>(layout, kLayoutKeys, ctx);
}

void LoadSeekStartDates(TSeekStartDates &dates, const TSettingsContext &ctx)
{
    load<S>(dates, kSeekKeys, ctx);
}

bool SaveSeekStartDates(const TSeekStartDates &dates, const TSettingsContext &ctx)
{
    return save<S>(dates, kSeekKeys, ctx);
}

void LoadPhotoPathInfo(TPhotoPathInfo &paths, const TSettingsContext &ctx)
{
    load<P>(paths, kPhotoKeys, ctx);
}

bool SavePhotoPathInfo(const TPhotoPathInfo &paths, const TSettingsContext &ctx)
{
    return save<P>(paths, kPhotoKeys, ctx);
}

void LoadGraphReportInfo(TGraphReportInfo &info, const TSettingsContext &ctx)
{
    load<G>(info, kGraphKeys, ctx);
}

bool SaveGraphReportInfo(const TGraphReportInfo &info, const TSettingsContext &ctx)
{
    return save<G>(info, kGraphKeys, ctx);
}
