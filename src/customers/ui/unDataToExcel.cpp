/*
 * Exports a grid or a table of strings to an Excel file through a dialog that offers options, a
 * target folder, progress and cancelling. The entry functions check the user's right, hand the
 * dialog its source and run it modally. Rows held in memory are written on the calling thread; a
 * database listing is read again by a worker thread while a local event loop keeps the dialog
 * alive. The two sides share only atomic counters and a cancel flag during the run, and the result
 * is read after the worker has ended.
 */
#include "unDataToExcel.h"

#include "dbCursorTableModel.h"
#include "unDm.h"
#include "unGetdirectorypath.h"
#include "unGridLayout.h"
#include "unIniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

std::function<TDataToExcelEnv()> &envProvider()
{
    // Created at first use, so it is ready even if a provider is set during static initialisation.
    // Returning a reference lets the setter below assign to it.
    static std::function<TDataToExcelEnv()> provider;
    return provider;
}

TDataToExcelEnv currentEnv()
{
    // Built anew for each call, so a changed user or setting takes effect at the next export.
    return envProvider() ? envProvider()() : DataToExcelEnvFromDm();
}

void informUser(const TDataToExcelEnv &env, QWidget *parent, const QString &message)
{
    if (env.inform) {
        env.inform(parent, message);
    } else {
        QMessageBox::information(parent, QStringLiteral("확인"), message);
    }
}

// Every column of the view's model in the order the user sees them, shown or
// hidden, named by the header's field-name role.
QList<TExportField> gridFields(QTableView *grid)
{
    QList<TExportField> fields;
    QAbstractItemModel *model = grid->model();
    const auto *cursorModel = qobject_cast<const db::CursorTableModel *>(model);
    QHeaderView *header = grid->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        // The loop counts positions on screen, and logicalIndex gives the model column there, so
        // columns the user has moved are exported in their moved order.
        const int c = header->logicalIndex(v);
        QString field = model->headerData(c, Qt::Horizontal, kFieldNameRole).toString();
        // The model's own column name is the fallback only when the grid shows the listing
        // directly. A column left without a name is not exported.
        if (field.isEmpty() && cursorModel) {
            field = cursorModel->columnName(c);
        }
        if (!field.isEmpty()) {
            fields << TExportField {
                field, StripSortMark(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString())
            };
        }
    }
    return fields;
}

// The database listing behind a grid: its own model, or the source of the
// view model over it (the tabs' grids show their row sets through one).
db::CursorTableModel *listingOf(QAbstractItemModel *model)
{
    if (auto *cursor = qobject_cast<db::CursorTableModel *>(model)) {
        return cursor;
    }
    // Looks through one proxy only; a proxy over another proxy gives null, and the grid then
    // counts as held in memory.
    auto *proxy = qobject_cast<QAbstractProxyModel *>(model);
    return proxy ? qobject_cast<db::CursorTableModel *>(proxy->sourceModel()) : nullptr;
}

} // namespace

QList<TExportField> ShownGridFields(QTableView *grid)
{
    QList<TExportField> fields;
    QAbstractItemModel *model = grid->model();
    db::CursorTableModel *listing = listingOf(model);
    auto *proxy = qobject_cast<QAbstractProxyModel *>(model);
    QHeaderView *header = grid->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (grid->isColumnHidden(c)) {
            continue;
        }
        QString field = model->headerData(c, Qt::Horizontal, kFieldNameRole).toString();
        if (field.isEmpty() && listing) {
            // The listing numbers its columns by itself, so the view's column is mapped through
            // the proxy. Mapping needs a cell, here in row 0; with no rows the index is invalid,
            // its column is -1, and the view's number is used instead.
            const int source = proxy ? proxy->mapToSource(model->index(0, c)).column() : c;
            field = listing->columnName(source >= 0 ? source : c);
        }
        if (!field.isEmpty()) {
            fields << TExportField { field,
                StripSortMark(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) };
        }
    }
    return fields;
}

TDataToExcelEnv DataToExcelEnvFromDm()
{
    TDataToExcelEnv env;
    // Without the data module the defaults are returned, with no callback for saving the folder.
    if (!Dm) {
        return env;
    }
    env.exportEnv.user = Dm->SessionUser;
    env.exportEnv.folderSetting = Dm->UserInfo.excel_export_temp_dir;
    env.exportEnv.program = Dm->UserInfo.excel_program;
    env.saveFolder = [](const QString &folder) {
        // Tested again because this runs when the user picks a folder, which may be long after the
        // environment was made.
        if (!Dm) {
            return;
        }
        // Set in memory for the next export of this session and in the ini file for later ones.
        Dm->UserInfo.excel_export_temp_dir = folder;
        TIniFile ini(UserInfoIniPath(Dm->context()));
        ini.writeString(QStringLiteral("USER_INFO"), QStringLiteral("excel_export_temp_dir"), folder);
        ini.updateFile();
    };
    return env;
}

