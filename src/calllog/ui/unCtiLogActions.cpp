// The call log's row actions: the customer of a call, its recording, deletes
// by scope, the start-time repair and the print of the list.
#include "unCtiLog.h"

#include "unCtiLogDialogs.h"
#include "unCtiLogReport.h"
#include "unCustomerEditorLink.h"
#include "unDataToExcel.h"
#include "unDialService.h"
#include "unGridLayout.h"
#include "unPrintPreview.h"
#include "unReportPaint.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

// Joins the configured recording folder with the row's RECFILE through RecordingFileOfRow. The
// play and save actions treat an empty result as "recording not found", so having no current row
// needs no separate message.
QString TfrmCtiLog::currentRecording() const
{
    if (m_rows->currentRow() < 0) {
        return {};
    }
    return RecordingFileOfRow(m_env.cti.rec_path, m_rows->fieldText(QStringLiteral("RECFILE")));
}

QStringList TfrmCtiLog::markedKeys() const
{
    QStringList keys;
    // selectedRows() returns a row only when all its columns are selected, so a few marked cells
    // do not put a row on the delete list.
    for (const QModelIndex &i : rdgLog->selectionModel()->selectedRows()) {
        keys << m_rows->key(i.row());
    }
    return keys;
}

// Opens the customer linked by ADDROID, or offers to register a new one from the call's phone
// number, name and office. A row without ADDROID goes straight to that question; a row with one
// gets there only when the editor answers kNotFound. Pending edits are posted first, because the
// requery at the end reloads the rows.
void TfrmCtiLog::rdgLogDblClick()
{
    if (m_rows->currentRow() < 0 || !postPending()) {
        return;
    }
    ICustomerRecordEditor *editor = m_env.editor ? m_env.editor : CustomerRecordEditor();
    if (!editor) {
        return;
    }
    // Taken before the editor and the questions run, so the later steps still work with the row
    // that was double-clicked.
    const QString oid = m_rows->fieldText(QStringLiteral("OID"));
    const QString addroid = m_rows->fieldText(QStringLiteral("ADDROID"));
    const QString tel = m_rows->fieldText(QStringLiteral("TELNO")).trimmed();
    const QString name = m_rows->fieldText(QStringLiteral("NAME"));
    const QString office = m_rows->fieldText(QStringLiteral("OFFICE"));
    bool create = false;
    if (!addroid.isEmpty()) {
        const int r = editor->OpenCustomer(addroid, oid, 12);
        if (r == ICustomerRecordEditor::kAlreadyOpen) {
            inform(QStringLiteral("이미 고객정보 창이 열려 있습니다."));
            return;
        }
        if (r != ICustomerRecordEditor::kNotFound) {
            return;
        }
        if (!ask(QStringLiteral("연결된 고객정보를 찾을 수 없습니다.\n연결된 고객정보가 삭제된 경우일 수 있습니다.\n신규 등록 하시겠습니까 ? "))) {
            return;
        }
        // The calls of the deleted customer lose their link before he is registered again.
        const TDbWriteResult cleared = UpdateFieldValue(m_env.ctx, QStringLiteral("CTI"),
            SqlCondition { QStringLiteral("ADDROID = ?"), { addroid } }, QString(), QStringLiteral("ADDROID"));
        if (!cleared) {
            inform(cleared.message);
            return;
        }
        create = true;
    } else {
        create = ask(QStringLiteral("고객정보를 찾을 수 없습니다.\n신규 등록 하시겠습니까 ? "));
    }
    if (!create) {
        return;
    }
    if (!editor->NewCustomerFromPhone(tel, name, office)) {
        inform(QStringLiteral("이미 고객정보 창이 열려 있습니다."));
    }
    // Runs whatever the editor answered, since the links in CTI may already have been cleared
    // above. A failed requery is reported and the panel is still reloaded.
    try {
        m_rows->requery();
    } catch (const db::Error &e) {
        inform(e.message());
    }
    loadPanel();
}

