// The record commands of the customer form (new, copy as new, delete, the
// detail print and the user-layout print) and the duplicate checks that run
// when the user leaves a field of a new customer.
#include "unEditdata.h"

#include "dbRowSetBinder.h"
#include "unDuplicateCheck.h"
#include "unPrintService.h"
#include "unCodepage.h"
#include "unSubfunction.h"
#include "unViewManinfo.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

namespace
{

const QString kCaption = QStringLiteral("자료 편집");
constexpr char16_t kMsgNothingToPrint[] = u"출력할 자료가 없습니다.";
constexpr char16_t kMsgFolderTooLong[] = u"폴더 경로가 너무 깁니다. %1 바이트 이내의 폴더를 선택해 주세요.";
// The limit counts code page 949 bytes, not characters: ASCII takes one byte and a Hangul syllable
// two, so "C:\사진" is 3 + 4 = 7 bytes and 30 syllables already fill the 60.
constexpr int kCustomerFolderBytes = 60; // ADDR.PICPATH
constexpr char16_t kMsgDeleteConfirm[] = u"선택한 자료를 삭제 하시겠습니까 ?  삭제된 자료는 복구 할 수 없습니다.";

// Leaving a field by the user's own move (Tab, Enter, a click), not because
// a dialog or pop-up took the focus.
bool isUserExit(const QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
    // A plain setFocus() call carries this reason, so a focus move made by code also counts as
    // leaving the field. Switching to another window or opening a pop-up or menu has its own
    // reason and falls to the default.
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;
    }
}

// Runs the form's duplicate check when a watched field is left.
class TExitWatcher : public QObject
{
public:
    TExitWatcher(TfrmEditdata *form, QString column, QObject *parent)
        : QObject(parent)
        , m_form(form)
        , m_column(std::move(column))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees the event before the field handles it, so the check runs ahead of the
        // field's own editingFinished handlers. The event is then passed on, because swallowing it
        // would leave the field drawn and behaving as if it still had the focus.
        if (event->type() == QEvent::FocusOut && isUserExit(static_cast<QFocusEvent *>(event))) {
            m_form->CheckDuplicate(m_column);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TfrmEditdata *m_form;
    QString m_column;
};

} // namespace