void SetDataToExcelEnvProvider(std::function<TDataToExcelEnv()> provider)
{
    envProvider() = std::move(provider);
}

bool ExcelExportAllowed()
{
    return CanDownloadExcel(currentEnv().exportEnv.user);
}

TfrmDataToExcel::TfrmDataToExcel(TDataToExcelEnv env, QWidget *parent)
    : QDialog(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmDataToExcel"));
    setWindowTitle(QStringLiteral("확인"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("현재 검색된 모든 자료를 엑셀로 저장합니다.\n"
                                           "자료의 량에 따라 시간이 걸릴 수 있습니다.\n"
                                           "Ms-Excel 로 자료를 저장 하시겠습니까 ?"),
        this));
    auto *remind = new QLabel(QStringLiteral("엑셀통합문서로 저장하세요.  (다른이름으로 저장 → 엑셀통합문서)"), this);
    remind->setStyleSheet(QStringLiteral("color: #0000C0"));
    v->addWidget(remind);
    cbTomemo = new QCheckBox(QStringLiteral("메모란의 내용도 엑셀로 전환 합니다."), this);
    cbTomemo->setObjectName(QStringLiteral("cbTomemo"));
    cbTitle = new QCheckBox(QStringLiteral("제목을 출력합니다"), this);
    cbTitle->setObjectName(QStringLiteral("cbTitle"));
    v->addWidget(cbTomemo);
    v->addWidget(cbTitle);

    auto *pathRow = new QHBoxLayout;
    sbPhoto_path_option = new QToolButton(this);
    sbPhoto_path_option->setObjectName(QStringLiteral("sbPhoto_path_option"));
    sbPhoto_path_option->setText(QStringLiteral("임시파일 경로:"));
    labTemppath = new QLabel(this);
    labTemppath->setObjectName(QStringLiteral("labTemppath"));
    pathRow->addWidget(sbPhoto_path_option);
    pathRow->addWidget(labTemppath, 1);
    v->addLayout(pathRow);

    auto *newlineRow = new QHBoxLayout;
    newlineRow->addWidget(new QLabel(QStringLiteral("메모란의 줄 바꿈 문자를 대신할 문자"), this));
    edNewline = new QLineEdit(QStringLiteral("<br>"), this);
    edNewline->setObjectName(QStringLiteral("edNewline"));
    // Just enough for the default "<br>".
    edNewline->setMaxLength(4);
    edNewline->setMaximumWidth(60);
    newlineRow->addWidget(edNewline);
    newlineRow->addStretch();
    v->addLayout(newlineRow);

    auto *progressRow = new QHBoxLayout;
    labIng = new QLabel(QStringLiteral("진행상태:"), this);
    labIng->setObjectName(QStringLiteral("labIng"));
    cgIng = new QProgressBar(this);
    cgIng->setObjectName(QStringLiteral("cgIng"));
    // A range of 0 to 1 at value 0 draws an empty bar, whereas 0 to 0 would show the moving busy
    // display.
    cgIng->setRange(0, 1);
    cgIng->setValue(0);
    progressRow->addWidget(labIng);
    progressRow->addWidget(cgIng, 1);
    v->addLayout(progressRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bcmdOk = new QPushButton(QStringLiteral("시작"), this);
    bcmdOk->setObjectName(QStringLiteral("bcmdOk"));
    bcmdCancel = new QPushButton(QStringLiteral("취소"), this);
    bcmdCancel->setObjectName(QStringLiteral("bcmdCancel"));
    buttons->addWidget(bcmdOk);
    buttons->addWidget(bcmdCancel);
    v->addLayout(buttons);

    connect(bcmdOk, &QPushButton::clicked, this, &TfrmDataToExcel::start);
    // This is the override below, so during an export the button asks for a stop instead of
    // closing.
    connect(bcmdCancel, &QPushButton::clicked, this, &TfrmDataToExcel::reject);
    connect(sbPhoto_path_option, &QToolButton::clicked, this, &TfrmDataToExcel::chooseFolder);
    setFolder(ExcelExportFolder(m_env.exportEnv.folderSetting));
}

TfrmDataToExcel::~TfrmDataToExcel() = default;

void TfrmDataToExcel::setSourceGrid(QTableView *grid, QList<TExportField> fields)
{
    m_grid = grid;
    // With no fields given, all named columns are taken, hidden ones too. A caller that wants only
    // the visible ones passes the result of ShownGridFields.
    m_fields = fields.isEmpty() && grid ? gridFields(grid) : std::move(fields);
    // Only one source may be set, because the export prefers the string grid whenever there is
    // one. Each setter therefore clears the other's source.
    m_stringGrid.reset();
}

void TfrmDataToExcel::setSourceStringGrid(TStringGrid grid)
{
    m_stringGrid = std::move(grid);
    m_grid = nullptr;
}

void TfrmDataToExcel::setFolder(const QString &folder)
{
    m_folder = folder;
    labTemppath->setText(folder);
}

void TfrmDataToExcel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Decided when the dialog is shown, because the source is set after construction. The two
    // boxes apply to grid exports only.
    const bool strings = m_stringGrid.has_value();
    cbTitle->setVisible(!strings);
    cbTomemo->setVisible(!strings);
}