void TfrmCtiLog::nnPlayClick()
{
    // A call without a recording is passed over silently; only one that names a file which cannot
    // be found gets a message.
    if (m_rows->currentRow() < 0 || m_rows->fieldText(QStringLiteral("RECFILE")).isEmpty()) {
        return;
    }
    const QString path = currentRecording();
    if (path.isEmpty()) {
        inform(QStringLiteral("녹취 파일을 찾을수 없습니다."));
        return;
    }
    QString why;
    if (m_env.player && !m_env.player->play(path, &why)) {
        inform(why);
    }
}

// Saves a copy of the recording under a chosen name; the recording itself stays where it is.
void TfrmCtiLog::nnRenameClick()
{
    const QString path = currentRecording();
    if (path.isEmpty()) {
        inform(QStringLiteral("다른 이름으로 저장 할 파일이 없습니다. (녹취 파일을 찾을수 없습니다.)"));
        return;
    }
    const QString target = chooseSavePath ? chooseSavePath(QStringLiteral("record.wav"))
                                          : QFileDialog::getSaveFileName(this, QString(), QStringLiteral("record.wav"),
                                              QStringLiteral("Wave (*.wav)"));
    if (target.isEmpty()) {
        return;
    }
    // Copied beside the target first, so a failed copy leaves the old file.
    const QString temp = target + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a leftover .part file would make the copy fail.
    QFile::remove(temp);
    // Each step runs only if the one before it worked: copy to "a.wav.part", remove an existing
    // "a.wav", rename the part file. The removal is needed because QFile::rename does not replace
    // an existing file either.
    if (!QFile::copy(path, temp) || (QFile::exists(target) && !QFile::remove(target)) || !QFile::rename(temp, target)) {
        QFile::remove(temp);
        inform(QStringLiteral("녹취 파일을 저장하지 못했습니다."));
    }
}

