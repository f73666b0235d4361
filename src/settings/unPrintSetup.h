#pragma once
// The print settings of prnsetup.ini in the System folder: the five records
// of TPrintSetup (0 general, 1 small envelopes, 2 large envelopes, 3
// parcels, 4 unused), the report titles, and the sender's own label.

#include "unSettingsContext.h"

#include <QString>

#include <array>

struct TPrintSetupRecord {
    double pg_top = 15.0, pg_bottom = 15.0, pg_left = 15.0, pg_right = 15.0; // millimetres
    double lab_space = 1.0; // millimetres between label columns
    double lab_height = 22.5; // pixels at 96 per inch, truncated when printed
    int lab_box = 1;
    int zipcode_position = 4;
    int skip_labels = 1;
    int no_officeinfo = 0;
    int font_bold = 0;
    int font_size_addr = 11, font_size_office = 11, font_size_branch = 11, font_size_duty = 11,
        font_size_name = 11;
    int name_space = 1;
    QString jonching_office; // 20 bytes
    QString lab_font_name; // 30
    QString prn_bottom_txt; // 101
    QString user_prn_dirname; // 162
    QString user_prn_filename; // 163
};

inline constexpr int kPrintSetupRecords = 5;
enum TPrintSetupIndex { kPrnGeneral = 0, kPrnSmall = 1, kPrnLarge = 2, kPrnParcel = 3 };

struct TPrintSetup {
    std::array<TPrintSetupRecord, kPrintSetupRecords> mode;
    TPrintSetupRecord &operator[](int i) { return mode[size_t(i)]; }
    const TPrintSetupRecord &operator[](int i) const { return mode[size_t(i)]; }
};

// Labels on each sheet of the label records (3 x 9, 2 x 8, 2 x 4).
inline constexpr int kSheetLabels[kPrintSetupRecords] = { 0, 27, 16, 8, 0 };

QString PrnSetupIniPath(const TSettingsContext &ctx);
// normal: section PRINT_SETUP_NORMAL, else PRINT_SETUP_DEFAULT.
void LoadPrintSetup(TPrintSetup &setup, bool normal, const TSettingsContext &ctx);
bool SavePrintSetup(const TPrintSetup &setup, bool normal, const TSettingsContext &ctx);
// The defaults of a missing file.
TPrintSetup DefaultPrintSetup();

inline constexpr int kPrintTitleCount = 11;
struct TPrintTitles {
    std::array<QString, kPrintTitleCount> title; // 101 bytes each
};
void LoadPrintTitles(TPrintTitles &titles, const TSettingsContext &ctx);
bool SavePrintTitles(const TPrintTitles &titles, const TSettingsContext &ctx);

struct TSenderLabel {
    QString dm_name; // 31 bytes
    QString dm_addr1, dm_addr2; // 81
    QString dm_sosok; // 31
    QString dm_jonching; // 11
    QString dm_zipcode; // 9
    int dm_mode = 0; // 0 small sheet, else large
    int dm_copys = 1;
};

// The logged-in user's name and home address fill a missing name and address.
void LoadSenderLabel(TSenderLabel &label, const TSettingsContext &ctx, const QString &userName,
    const QString &userAdd11, const QString &userAdd12);
bool SaveSenderLabel(const TSenderLabel &label, const TSettingsContext &ctx);