// The buttons must already be in m_buttons. The two questions are stored as replaceable functions,
// so the delete and duplicate paths can run without a real dialog when a caller sets others after
// this call.
void TfrmEditdata::connectRecordCommands()
{
    connect(m_buttons[QStringLiteral("bcmdAppend")], &QPushButton::clicked, this, &TfrmEditdata::bcmdAppendClick);
    connect(m_buttons[QStringLiteral("bcmdCopy")], &QPushButton::clicked, this, &TfrmEditdata::bcmdCopyClick);
    connect(m_buttons[QStringLiteral("bcmdDelete")], &QPushButton::clicked, this, &TfrmEditdata::bcmdDeleteClick);
    connect(m_buttons[QStringLiteral("bcmdPrint")], &QPushButton::clicked, this, &TfrmEditdata::bcmdPrintClick);
    connect(m_buttons[QStringLiteral("pnUserprn")], &QPushButton::clicked, this, &TfrmEditdata::pnUserprnClick);
    confirmDelete = [this] {
        // No is the default button, so a stray Enter does not delete.
        return QMessageBox::question(this, kCaption, QString::fromUtf16(kMsgDeleteConfirm),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };
    askDuplicate = [](TfrmViewManinfo &warning) {
        warning.exec();
        return warning.answer();
    };
}

void TfrmEditdata::installDuplicateChecks()
{
    for (const char *column : { "NAME", "HPHONE", "TEL1", "TEL2", "TEL3", "EMAIL", "IPIN", "NAMECODE" }) {
        if (QWidget *w = field(QLatin1String(column))) {
            // The watcher is a child of the field it watches and is freed with it.
            w->installEventFilter(new TExitWatcher(this, QLatin1String(column), w));
        }
    }
}

void TfrmEditdata::bcmdAppendClick()
{
    // Pending changes are dropped before the new row is made; bcmdCopyClick has no such step,
    // since it starts from the current row.
    CancelAll();
    if (currentPage() != TEditPage::Data) {
        // NAME sits on the data page, so that page has to be shown before the field can take the
        // focus.
        showPage(TEditPage::Data);
    }
    if (m_session->AppendRow()) {
        m_binder->refresh();
        m_fields[QStringLiteral("NAME")]->setFocus();
    } else {
        say(m_session->rows().lastFailure());
    }
}

void TfrmEditdata::bcmdCopyClick()
{
    if (m_session->rows().isEmpty()) {
        return;
    }
    if (currentPage() != TEditPage::Data) {
        showPage(TEditPage::Data);
    }
    if (m_session->CopyAsNew()) {
        m_binder->refresh();
        m_fields[QStringLiteral("NAME")]->setFocus();
    } else {
        say(m_session->rows().lastFailure());
    }
}

void TfrmEditdata::bcmdDeleteClick()
{
    // The right is tested first, so a user who may not delete is not asked to confirm.
    if (!m_session->mayDelete() || !confirmDelete()) {
        return;
    }
    if (m_session->DeleteRow() == TCustomerEditSession::DeleteOutcome::Failed) {
        say(m_session->lastError());
    }
    // Fields and header are redrawn after a failed delete as well, so the form shows whatever row
    // the session now stands on.
    m_binder->refresh();
    ShowCustomerHeader();
}

// The captions are read back from the labels on the form, so the print carries the titles
// applyFieldTitles put there. A column without a label gives an empty caption.
TDetailCaptions TfrmEditdata::detailCaptions() const
{
    auto caption = [this](const char *column) {
        auto it = m_captions.find(QLatin1String(column));
        return it == m_captions.end() ? QString() : it->second->text();
    };
    TDetailCaptions c;
    c.office = caption("OFFICE");
    c.branch = caption("BRANCH");
    c.duty = caption("DUTY");
    c.upmoo = caption("UPMOO");
    c.seekstr = caption("SEEKSTR");
    c.ddname = caption("DDNAME");
    c.userDate[0] = caption("EXT1");
    c.userDate[1] = caption("EXT2");
    const char *fields[] = { "EXTSTR1", "EXTSTR2", "EXTSTR3", "EXTSTR4", "EXTSTR5" };
    // The columns count from 1 and the array from 0: EXTSTR1 goes to userField[0], EXTSTR5 to
    // userField[4].
    for (int i = 0; i < 5; ++i) {
        c.userField[i] = caption(fields[i]);
    }
    return c;
}

void TfrmEditdata::bcmdPrintClick()
{
    db::RowSet &rows = m_session->rows();
    const QString oid = rows.isEmpty() ? QString() : rows.fieldText(QStringLiteral("OID")).trimmed();
    // A row still in Insert state is not stored yet, so there is nothing the print service could
    // look up by its key.
    if (oid.isEmpty() || rows.state() == db::RowSet::State::Insert) {
        say(QString::fromUtf16(kMsgNothingToPrint));
        return;
    }
    if (IPrintService *print = PrintService(); print && print->Offers(IPrintService::Report::CustomerDetail)) {
        TDbContext ctx = m_session->context();
        // The service receives the key and not the row, so edits that are not saved yet are not
        // handed to it.
        print->PrintCustomerDetail(this, ctx, oid, detailCaptions());
    }
}

void TfrmEditdata::pnUserprnClick()
{
    db::RowSet &rows = m_session->rows();
    const QString oid = rows.isEmpty() ? QString() : rows.fieldText(QStringLiteral("OID")).trimmed();
    if (oid.isEmpty() || rows.state() == db::RowSet::State::Insert) {
        say(QString::fromUtf16(kMsgNothingToPrint));
        return;
    }
    if (IPrintService *print = PrintService(); print && print->Offers(IPrintService::Report::UserLayout)) {
        TDbContext ctx = m_session->context();
        print->PrintUserLayout(this, ctx, oid);
    }
}

// Stores the chosen folder at once instead of waiting for the form's save. The row enters edit
// state only after the choice and the length check, so a cancelled or refused folder leaves its
// state alone.
void TfrmEditdata::sbPhoto_path_optionClick()
{
    db::RowSet &rows = m_session->rows();
    if (!m_env.chooseCustomerFolder || !m_session->mayWrite() || rows.isEmpty()) {
        return;
    }
    const QString column = QStringLiteral("PICPATH");
    const std::optional<QString> chosen = m_env.chooseCustomerFolder(this, rows.fieldText(column).trimmed());
    // No value means the choice was cancelled. An empty string is a choice and gets stored.
    if (!chosen) {
        return;
    }
    // A path cut to fit would name another folder.
    if (cp949::byteLength(*chosen) > kCustomerFolderBytes) {
        say(QString::fromUtf16(kMsgFolderTooLong).arg(kCustomerFolderBytes));
        return;
    }
    if (!rows.isEditing() && !rows.edit()) {
        say(rows.lastFailure());
        return;
    }
    rows.setField(column, *chosen);
    // SaveAll can return false with no error text; then no message is shown.
    if (!SaveAll() && !m_session->lastError().isEmpty()) {
        say(m_session->lastError());
    }
    m_binder->refresh();
}

// The detail print is greyed out when it is not available, while the user-layout button disappears
// unless the data page is shown and a default layout exists. Both are disabled while browsing is
// false.
void TfrmEditdata::updatePrintCommands(bool browsing)
{
    m_buttons[QStringLiteral("bcmdPrint")]->setEnabled(
        browsing && PrintOffered(IPrintService::Report::CustomerDetail));
    IPrintService *print = PrintService();
    QPushButton *user = m_buttons[QStringLiteral("pnUserprn")];
    user->setVisible(currentPage() == TEditPage::Data && print
        && print->Offers(IPrintService::Report::UserLayout) && print->HasDefaultUserLayout());
    user->setEnabled(browsing);
}

// Runs in three steps: decide whether the field needs a search, search, then let the user's answer
// decide what becomes of the new row. Phone columns are also reformatted on a stored row in edit,
// but the search itself runs for Insert rows alone.
void TfrmEditdata::CheckDuplicate(const QString &column)
{
    db::RowSet &rows = m_session->rows();
    auto *edit = qobject_cast<QLineEdit *>(field(column));
    // A row made for a caller was opened because nobody had that number.
    if (m_checkingDuplicate || !edit || m_session->carry().telno.trimmed().size() > 6) {
        return;
    }
    QString value = edit->text().trimmed();
    if (IsDuplicatePhoneColumn(column)) {
        // Numbers of six characters or fewer, such as "119" or an extension, are neither formatted
        // nor searched. "01012345678" has 11 and goes on.
        if (value.size() <= 6 || rows.state() == db::RowSet::State::Browse
            || rows.state() == db::RowSet::State::Inactive) {
            return;
        }
        value = FormatPhone(value, m_env.settings.telAutoform);
        rows.setField(column, value);
        m_binder->refresh();
        if (rows.state() != db::RowSet::State::Insert) {
            return;
        }
    } else if (rows.state() != db::RowSet::State::Insert) {
        return;
    }
    std::optional<TDuplicateResult> found;
    try {
        // The checker is made at the first search and reused, so it keeps the telAutoform value of
        // that moment.
        if (!m_duplicates) {
            m_duplicates = std::make_unique<TDuplicateCheck>(m_session->context(), m_env.settings.telAutoform);
        }
        found = m_duplicates->find(column, value);
    } catch (const db::Error &e) {
        // A failed search is reported and the new row stays as typed.
        say(e.message());
        return;
    }
    if (!found) {
        return;
    }
    // While the warning is open, further focus changes must not start a second check. The flag is
    // cleared before the answer is acted on.
    m_checkingDuplicate = true;
    TfrmViewManinfo warning(this);
    warning.labMsg->setText(found->message);
    if (!found->othersOnly) {
        const TDuplicateMatch &m = found->first;
        warning.labName->setText(m.NAME);
        warning.labOffice->setText(m.OFFICE);
        warning.labPhone->setText(m.HPHONE);
        warning.labHTel->setText(m.TEL1);
        warning.labOTel1->setText(m.TEL2);
        warning.labOTel2->setText(m.TEL3);
        warning.labEmail->setText(m.EMAIL);
    }
    warning.lbList->addItems(found->further);
    const int answer = askDuplicate(warning);
    m_checkingDuplicate = false;
    // This answer keeps the row and the typed value. With any other answer the new row is
    // cancelled, and daGoTo then queries the list for the matches.
    if (answer == daEnterAnyway) {
        return;
    }
    CancelAll();
    if (answer == daGoTo && m_env.showInList) {
        m_env.showInList(found->condition);
    }
}