// Administrators outside mode 2 choose a scope; everyone else can delete just the current row
// after a plain question. Both ways need the user's delete right and a current row, and both end
// by running the last search again.
void TfrmCtiLog::bcmdCtideleteClick()
{
    if (!m_env.ctx.user.deleteOk || m_rows->isEmpty() || m_rows->currentRow() < 0) {
        return;
    }
    // An open edit is dropped, not posted, as its row may be about to go.
    if (m_rows->isEditing()) {
        m_rows->cancel();
    }
    const QString current = m_rows->key(m_rows->currentRow());
    TDeleteResult result;
    if (m_env.isAdmin && m_env.clientserverMode != 2) {
        const int scope = chooseDeleteScope();
        if (scope < 0) {
            return;
        }
        QStringList keys;
        // Scope 0 passes the current key and scope 1 the marked ones. Scope 2 leaves the list
        // empty and relies on m_conditions, the search last run.
        if (scope == 0) {
            keys << current;
        } else if (scope == 1) {
            keys = markedKeys();
            // An empty selection stops here, so a marked-rows delete never starts without keys.
            if (keys.isEmpty()) {
                inform(QStringLiteral("작업이 완료 되었습니다."));
                return;
            }
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        result = DeleteCallRows(m_env.ctx, TDeleteScope(scope), keys, m_conditions, m_env.cti.rec_path, true);
        QApplication::restoreOverrideCursor();
    } else {
        if (!ask(QStringLiteral("삭제한 자료는 다시 복구 할 수 없습니다.\n선택한 자료를 삭제하시겠습니까 ? "))) {
            return;
        }
        result = DeleteCallRows(m_env.ctx, TDeleteScope::Current, { current }, {}, m_env.cti.rec_path, false);
    }
    if (!result.ok) {
        inform(result.message);
        return;
    }
    RunLogQuery(m_conditions);
    // A single row deleted without the scope dialog goes unannounced; the refreshed grid shows it.
    if (result.rows > 1 || (m_env.isAdmin && m_env.clientserverMode != 2)) {
        inform(QStringLiteral("자료 삭제를 완료 했습니다. "));
    }
}

// Repairs start times across the whole last search, not just the current row. The list is read
// again even after a failure, so the grid shows whatever was changed.
void TfrmCtiLog::nnCtime_fixClick()
{
    if (!postPending()) {
        return;
    }
    m_rows->cancel();
    TfrmIng notice(this);
    notice.setRange(m_rows->rowCount());
    notice.show();
    // The first two digits of the current year: 2021 gives "20".
    const QString century = QString::number(m_env.settings.today().year()).left(2);
    const TRepairResult r = RepairOldStartTimes(m_env.ctx, m_conditions, century, [&notice](const TRepairProgress &p) {
        notice.setRange(p.total);
        notice.step(p.seen, p.fixed);
        // The repair keeps this thread busy, so the notice repaints only when events are processed
        // here.
        QApplication::processEvents();
    });
    // Closed before the message, which this stay-on-top window could otherwise cover.
    notice.close();
    inform(r.ok ? QStringLiteral("작업이 완료 되었습니다.") : r.message);
    RunLogQuery(m_conditions);
}

void TfrmCtiLog::bcmdPrintClick()
{
    if (!postPending()) {
        return;
    }
    // No statement means no search has been run yet. The print source gets the statement and its
    // parameters, not the grid's rows, which is why pending edits are posted first.
    if (m_rows->sql().isEmpty()) {
        inform(QString::fromUtf16(kMsgNoPrintData));
        return;
    }
    TPrintJob job;
    // The settings are captured by value, so the callback does not depend on this form when the
    // report asks for its setup.
    job.report = BuildCtiLogReport(periodText(), [settings = m_env.settings] {
        TPrintSetup setup;
        LoadPrintSetup(setup, true, settings);
        return setup[kPrnGeneral];
    });
    job.sources.push_back(std::make_unique<TCtiLogPrintSource>(m_rows->database(), m_rows->sql(), m_rows->params()));
    PreviewPrintJob(this, job, QStringLiteral("통화내역 조회"));
}

// Dials the current row's number and passes the linked customer along. Without a dial service
// nothing happens.
void TfrmCtiLog::sbHangupClick()
{
    if (m_rows->isEmpty() || m_rows->currentRow() < 0) {
        inform(QStringLiteral("전화 걸기에 필요한 자료가 없습니다 !"));
        return;
    }
    if (IDialService *dial = DialService()) {
        dial->DialCustomer(m_rows->fieldText(QStringLiteral("TELNO")).trimmed(), m_rows->fieldText(QStringLiteral("ADDROID")));
    }
}

void TfrmCtiLog::bcmdExcelClick()
{
    if (!postPending()) {
        return;
    }
    // The grid's visible columns in their order, with their titles. The
    // export reads the statement again, so the columns the grid computes
    // (talk time, memo heads) are left out rather than written empty.
    QList<TExportField> fields;
    const QHeaderView *h = rdgLog->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        // Maps screen position to model column: if column 3 was dragged to the front, v = 0 gives
        // c = 3.
        const int c = h->logicalIndex(v);
        if (!rdgLog->isColumnHidden(c) && !IsComputedCtiField(m_rows->columnName(c))) {
            fields.append({ m_rows->columnName(c), StripSortMark(m_rows->columnTitle(c)) });
        }
    }
    ShowExcelExport(rdgLog, QStringLiteral("CTI LOG"), false, false, fields);
}

void TfrmCtiLog::nnSmsClick()
{
    if (m_rows->currentRow() < 0 || !m_env.openSms) {
        return;
    }
    const QString tel = m_rows->fieldText(QStringLiteral("TELNO")).trimmed();
    // A number too short to text opens the window without a recipient.
    if (tel.size() > 9) {
        m_env.openSms(m_rows->fieldText(QStringLiteral("NAME")), tel, this);
    } else {
        m_env.openSms({}, {}, this);
    }
}
