#include "unFieldTitleStore.h"

#include "unCodepage.h"
#include "unRestructure.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcFieldTitles, "vudovor.core.fieldtitles")

namespace
{

// The EXT2 title row as a new database ships it.
void restoreExt2Row(TDbContext &ctx)
{
    if (!ctx.user.deleteOk) {
        return;
    }
    try {
        // Delete and insert together: a failed insert leaves the old rows.
        db::Transaction tx(ctx.db, db::TxMode::Write);
        tx.execute(QStringLiteral("DELETE FROM ADDRINFO WHERE FNAME = 'EXT2'"));
        tx.execute(
            QStringLiteral("INSERT INTO ADDRINFO (OID, USERID, OFFICEID, FNAME, FDOC, FSIZE, FTYPE, FTITLE,"
                           " ISTITLE, SORTNO, ISSHOW, SOSOCK, DDNAME, DDID)"
                           " VALUES (?, '', '', 'EXT2', ?, 20, 'C', '...', 'T', 38, 'T', '', '', '')"),
            { QStringLiteral("060607:174734:000574"), QStringLiteral("36)   사용자 지정항목 (날짜2)") });
        tx.commit();
    } catch (const db::Error &e) {
        qCInfo(lcFieldTitles) << "EXT2 title row not restored:" << e.message();
    }
}

} // namespace

void LoadFieldTitles(TDbContext &ctx, TFieldTitles &titles)
{
    titles.fill({});
    if (!ctx.db.isAttached()) {
        return;
    }
    bool hasExt2 = false;
    try {
        db::Cursor c = ctx.db.select(
            QStringLiteral("SELECT FNAME, FTITLE FROM ADDRINFO WHERE ISTITLE = 'T' ORDER BY FDOC"));
        int n = 0;
        // Rows past the 17th are not used but still count: a titled EXT2 among
        // them must not be replaced (that would lose its title).
        while (c.next()) {
            const QString name = c.row().text(0).trimmed();
            hasExt2 = hasExt2 || name == QLatin1String("EXT2");
            if (n < kFieldTitlesUsed) {
                titles[n].name = cp949::cutText(name, kFieldTitleNameBytes);
                titles[n].title = cp949::cutText(c.row().text(1).trimmed(), kFieldTitleTextBytes);
                ++n;
            }
        }
    } catch (const db::Error &e) {
        // What was read stays; a table that could not be read is not repaired.
        qCInfo(lcFieldTitles) << "field titles not read:" << e.message();
        return;
    }
    if (!hasExt2) {
        restoreExt2Row(ctx);
    }
}

void LoadOfficeFieldTitles(TDbContext &ctx, TFieldTitles &titles)
{
    LoadFieldTitles(ctx, titles);
    if (!titles.front().name.isEmpty()) {
        return;
    }
    int n = 0;
    for (const TBuiltinFieldTitle &t : kBuiltinFieldTitles) {
        titles[n].name = QLatin1String(t.fieldName);
        titles[n].title = QString::fromUtf8(t.title);
        ++n;
    }
}
