#pragma once
// The update and notice check of the main window's first show, and the
// notice and upgrade-information pages on demand, over the desktop: the
// update question, companion programs of the program folder, the browser.

#include "unUpdateHandOver.h"

class QWidget;
struct TSettingsContext;
struct TUserInfo;

// The update question TfrmSelect_upgrade; true for "업그레이드 시작".
bool AskUpgrade(QWidget *owner);

// The desktop's parts: IsOnline, companion programs started with argument
// lists, the update question and messages owned by `owner`. `check` is run
// off the interface thread while the window keeps painting.
TUpdateCheckParts DesktopUpdateParts(QWidget *owner, std::function<TServerCheck()> check = {});

// The first show's check with the user settings; true when the updater took
// over and the program must end. A notice shown in the browser is recorded
// as seen in `info` and address.ini.
bool RunUpdateCheckAtStart(TUserInfo &info, const QString &noticePage, const TSettingsContext &ctx,
                           QWidget *owner);
