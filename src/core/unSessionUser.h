#pragma once
// The logged-in user of the run: identity, rights, data scope and team, as
// the user's USERINFO row gave them. Only a login fills it (CheckLogin); the
// settings file never does, so a failed login leaves no rights behind.

#include "unAccessFilter.h"

#include <QString>

// Positions of the feature string SHARE (from 0).
enum TSharePosition : int {
    spSpecialDays = 2, // "기념일" button: shown only on '1'
    spSchedule = 4, // "일정관리" button: hidden only on '0'
    spListReport = 9, // customer statistics menu: shown only on '1'
    spCtiList = 12, // stored only
    spCash = 13, // "입/출금" button: hidden only on '0'
    spMemoList = 14, // "간편메모" button and the editor's memo tab: shown only on '1'
    spCtiReport = 15, // call statistics menu: shown only on '1'
    spDailyDoc = 16, // "업무일지" button: shown only on '1'
    spDailyDocMine = 17, // work diary limited to the own name when '0'
    spCard = 20, // "카드/은행 관리" button: shown only on '1'
    spChangeManager = 21, // CanChangeManager
    spExcelUpload = 22, // CanUploadExcel
    spExcelDownload = 23, // CanDownloadExcel
    spNameSelfEdit = 24, // the settings dialog lets the user edit the own name
};

inline constexpr int kShareLength = 25;

struct TSessionUser {
    bool loggedIn = false;

    QString userId; // USERID, 23
    QString password; // as typed at the login (never the stored hash), 23
    QString officeId; // OFFICEID, 23
    QString name; // NAME as shown ("관리자" for the built-in administrator), 27
    QString managerName; // NAME as stored: what the staff lists offer, 21
    QString zip; // ZIP1, 10
    QString addr1; // ADD11, 81
    QString addr2; // ADD12, 81
    QString tel; // TEL1, 17
    QString mobile; // HPHONE, 17
    QString email; // EMAIL, 82
    QString share; // SHARE, 52
    QString team; // SOSOCK, 23
    QString kphone; // KPHONE, 22
    int accessMode = amAll; // ACCESSMOD

    bool isAdmin = false; // DUTY other than "F"
    bool readOk = false; // READOK other than "F"
    bool writeOk = false; // WRITEOK other than "F"
    bool deleteOk = false; // DELETEOK other than "F"
    bool hiddenShow = false; // HIDDENSHOW "1" or "T": resident numbers unmasked

    // One character each, as stored.
    QString isCtiAdmin, isCid, isRec, isRecRead, isRecDel, isManager, isSales, isAs;

    // The character at a SHARE position; a null QChar beyond the end.
    QChar shareAt(int position) const;
    bool shareIsOne(int position) const { return shareAt(position) == QLatin1Char('1'); }
    bool shareIsZero(int position) const { return shareAt(position) == QLatin1Char('0'); }

    // What the shared database helpers act for.
    TOwnerScope ownerScope() const;
};

// The built-in administrator logged in with exactly this id manages users
// and teams and grants the scope of all records.
bool IsBuiltinAdmin(const TSessionUser &user);

bool CanChangeManager(const TSessionUser &user);
bool CanUploadExcel(const TSessionUser &user);
bool CanDownloadExcel(const TSessionUser &user);
