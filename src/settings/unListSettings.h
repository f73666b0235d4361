#pragma once
// Four small groups of address.ini that the forms using them load and save on
// their own: the customer list's layout and the lists' sort directions
// (USER_INFO), the start dates of the date filters (SEEK_STARTDATE), the
// folders last used for customer photos (PHOTO_PATH_INFO) and the address
// window of the customer statistics (GRAPH_REPORT_INFO). The user settings
// record holds them as members and calls the layout and photo pairs too.

#include "unSettingsContext.h"

#include <QString>

// Section USER_INFO, written in this order.
struct TListLayout {
    QString list_starting_maxlist; // 20: "전체자료" (no limit) or a row count
    int list_pnbottom_height = 200; // at least 200
    int list_photo_width = 170; // default 113 on a screen at most 1024 pixels wide
    int cti_pnbottom_height = 200; // at least 200
    int list_pc_mode = 0; // 1 income/expense, 2 calls, other: memos
    int list_fixed_col = 0;
    int list_sort_mode = 1; // 1: by name when no other order is chosen
    QString working_photo_path; // 255
    int cti_sort_desc = 1;
    int memo_sort_desc = 1;
    int cash_sort_desc = 1; // kept only
    int zipcode_seekmode = 1; // kept only
};

// The choices the settings dialog offers for list_starting_maxlist.
extern const char16_t *const kStartingMaxListChoices[17];

// Section SEEK_STARTDATE: "yyyy-mm-dd", default a week before today.
struct TSeekStartDates {
    QString seek_cash_startdate; // 12
    QString seek_cti_startdate;
    QString seek_memo_startdate;
};

// Section PHOTO_PATH_INFO.
struct TPhotoPathInfo {
    QString photo_path_man; // 255
    QString photo_path_man_etc; // 255
};

// Section GRAPH_REPORT_INFO: the address item's first character and length.
struct TGraphReportInfo {
    QString graph_addr_start = QStringLiteral("1"); // 4
    QString graph_addr_gugan = QStringLiteral("2"); // 4
};

// A folder to start a file dialog in where the old program said "C:\": the
// user's home folder, ending with '/'.
QString DefaultPickFolder();

// screenWidth: pixels of the screen the list shows on (0: unknown, a wide one).
void LoadListLayout(TListLayout &layout, const TSettingsContext &ctx, int screenWidth);
bool SaveListLayout(const TListLayout &layout, const TSettingsContext &ctx);

void LoadSeekStartDates(TSeekStartDates &dates, const TSettingsContext &ctx);
bool SaveSeekStartDates(const TSeekStartDates &dates, const TSettingsContext &ctx);

void LoadPhotoPathInfo(TPhotoPathInfo &paths, const TSettingsContext &ctx);
bool SavePhotoPathInfo(const TPhotoPathInfo &paths, const TSettingsContext &ctx);

void LoadGraphReportInfo(TGraphReportInfo &info, const TSettingsContext &ctx);
bool SaveGraphReportInfo(const TGraphReportInfo &info, const TSettingsContext &ctx);