void TfrmDataToExcel::reject()
{
    // Escape and the window's close button arrive here as well. The dialog must outlive a running
    // export, which uses its members, so only the flag is set; the export sees it at its next
    // progress report and the dialog closes after that.
    if (m_running) {
        m_cancel = true;
        return;
    }
    QDialog::reject();
}

void TfrmDataToExcel::chooseFolder()
{
    TfrmGetDirectoryPath picker(this);
    picker.setStartFolder(m_folder);
    picker.exec();
    // Nothing is written when the picker was left without a choice or the folder is the same as
    // before.
    if (picker.ok() == 1 && !picker.selectedPath().isEmpty() && picker.selectedPath() != m_folder) {
        setFolder(picker.selectedPath());
        if (m_env.saveFolder) {
            m_env.saveFolder(m_folder);
        }
    }
}

void TfrmDataToExcel::showProgress(qint64 done, qint64 total)
{
    if (total > 0) {
        // The bar counts in int, so a larger total is capped. If more rows arrive than were
        // counted, say 250 of 200, the bar stays full while the label shows the true numbers.
        // Without a known total only the label moves.
        cgIng->setRange(0, int(std::min<qint64>(total, INT_MAX)));
        cgIng->setValue(int(std::min(done, total)));
        labIng->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
    } else {
        labIng->setText(QString::number(done));
    }
}

TExcelExportResult TfrmDataToExcel::runGrid(TExcelExport &engine, const TGridHtmlOptions &options)
{
    // Chooses the way to read: a listing that is open on an attached database goes to a worker
    // thread, everything else is read from the model right here.
    db::CursorTableModel *cursorModel = listingOf(m_grid->model());
    if (!cursorModel || !cursorModel->isOpen() || !cursorModel->database().isAttached()) {
        // A grid held in memory: read on this thread.
        TModelRows rows(*m_grid->model(), m_fields);
        const qint64 total = rows.rowCount();
        // Returning false from the progress callback tells the engine to stop.
        return engine.exportGrid(rows, options, m_folder, [&](qint64 done) {
            showProgress(done, total);
            return !m_cancel.load();
        });
    }
    // A database listing: the same statement again, on a worker thread with
    // an attachment of its own.
    std::atomic<qint64> done { 0 };
    // While the listing has not been read to its end, its row count does not stand for the whole
    // result, so -1 marks the total as unknown and the worker finds it out.
    std::atomic<qint64> total { cursorModel->isComplete() ? cursorModel->rowCount() : -1 };
    TExcelExportResult result;
    // Connection data, statement and parameters are copied here, and the lambda takes the copies
    // by value, so the worker does not touch the model that the grid is using. What it captures by
    // reference stays valid because this method does not return before the thread has ended.
    const db::ConnectParams attachTo = cursorModel->database().params();
    const QString sql = cursorModel->sql();
    const db::Params params = cursorModel->params();
    QThread *worker = QThread::create([&, attachTo, sql, params] {
        try {
            // Created inside the thread, so its attachment is opened, used and closed there.
            TStatementRows rows(attachTo, sql, params, m_fields);
            // Counting may take long, so it too is done off the window's thread. A total that is
            // already known is passed on.
            if (total < 0) {
                total = rows.rowCount();
            } else {
                rows.setKnownRowCount(total);
            }
            result = engine.exportGrid(rows, options, m_folder, [&](qint64 n) {
                done = n;
                return !m_cancel.load();
            });
        } catch (const db::Error &e) {
            // An exception leaving the thread function would end the program, so a database error
            // is turned into a failed result that carries its message.
            result = { TExcelExportResult::Status::Failed,
                text(kMsgExcelFailed) + QLatin1Char('\n') + e.message(), {}, 0 };
        }
    });
    QEventLoop loop;
    QTimer tick;
    // Widgets may be used only on the main thread, so a timer there reads the counters ten times a
    // second instead of the worker calling the dialog.
    connect(&tick, &QTimer::timeout, this, [&] { showProgress(done, total); });
    // Connected before the start. The signal comes from the other thread and is queued, so even a
    // worker that finishes before exec() is reached still ends the loop.
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    tick.start(100);
    worker->start();
    loop.exec();
    // The finished signal is sent slightly before the thread is really over, and a running QThread
    // must not be deleted. After the wait the result can be read without a lock.
    worker->wait();
    delete worker;
    // The last tick may be up to 100 ms old, so the final numbers are shown once more.
    showProgress(done, total);
    return result;
}

