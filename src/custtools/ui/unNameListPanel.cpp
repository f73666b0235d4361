/*
 * Shows one name column of a row set through a grid, an edit box and buttons that all work on the
 * same rows. Append, save and cancel change the row set, whose stateChanged signal then sets the
 * buttons, while two connections keep the current row equal in grid and row set. Deletion and
 * messages leave through the callbacks deleteRequested and inform. A list may be opened again
 * later: open puts the column title, the hidden columns and the current row back.
 */
#include "unNameListPanel.h"

#include "dbRowSetBinder.h"
#include "unConcernStore.h"
#include "unGridLook.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TNameListPanel::TNameListPanel(
    const QString &field, const QString &gridName, const QString &editName, const QString &suffix, QWidget *parent)
    : QWidget(parent)
    , m_field(field)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_caption = new QLabel(this);
    // The first three characters of the edit's name give way to "lab": "edtName" makes "labName".
    m_caption->setObjectName(QStringLiteral("lab") + editName.mid(3));
    v->addWidget(m_caption);
    m_grid = new QTableView(this);
    m_grid->setObjectName(gridName);
    m_grid->setModel(&m_rows);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(m_grid, 1);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(editName);
    m_edit->installEventFilter(this);
    v->addWidget(m_edit);
    m_binder = new db::RowSetBinder(&m_rows, this);
    m_binder->bind(m_edit, field);

    auto *buttons = new QHBoxLayout;
    const auto button = [&](const char *name, const char16_t *hint, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name) + suffix);
        b->setToolTip(QString::fromUtf16(hint));
        b->setText(QString::fromUtf16(hint));
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        buttons->addWidget(b);
        return b;
    };
    m_append = button("sbAppend", u"추가", QStyle::SP_FileDialogNewFolder);
    m_delete = button("sbDelete", u"삭제", QStyle::SP_TrashIcon);
    m_save = button("sbSave", u"저장", QStyle::SP_DialogSaveButton);
    m_cancel = button("sbCancel", u"취소", QStyle::SP_DialogCancelButton);
    buttons->addStretch();
    v->addLayout(buttons);

    connect(m_append, &QToolButton::clicked, this, &TNameListPanel::append);
    // deleteRequested is read at the click, so the owner may set it after construction; while
    // unset, the click does nothing.
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (deleteRequested) {
            deleteRequested();
        }
    });
    connect(m_save, &QToolButton::clicked, this, &TNameListPanel::save);
    connect(m_cancel, &QToolButton::clicked, this, &TNameListPanel::cancel);
    connect(&m_rows, &db::RowSet::stateChanged, this, &TNameListPanel::updateButtons);
    // Row set to grid. This connection and the next one call each other, and the loop ends because
    // each moves the other side only when the two rows differ. qMax keeps a negative column index
    // out of the model index.
    connect(&m_rows, &db::RowSet::currentRowChanged, this, [this](int row) {
        if (row >= 0 && m_grid->currentIndex().row() != row) {
            m_grid->setCurrentIndex(m_rows.index(row, qMax(0, m_rows.columnIndex(m_field))));
        }
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) {
            if (current.isValid() && current.row() != m_rows.currentRow() && !m_rows.setCurrentRow(current.row())) {
                // An open edit that could not be posted keeps its row.
                m_grid->setCurrentIndex(m_rows.index(m_rows.currentRow(), current.column()));
            }
        });
    // The empty default lets the other methods call inform without testing it first.
    inform = [](const QString &) {};
    updateButtons();
}

void TNameListPanel::setColumnTitle(const QString &title)
{
    m_title = title;
    // Before the first open there is no column to title; open applies the stored text then.
    if (m_rows.isOpen()) {
        m_rows.setColumnTitle(m_field, title);
    }
}

void TNameListPanel::setMaxLength(int chars)
{
    // 32767 is the default limit of QLineEdit, so zero or a negative number goes back to it.
    m_edit->setMaxLength(chars > 0 ? chars : 32767);
}

void TNameListPanel::setLook(const TGridLook &look)
{
    SetupGrid(m_grid, look);
}

