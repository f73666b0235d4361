/*
 * Computes which buttons and menu items are hidden, shown, enabled or disabled for a user, as sets
 * of names, without touching a widget. FillMenuRights copies the user's part into the input, and
 * MenuRightsFor starts from ApplyToolbarRights and adds the menu items. It disables the
 * administrator's items first and then enables some again, so the order of its steps decides the
 * result.
 */
#include "unMenuRights.h"

#include "unSessionUser.h"

#include <QStringList>

namespace {

QChar shareAt(const QString &share, int position)
{
    // Positions count from 0. Past the end the answer is a null character, neither '0' nor '1', so
    // with an empty share tbCash and tbDaily stay visible while the other six buttons of the rule
    // table are hidden.
    return position < share.size() ? share.at(position) : QChar();
}

void enable(TMenuRights &r, const QString &name, bool on)
{
    // A name is taken out of the opposite set first, so it is never in both and the last call
    // wins.
    if (on) {
        r.disabled.remove(name);
        r.enabled.insert(name);
    } else {
        r.enabled.remove(name);
        r.disabled.insert(name);
    }
}

} // namespace

const QStringList &AdminMenuItems()
{
    static const QStringList items{"nnUser",    "nnBackup",  "nnRestore",  "nnLine1",    "nnAutoconcern",
                                   "nnConvert", "nnConcern", "nnJonching", "nnSpecdays", "nnFieldname"};
    return items;
}

// A tool link button is shown from 10 characters of link text on; with 9 or fewer it is hidden.
TMenuRights ApplyToolbarRights(const QString &share, const QString &toolLink0, const QString &toolLink1)
{
    TMenuRights r;
    // (button, position, hidden when the position is '0' rather than unless '1')
    struct Rule {
        const char *button;
        int position;
        bool hideOnZero;
    };
    static const Rule rules[] = {
        {"tbCash", 13, true},         {"tbDaily", 4, true},          {"tbCardbank", 20, false},
        {"tbSpecialday", 2, false},   {"tbMemolist", 14, false},     {"miListGraph", 9, false},
        {"nnCtiReport", 15, false},   {"tbDailyDoc", 16, false},
    };
    for (const Rule &rule : rules) {
        const QChar c = shareAt(share, rule.position);
        const bool hide = rule.hideOnZero ? c == QLatin1Char('0') : c != QLatin1Char('1');
        if (hide) {
            r.hidden.insert(QString::fromLatin1(rule.button));
        }
    }
    (toolLink0.size() > 9 ? r.shown : r.hidden).insert(QStringLiteral("tbLink0"));
    (toolLink1.size() > 9 ? r.shown : r.hidden).insert(QStringLiteral("tbLink1"));
    return r;
}

TMenuRights MenuRightsFor(const TMenuRightsInput &in)
{
    TMenuRights r = ApplyToolbarRights(in.share, in.toolLink0, in.toolLink1);
    enable(r, QStringLiteral("nnExcel_upload"), in.canUploadExcel);
    enable(r, QStringLiteral("nnDamdang_change"), in.canChangeManager);

    const bool portableLocal = in.portable && in.clientserverMode == 0;
    // For a portable program in mode 0 these items enter neither set here; only the steps below
    // may still enable them.
    if (!portableLocal) {
        for (const QString &item : AdminMenuItems()) {
            enable(r, item, false);
        }
    }
    if (in.isAdmin) {
        for (const char *item : {"nnConvert", "nnConcern", "nnJonching", "nnSpecdays", "nnFieldname"}) {
            enable(r, QString::fromLatin1(item), true);
        }
        if (in.clientserverMode != 2) {
            for (const char *item : {"nnBackup", "nnRestore", "nnLine1", "nnAutoconcern"}) {
                enable(r, QString::fromLatin1(item), true);
            }
        }
    }
    // nnUser depends on the id, in any letter case, and not on isAdmin. For modes 0 to 2 the
    // condition agrees with UserAdminRefusal.
    if (in.userId.toUpper() == QLatin1String("ADMIN")
        && (in.clientserverMode == 0 || in.clientserverMode == 1
            || in.databasecsSubid.startsWith(QLatin1Char(':')))) {
        enable(r, QStringLiteral("nnUser"), true);
    }
    if (in.firstArgument.toUpper() != QLatin1String("DEBUG")) {
        r.hidden.insert(QStringLiteral("nnFdb2excel"));
        r.hidden.insert(QStringLiteral("nnDemo2append"));
    }
    if (in.clientserverMode == 2) {
        r.hidden.insert(QStringLiteral("nnLineReformTel"));
        r.hidden.insert(QStringLiteral("nnTelFormat"));
    }
    return r;
}

void FillMenuRights(TMenuRightsInput &input, const TSessionUser &user)
{
    // Sets only these five fields; the tool links, the mode, the portable flag and the first
    // argument must come from the caller.
    input.isAdmin = user.isAdmin;
    input.userId = user.userId;
    input.share = user.share;
    input.canUploadExcel = CanUploadExcel(user);
    input.canChangeManager = CanChangeManager(user);
}
