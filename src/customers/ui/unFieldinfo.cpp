/*
 * Lists a grid's columns as tick rows and turns the ticks back into T/F marks. GridColumnEntries
 * takes a snapshot of the grid when the dialog is built; from then on the dialog works on that
 * copy, m_entries, and leaves the grid's own columns alone. Table row r stands for m_entries[r].
 * ShowFieldInfo runs the dialog and reads FieldinfoOk once it has closed.
 */
#include "unFieldinfo.h"

#include "unGridLook.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

QList<TGridColumnEntry> GridColumnEntries(const QTableView *grid)
{
    QList<TGridColumnEntry> out;
    const QAbstractItemModel *model = grid->model();
    if (!model) {
        return out;
    }
    const QHeaderView *header = grid->horizontalHeader();
    // v is the position on screen and c the model column behind it: if model column 2 was moved to
    // the front, v = 0 gives c = 2 and the first entry is numbered "2".
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        const QString field = GridFieldName(grid, c);
        if (field.isEmpty()) {
            continue;
        }
        const QString title = StripSortMark(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        out.append({ QString::number(c), title, field,
            grid->isColumnHidden(c) ? QStringLiteral("F") : QStringLiteral("T") });
    }
    return out;
}

TfrmFieldinfo::TfrmFieldinfo(QTableView *grid, const QString &columnFilePath, QWidget *parent)
    : QDialog(parent)
    , m_entries(GridColumnEntries(grid))
    , m_path(columnFilePath)
{
    setObjectName(QStringLiteral("frmFieldinfo"));
    setWindowTitle(QStringLiteral("필드 Show/Hide"));
    resize(360, 520);
    auto *v = new QVBoxLayout(this);
    rdgFinfo = new QTableWidget(int(m_entries.size()), 3, this);
    rdgFinfo->setObjectName(QStringLiteral("rdgFinfo"));
    rdgFinfo->setHorizontalHeaderLabels(
        { QStringLiteral("V"), QStringLiteral("필드 제목"), QStringLiteral("필드명") });
    rdgFinfo->verticalHeader()->hide();
    rdgFinfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    rdgFinfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are filled in entry order because apply reads row r back into m_entries[r]; sorting or
    // removing rows here would put marks on the wrong columns.
    for (int r = 0; r < m_entries.size(); ++r) {
        const TGridColumnEntry &e = m_entries.at(r);
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        tick->setCheckState(e.visible() ? Qt::Checked : Qt::Unchecked);
        rdgFinfo->setItem(r, 0, tick);
        rdgFinfo->setItem(r, 1, new QTableWidgetItem(e.title));
        auto *name = new QTableWidgetItem(e.fieldName);
        name->setForeground(Qt::gray);
        rdgFinfo->setItem(r, 2, name);
    }
    rdgFinfo->resizeColumnsToContents();
    v->addWidget(rdgFinfo);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("적용"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    v->addWidget(buttons);
    // The dialog closes even if the write fails; FieldinfoOk, not the dialog's result code,
    // carries the outcome.
    connect(ok, &QPushButton::clicked, this, [this] {
        FieldinfoOk = apply();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        FieldinfoOk = false;
        reject();
    });
}

bool TfrmFieldinfo::apply()
{
    for (int r = 0; r < m_entries.size(); ++r) {
        m_entries[r].mark
            = rdgFinfo->item(r, 0)->checkState() == Qt::Checked ? QStringLiteral("T") : QStringLiteral("F");
    }
    return WriteColumnFile(m_path, m_entries);
}

// False covers cancelling, closing the window and a failed write alike, as FieldinfoOk starts out
// false.
bool ShowFieldInfo(QTableView *grid, const QString &columnFilePath, QWidget *parent)
{
    TfrmFieldinfo dialog(grid, columnFilePath, parent);
    dialog.exec();
    return dialog.FieldinfoOk;
}
