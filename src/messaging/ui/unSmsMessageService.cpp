/*
 * Opens the message window for the customer list, for one record, for a ready set of recipients
 * and for the staff dialog. The list path first runs the mode dialog, whose model then tells
 * CollectListRecipients which rows to take. Each path ends in OpenSmsWindow with an environment
 * made by m_env at that moment, not kept from an earlier window.
 */
#include "unSmsMessageService.h"

#include "unCustomerList.h"
#include "unSmsDialogs.h"

#include <QLabel>
#include <QLineEdit>

QList<QPair<QString, QString>> CollectListRecipients(TCustomerList &list, int target, int start, int end, bool fax)
{
    TListRowSet &rows = list.rows();
    // The range below is limited by rowCount(), so the rows are fetched before it is read.
    rows.fetchAll();
    QList<QPair<QString, QString>> out;
    const QString numberColumn = fax ? QStringLiteral("FAX2") : QStringLiteral("HPHONE");
    // Positions count from 1 and rows from 0: start 3 and end 9999999 over 120 rows visit rows 2
    // to 119. A start below 1 becomes 1, and an empty list skips the loop.
    const int first = std::max(1, start);
    const int last = std::min(end, rows.rowCount());
    for (int pos = first; pos <= last; ++pos) {
        const int row = pos - 1;
        if (target == TSmsModeModel::MarkedOnly && rows.text(row, QStringLiteral("SELEC")).trimmed() != QStringLiteral("☞")) {
            continue;
        }
        if (target == TSmsModeModel::SelectedOnly && !list.selection().contains(rows.key(row))) {
            continue;
        }
        const QString number = rows.text(row, numberColumn).trimmed();
        if (!number.isEmpty()) {
            out.append({rows.text(row, QStringLiteral("NAME")).trimmed(), number});
        }
    }
    return out;
}

void TSmsMessageService::MessageFromList(QWidget *owner, TCustomerList &list, bool fax)
{
    TfrmSmsmode dlg(owner);
    // The model needs its current and last positions before the dialog runs, because setRangeKind
    // copies them into start and end.
    dlg.model.current = std::max(1, list.rows().currentRow() + 1);
    if (fax) {
        list.rows().fetchAll();
        dlg.model.last = list.rows().rowCount();
    } else {
        // An open end, which avoids fetching the whole list before the user has confirmed;
        // CollectListRecipients cuts it to the real row count.
        dlg.model.last = 9999999;
    }
    dlg.model.mode = fax ? 2 : 0;
    if (dlg.exec() != QDialog::Accepted || dlg.answer != 1) {
        return;
    }
    const auto recipients = CollectListRecipients(list, dlg.model.target, dlg.model.start, dlg.model.end, fax);
    OpenSmsWindow(m_env(), fax ? TfrmSmsMain::kPageFax : TfrmSmsMain::kPageSms, recipients, QString(), owner);
}

void TSmsMessageService::MessageTo(QWidget *owner, const QString &name, const QString &number, bool fax)
{
    // A message number of 9 characters or fewer opens the window with no recipient. A fax number
    // is passed on whatever its length.
    OpenSmsWindow(m_env(), fax ? TfrmSmsMain::kPageFax : TfrmSmsMain::kPageSms,
                  number.size() > 9 || fax ? QList<QPair<QString, QString>>{{name, number}} : QList<QPair<QString, QString>>{},
                  QString(), owner);
}

void TSmsMessageService::MessageToAll(QWidget *owner, const QList<QPair<QString, QString>> &recipients, bool fax)
{
    OpenSmsWindow(m_env(), fax ? TfrmSmsMain::kPageFax : TfrmSmsMain::kPageSms, recipients, QString(), owner);
}

void TSmsMessageService::MessageToAsStaff(QWidget *owner, const TAsStaffMessage &m)
{
    // The callback holds its own copy of the factory, so it does not depend on this service
    // object.
    auto env = m_env;
    TfrmSms_asinfo dlg(
        [env, owner](const QString &name, const QString &number, const QString &text) {
            OpenSmsWindow(env(), TfrmSmsMain::kPageSms,
                          number.size() > 9 ? QList<QPair<QString, QString>>{{name, number}}
                                            : QList<QPair<QString, QString>>{},
                          text, owner);
        },
        owner);
    // The pairs only point at the strings of m, which outlives the loop that reads them.
    const std::pair<QLabel *, const QString *> fills[] = {
        {dlg.labName, &m.name},       {dlg.labHphone, &m.hphone}, {dlg.labTel1, &m.tel1},
        {dlg.labAddr_home, &m.addrHome}, {dlg.labAddr_office, &m.addrOffice}, {dlg.labTel2, &m.tel2},
        {dlg.labOffice, &m.office},   {dlg.labTel3, &m.tel3},     {dlg.labAsdoc, &m.asDoc},
        {dlg.labMemo1, &m.memo1},     {dlg.labAsddname, &m.staffName}};
    for (const auto &[label, text] : fills) {
        label->setText(*text);
    }
    dlg.edTelno->setText(m.staffPhone);
    dlg.exec();
}