bool TfrmDataToExcel::start()
{
    // The event loop of a running export still delivers calls, so a second start is turned away
    // here.
    if (m_running || (!m_grid && !m_stringGrid)) {
        return false;
    }
    TExcelExport engine(m_env.exportEnv);
    // Asked again although the entry functions have done so, because the dialog can also be
    // created without them.
    if (!engine.allowed()) {
        m_result = { TExcelExportResult::Status::Denied, text(kMsgExcelNoRight), {}, 0 };
        informUser(m_env, this, m_result.message);
        return false;
    }
    m_running = true;
    // A dialog left open by a failed run can be started again, so an old stop request must not
    // cancel the new run.
    m_cancel = false;
    bcmdOk->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_stringGrid) {
        const qint64 total = m_stringGrid->rows.size();
        m_result = engine.exportStringGrid(*m_stringGrid, { m_title, m_subtitle, edNewline->text() }, m_folder,
            [&](qint64 done) {
                showProgress(done, total);
                return !m_cancel.load();
            });
    } else {
        m_result = runGrid(engine, { m_title, cbTomemo->isChecked(), cbTitle->isChecked() });
    }
    QApplication::restoreOverrideCursor();
    bcmdOk->setEnabled(true);
    // Cleared before the outcome is handled, so that a dialog which stays open after a failure can
    // be closed or started again.
    m_running = false;
    if (m_result.status == TExcelExportResult::Status::Cancelled) {
        // The user asked for the stop, so the dialog closes without a message.
        QDialog::reject();
        return false;
    }
    if (!m_result.ok()) {
        // The dialog stays open: the user may choose another folder.
        informUser(m_env, this, m_result.message);
        return false;
    }
    informUser(m_env, this, m_result.message);
    // The file is opened after the success message has been dealt with.
    engine.openFile(m_result.file);
    accept();
    return true;
}

// ---- entry functions ---------------------------------------------------------------

void ShowExcelExport(QTableView *grid, const QString &title, bool memo, bool titles, const QList<TExportField> &fields)
{
    if (!grid || !grid->model()) {
        return;
    }
    const TDataToExcelEnv env = currentEnv();
    // A user without the right gets the message and does not see the dialog at all.
    if (!CanDownloadExcel(env.exportEnv.user)) {
        informUser(env, grid, text(kMsgExcelNoRight));
        return;
    }
    TfrmDataToExcel dialog(env, grid->window());
    dialog.setSourceGrid(grid, fields);
    dialog.setTitle(title);
    // The arguments only preset the boxes; the state when the export starts is what counts, so the
    // user can still change it.
    dialog.memoBox()->setChecked(memo);
    dialog.titleBox()->setChecked(titles);
    dialog.exec();
}

void ExportGridToExcel(
    QTableView *grid, const QString &title, bool memo, bool titles, const QList<TExportField> &fields)
{
    ShowExcelExport(grid, title, memo, titles, fields);
}

void ExportStringGridToExcel(QWidget *parent, const TStringGrid &grid, const QString &title, const QString &subtitle)
{
    const TDataToExcelEnv env = currentEnv();
    if (!CanDownloadExcel(env.exportEnv.user)) {
        informUser(env, parent, text(kMsgExcelNoRight));
        return;
    }
    // The parent may be null here, and the dialog then opens without an owner window.
    TfrmDataToExcel dialog(env, parent ? parent->window() : nullptr);
    // The dialog takes its own copy, so the caller's table is not changed by the export.
    dialog.setSourceStringGrid(grid);
    dialog.setTitle(title);
    dialog.setSubtitle(subtitle);
    dialog.exec();
}

void ExportStringGridToExcel(
    QWidget *parent, const QAbstractItemModel &model, const QString &title, const QString &subtitle)
{
    // The model is read into strings completely before the dialog opens, so the export no longer
    // depends on it.
    ExportStringGridToExcel(parent, StringGridFromModel(model), title, subtitle);
}