// Hiding the buttons would not be enough, as Enter in the box reaches save() without them. The row
// set's update kinds and the read-only binder therefore carry the rights too.
void TNameListPanel::setRights(const TOwnerScope &user)
{
    db::UpdateKinds kinds;
    if (user.writeOk) {
        kinds |= db::UpdateKind::Modify | db::UpdateKind::Insert;
    }
    if (user.deleteOk) {
        kinds |= db::UpdateKind::Delete;
    }
    m_rows.setUpdateKinds(kinds);
    m_binder->setReadOnly(!user.writeOk);
    m_append->setVisible(user.writeOk);
    m_save->setVisible(user.writeOk);
    m_cancel->setVisible(user.writeOk);
    m_delete->setVisible(user.deleteOk);
}

bool TNameListPanel::open(const db::Database &db, const QString &sql, const QVariantList &params)
{
    // Must be read before setQuery replaces the rows. With no current row the first row's key is
    // taken; an empty key counts as nothing to keep.
    const QString keep = m_rows.isEmpty() ? QString() : m_rows.key(qMax(0, m_rows.currentRow()));
    try {
        m_rows.setQuery(db, sql, params);
    } catch (const db::Error &e) {
        inform(e.userMessage());
        updateButtons();
        return false;
    }
    if (!m_title.isEmpty()) {
        m_rows.setColumnTitle(m_field, m_title);
    }
    for (int c = 0; c < m_rows.columnCount(); ++c) {
        m_grid->setColumnHidden(c, m_rows.columnName(c).compare(m_field, Qt::CaseInsensitive) != 0);
    }
    const int at = keep.isEmpty() ? -1 : m_rows.findKey(keep);
    if (!m_rows.isEmpty()) {
        // A kept key that is no longer listed falls back to the first row.
        m_rows.setCurrentRow(at >= 0 ? at : 0);
    }
    m_binder->refresh();
    updateButtons();
    return true;
}

void TNameListPanel::append()
{
    m_edit->setFocus();
    m_rows.append();
    m_binder->refresh();
}

bool TNameListPanel::save()
{
    if (m_edit->text().isEmpty() || !m_rows.isEditing()) {
        return false;
    }
    // Cleared first, so that only a hook running inside this post can set it. The hook merely
    // raises the flag, because the row set is still busy posting; the cancel follows below once
    // post() has returned.
    m_cancelRefused = false;
    if (m_rows.post()) {
        return true;
    }
    if (m_cancelRefused) {
        m_cancelRefused = false;
        cancel();
    } else if (!m_rows.lastFailure().isEmpty()) {
        inform(m_rows.lastFailure());
    }
    return false;
}

void TNameListPanel::cancel()
{
    if (m_rows.isEditing()) {
        m_rows.cancel();
        m_binder->refresh();
    }
}

bool TNameListPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            save();
            // Enter stops here. Passed on, it could press the default button of a dialog around
            // the panel.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TNameListPanel::updateButtons()
{
    const bool editing = m_rows.isEditing();
    m_append->setEnabled(!editing);
    m_delete->setEnabled(!editing && !m_rows.isEmpty());
    m_save->setEnabled(editing);
    m_cancel->setEnabled(editing);
}

db::RowSetHooks TNameListPanel::nameRowHooks(db::Database db, const TOwnerScope &user)
{
    db::RowSetHooks hooks;
    // The hooks own copies of db and user, so they still work after the caller's variables are
    // gone. The one below also holds this and must not run once the panel is destroyed.
    hooks.newRecord = [db, user](db::RowSet &rows) mutable { StampNewNameRow(rows, db, user); };
    hooks.beforePost = [this, db](db::RowSet &rows) mutable {
        try {
            TakeKeyAtPost(rows, db);
        } catch (const db::Error &e) {
            // Told here, with the error at hand; the false then refuses the post and leaves the
            // edit open.
            inform(e.userMessage());
            return false;
        }
        return true;
    };
    return hooks;
}

void AddCloseRow(QDialog *dialog, QBoxLayout *layout)
{
    auto *close = new QPushButton(QStringLiteral("닫기"), dialog);
    close->setObjectName(QStringLiteral("bcmdClose"));
    // Otherwise Enter in one of the dialog's edit boxes could press this button and close the
    // dialog.
    close->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
}
