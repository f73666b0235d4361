#pragma once
// A settings context over a scratch root with a pinned clock and a fake
// drive-bus answer.
#include "scratchroot.h"
#include "unSettingsContext.h"

#include <QDateTime>

inline TSettingsContext MakeContext(const ScratchRoot &root, bool portable = false,
                                    QDateTime now = QDateTime(QDate(2024, 2, 29), QTime(23, 59)))
{
    TSettingsContext ctx;
    ctx.programFolder = root.path() + QLatin1Char('/');
    ctx.clock = [now] { return now; };
    ctx.portable = [portable] { return portable; };
    return ctx;
}
