#pragma once
// What the main window's first show does with the server's news: a newer
// version is offered and, on consent, the updater takes over (the program
// then ends); a new notice opens in the notice viewer. Every outside step is
// a part the caller gives, so the order and the arguments are tested here.

#include "unUpdateCheck.h"

#include <QString>
#include <QStringList>

#include <functional>

struct TUpdateCheckSettings {
    bool autoUpgrade = true; // is_autoupgrade
    bool showNotice = true;  // is_shownotice
    QString noticePage;      // www_notice
};

struct TUpdateCheckParts {
    std::function<bool()> isOnline;
    // The look on the server (blocks while it connects and lists).
    std::function<TServerCheck()> check;
    // The update question; true for "업그레이드 시작".
    std::function<bool()> askUpgrade;
    // The path of a companion program of the program folder, empty when it
    // is not installed.
    std::function<QString(const QString &name)> findProgram;
    // Starts a program with its argument list without waiting; true when it
    // started.
    std::function<bool(const QString &program, const QStringList &arguments)> start;
    // The notice page in the desktop's browser (no viewer installed).
    std::function<bool(const QString &address)> openInBrowser;
    std::function<void(const QString &text)> tell;
    // A new notice was shown in the browser, which records nothing itself:
    // its stamp is the last notice seen from now on.
    std::function<void(const QString &stamp)> noticeSeen;
};

inline constexpr char16_t kMsgUpdaterMissing[]
    = u"업그레이드 프로그램(Upgrade)을 실행할 수 없습니다. 프로그램을 다시 설치해 주세요.";

// The one argument of the notice viewer: "url:%s newnotice:%s".
QString NoticeViewerArgument(const QString &page, const QString &stamp);

// True when the updater was started: nothing more of the start may run.
bool RunStartupUpdateCheck(const TUpdateCheckSettings &settings, const TUpdateCheckParts &parts);

// The notice page on demand ("url:%s" in the viewer, else the browser).
bool OpenNoticePage(const QString &page, const TUpdateCheckParts &parts);
