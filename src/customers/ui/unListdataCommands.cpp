// The commands of the customer list: one action each, shared by the toolbar,
// the grid's pop-up menu and the keys, offered by the user's rights and
// greyed while the subsystem they hand over to is not there.
#include "unListdata.h"

#include "unCustomerRow.h"
#include "unDataToExcel.h"
#include "unDialService.h"
#include "unMessageService.h"
#include "unPaths.h"
#include "unPrintService.h"

#include <QAction>
#include <QDesktopServices>
#include <QHeaderView>
#include <QTableView>
#include <QUrl>

namespace
{

// Builds the form's shared actions and carries out what they trigger. buildCommands makes the
// actions, ties them to the command methods and hides those the user has no right to;
// updateCommands greys them by which services are registered. The command methods test their own
// conditions again, because they are public and can be called without going through an action.
// Printing, dialling and messages go to services looked up at the moment of use, and each one is
// handed the list itself or the current customer's key.
QAction *command(QWidget *owner, const QString &name, const QString &text, const QKeySequence &key = {})
{
    auto *a = new QAction(text, owner);
    a->setObjectName(name);
    // The shortcut works only because the action is also added to the owner: with this context Qt
    // needs a widget to tie the key to. The key then fires while the focus is in the form or one
    // of its children. An action without a key is reached through the widgets that show it.
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        owner->addAction(a);
    }
    return a;
}

} // namespace

// Needs m_list, since updateCommands at the end reads its rows. It has to run before buildMenu,
// which copies the visibility and the shortcut texts of these actions once.
void TfrmListdata::buildCommands()
{
    const TOwnerScope &user = m_env.ctx.user;
    acAppend = command(this, QStringLiteral("sbAppend"), QStringLiteral("신규 등록"), QKeySequence(Qt::Key_Insert));
    acCopy = command(this, QStringLiteral("sbCopy"), QStringLiteral("복사\n(신규)"), QKeySequence(Qt::Key_F3));
    acEdit = command(this, QStringLiteral("sbEdit"), QStringLiteral("수정"));
    acDelete = command(this, QStringLiteral("sbDelete"), QStringLiteral("자료삭제"), QKeySequence(Qt::Key_Delete));
    acSeek = command(this, QStringLiteral("sbSeekview"), QStringLiteral("검색"), QKeySequence(Qt::Key_F4));
    acPrint = command(this, QStringLiteral("sbPrint"), QStringLiteral("프린트"), QKeySequence(Qt::ALT | Qt::Key_P));
    acSms = command(this, QStringLiteral("tbSms"), QStringLiteral("휴대폰\n단체\n문자보내기"));
    acFax = command(this, QStringLiteral("tbFax"), QStringLiteral("팩스 보내기"));
    acExport = command(this, QStringLiteral("tbToExcel"), QStringLiteral("엑셀 저장"));
    acDial = command(this, QStringLiteral("nnHangup"), QStringLiteral("전화 걸기"));
    connect(acAppend, &QAction::triggered, this, &TfrmListdata::NewCommand);
    connect(acCopy, &QAction::triggered, this, &TfrmListdata::CopyCommand);
    connect(acEdit, &QAction::triggered, this, &TfrmListdata::EditCurrent);
    connect(acDelete, &QAction::triggered, this, &TfrmListdata::DeleteCommand);
    connect(acSeek, &QAction::triggered, this, &TfrmListdata::RunDetailedSearch);
    connect(acPrint, &QAction::triggered, this, &TfrmListdata::PrintCommand);
    connect(acExport, &QAction::triggered, this, &TfrmListdata::ExportCommand);
    connect(acDial, &QAction::triggered, this, &TfrmListdata::DialCommand);
    acAppend->setVisible(user.writeOk);
    acCopy->setVisible(user.writeOk);
    acDelete->setVisible(user.deleteOk);
    acExport->setVisible(m_env.canExport);
    for (QAction *a : { acSms, acFax }) {
        // Worked out now and captured by value, so the two actions share one handler and differ
        // only in this flag.
        const bool fax = a == acFax;
        connect(a, &QAction::triggered, this, [this, fax] {
            if (IMessageService *messages = MessageService()) {
                messages->MessageFromList(this, *m_list, fax);
            }
        });
    }
    updateCommands();
}

