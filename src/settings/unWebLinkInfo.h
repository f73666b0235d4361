#pragma once
// Web page addresses: browse.ini in the "System" folder found from base_path
// of the base information.

#include "unSettingsContext.h"

#include <QString>

struct TWebLinkInfo {
    int show_url = 0;           // SHOW_MODE
    QString www_address;        // 120 each, WEB_LINK
    QString www_logo;
    QString www_home;
    QString www_email;          // the mail page, kept equal to email_url by the settings dialog
    QString www_news;
    QString www_tv;
    QString www_util;
    QString www_notice;         // opened when a new notice was found at start-up
    QString www_upgradeinfo;    // never written
    QString www_db_not_connect; // never written
};

QString BrowseIniPath(const QString &basePath, const TSettingsContext &ctx);

void LoadWebLinkInfo(TWebLinkInfo &info, const QString &basePath, const TSettingsContext &ctx);
bool SaveWebLinkInfo(const TWebLinkInfo &info, const QString &basePath, const TSettingsContext &ctx);