// Runs at the end of buildCommands and whenever the pop-up menu is about to open. Dialling needs
// three things: a registered service, one that can dial at the moment, and at least one row in the
// list.
void TfrmListdata::updateCommands()
{
    // Greyed until the messaging library has registered its window.
    acSms->setEnabled(MessageService() != nullptr);
    acFax->setEnabled(MessageService() != nullptr);
    acPrint->setEnabled(PrintOffered(IPrintService::Report::ListModes));
    IDialService *dial = DialService();
    acDial->setEnabled(dial && dial->CanDial() && !m_list->rows().isEmpty());
}

void TfrmListdata::NewCommand()
{
    if (!m_env.ctx.user.writeOk) {
        return;
    }
    // A refused insert shows the row set's failure text and stops, so the editor is not opened on
    // whatever row was current before.
    if (!m_list->NewRow()) {
        inform(m_list->rows().lastFailure());
        return;
    }
    EditCurrent();
}

void TfrmListdata::CopyCommand()
{
    if (!m_env.ctx.user.writeOk) {
        return;
    }
    if (!m_list->CopyAsNew()) {
        inform(m_list->rows().lastFailure());
        return;
    }
    EditCurrent();
}

void TfrmListdata::PrintCommand()
{
    IPrintService *print = PrintService();
    if (!print || !print->Offers(IPrintService::Report::ListModes)) {
        return;
    }
    // The key is remembered rather than the row number, because printing is handed the whole list
    // and may leave it on another row or in another order. If the key is no longer found, the
    // current row stays where printing left it.
    const QString oid = m_list->currentOid();
    print->PrintFromList(this, *m_list);
    // Back on the row the print started from.
    const int row = m_list->rows().findKey(oid);
    if (row >= 0) {
        m_list->rows().setCurrentRow(row);
    }
}

void TfrmListdata::DialCommand()
{
    IDialService *dial = DialService();
    if (!dial || !dial->CanDial() || m_list->rows().isEmpty()) {
        return;
    }
    dial->DialCustomer(QString(), m_list->currentOid());
}

void TfrmListdata::OpenHomePage()
{
    const QString address = m_list->HomePageAddress();
    if (address.isEmpty()) {
        return;
    }
    // The browser of the second quick-launch slot.
    OpenWebPage(m_env.userInfo.tb_link[1], address);
}

void OpenWebPage(const QString &browser, const QString &address)
{
    // A result of 0 counts as not started. A blank browser name skips the attempt, so both cases
    // end in the desktop's browser.
    if (browser.trimmed().isEmpty() || RunProgram(browser.trimmed(), { address }) == 0) {
        QDesktopServices::openUrl(QUrl(address));
    }
}

void TfrmListdata::OpenMailPage()
{
    // The customer's address only decides whether the web mail opens; the browser and the page
    // both come from the user's settings.
    if (m_list->HasMailAddress()) {
        OpenWebMail(m_env.userInfo.VersionInfo.www_browse, m_env.userInfo.email_url);
    }
}

void TfrmListdata::ExportCommand()
{
    // The grid's own column list in the order the user sees it, shown or
    // hidden; the other columns of the row set are not the list's.
    QList<TExportField> fields;
    // Walks the visual positions and turns each into the model's column: if column 5 was dragged
    // to the front, v = 0 gives c = 5 and that field is exported first. The sort mark is stripped
    // so that it does not end up in the file's headings.
    QHeaderView *header = m_grid->horizontalHeader();
    TListRowSet &rows = m_list->rows();
    const QStringList listed = GridColumnFields();
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        const QString field = rows.columnName(c);
        if (listed.contains(field)) {
            fields << TExportField { field, StripSortMark(rows.columnTitle(c)) };
        }
    }
    ShowExcelExport(m_grid, QString::fromUtf16(kCustomerListExportTitle), false, false, fields);
}
