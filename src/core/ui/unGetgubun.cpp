/*
 * Edits one code list in a modal dialog: a one-column grid shows the entries and a line below it
 * holds the text of the current one. TGubunEditor keeps the rows and carries out the changes;
 * after one, Fill rebuilds the grid from its rows. m_state separates browsing from an open edit or
 * insert and decides which menu buttons work and whether the close button closes or cancels.
 * ReloadItemKind wraps the editor for callers that hold the kinds and items.
 */
#include "unGetgubun.h"

#include "unGridLook.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *tool(QWidget *parent, const QString &name, const QString &caption, QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    return b;
}

} // namespace

TfrmGetgubun::TfrmGetgubun(db::Database db, const TItemKind &kind, const TGubunEditor::User &user, QWidget *owner)
    : QDialog(owner), m_editor(std::make_unique<TGubunEditor>(std::move(db), kind, user))
{
    setObjectName(QStringLiteral("frmGetgubun"));
    setWindowTitle(kind.listName);
    auto *outer = new QVBoxLayout(this);
    auto *title = new QLabel(kind.listName, this);
    title->setObjectName(QStringLiteral("pnTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight: bold; padding: 4px;"));
    m_title = title;
    outer->addWidget(title);

    auto *middle = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    m_grid = new QTableWidget(0, 1, this);
    m_grid->setObjectName(QStringLiteral("rxdbgItems"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("계정(분류)")});
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    TGridLook look;
    look.rowlineBColor = kColorWhite; // plain white rows
    TGridCellDelegate *delegate = SetupGrid(m_grid, look, true);
    delegate->setMultiSelectColor(8454143);
    delegate->setCurrentCellColors(kColorBlack, kMultiSelectColor);
    left->addWidget(m_grid, 1);
    m_doc = new QLineEdit(this);
    m_doc->setObjectName(QStringLiteral("dbeDoc"));
    m_doc->setMaxLength(kind.maxLength > 0 ? kind.maxLength : 40);
    left->addWidget(m_doc);
    middle->addLayout(left, 1);
    auto *side = new QVBoxLayout;
    m_up = tool(this, QStringLiteral("sbUp"), QString(), QStyle::SP_ArrowUp);
    m_down = tool(this, QStringLiteral("sbDown"), QString(), QStyle::SP_ArrowDown);
    side->addStretch();
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addStretch();
    middle->addLayout(side);
    outer->addLayout(middle, 1);

    m_menu = new QWidget(this);
    m_menu->setObjectName(QStringLiteral("pnMenu"));
    auto *menu = new QHBoxLayout(m_menu);
    menu->setContentsMargins(0, 0, 0, 0);
    m_append = tool(m_menu, QStringLiteral("sbAppend"), QStringLiteral("추가"), QStyle::SP_FileDialogNewFolder);
    m_delete = tool(m_menu, QStringLiteral("sbDelete"), QStringLiteral("삭제"), QStyle::SP_TrashIcon);
    m_save = tool(m_menu, QStringLiteral("sbSave"), QStringLiteral("저장"), QStyle::SP_DialogSaveButton);
    menu->addWidget(m_append);
    menu->addWidget(m_delete);
    menu->addWidget(m_save);
    menu->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_menu, 1);
    m_close = tool(this, QStringLiteral("bcmdClose"), QStringLiteral("닫기"), QStyle::SP_DialogCloseButton);
    bottom->addWidget(m_close);
    outer->addLayout(bottom);

    connect(m_append, &QToolButton::clicked, this, &TfrmGetgubun::sbAppendClick);
    connect(m_save, &QToolButton::clicked, this, &TfrmGetgubun::sbSaveClick);
    connect(m_delete, &QToolButton::clicked, this, &TfrmGetgubun::sbDeleteClick);
    connect(m_up, &QToolButton::clicked, this, &TfrmGetgubun::sbUpClick);
    connect(m_down, &QToolButton::clicked, this, &TfrmGetgubun::sbDownClick);
    connect(m_close, &QToolButton::clicked, this, &TfrmGetgubun::bcmdCloseClick);
    connect(m_doc, &QLineEdit::returnPressed, this, &TfrmGetgubun::sbSaveClick);
    // Only typing fires textEdited, so the setText calls that follow the current row do not open
    // an edit. An insert keeps its own state, and without a current row there is nothing to edit.
    connect(m_doc, &QLineEdit::textEdited, this, [this] {
        if (m_state == State::Browse && currentRow() >= 0) {
            SetState(State::Edit);
        }
    });
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Fill sets m_filling while it changes rows and items, so that half-built content neither
        // ends an edit nor reaches the text box.
        if (m_filling) {
            return;
        }
        if (m_state != State::Browse) {
            SetState(State::Browse); // moving off an edit drops it, as a data grid does
        }
        m_doc->setText(row >= 0 && row < m_editor->rows().size() ? m_editor->rows().at(row).doc : QString());
    });

    m_confirm = [this](const QString &text) {
        return QMessageBox::question(this, QStringLiteral("확인"), text, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    };

    // m_close lies outside m_menu, so a read-only user can still close the window.
    const bool readOnly = m_editor->readOnly();
    m_menu->setVisible(!readOnly);
    m_doc->setReadOnly(readOnly);
    m_up->setEnabled(!readOnly);
    m_down->setEnabled(!readOnly);
    // A failure is reported here; if it left the constructor, no dialog would exist at all.
    try {
        m_editor->open();
    } catch (const std::exception &e) {
        Report(e);
    }
    Fill(0);
    SetState(State::Browse);
}

TfrmGetgubun::~TfrmGetgubun() = default;

void TfrmGetgubun::Report(const std::exception &error)
{
    // A database error brings its own text for the user; another exception has only what(), read
    // in the local 8-bit encoding.
    const auto *dbError = dynamic_cast<const db::Error *>(&error);
    const QString detail = dbError ? dbError->userMessage() : QString::fromLocal8Bit(error.what());
    QMessageBox::warning(this, windowTitle(), QStringLiteral("저장하지 못했습니다.\n%1").arg(detail));
}

void TfrmGetgubun::PlaceWindow()
{
    const TItemKind &kind = m_editor->kind();
    // With width 0 and maxLength 40: 7 * 40 = 280, plus 46 gives 326, and the column gets 326 - 98
    // = 228. With maxLength 20 the sum is 186, so the minimum of 250 applies and the column gets
    // 152.
    int width = kind.width > 0 ? kind.width : 7 * kind.maxLength;
    width = std::max(width + 46, 250);
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const int height = std::max(sizeHint().height(), 360);
    // A negative left or top means no fixed place: that direction is centred on the available
    // screen area.
    const int left = kind.left >= 0 ? kind.left : area.x() + (area.width() - width) / 2;
    const int top = kind.top >= 0 ? kind.top : area.y() + (area.height() - height) / 2;
    setGeometry(left, top, width, height);
    m_grid->setColumnWidth(0, std::max(width - 98, 80));
}

void TfrmGetgubun::showEvent(QShowEvent *event)
{
    PlaceWindow();
    QDialog::showEvent(event);
}

void TfrmGetgubun::keyPressEvent(QKeyEvent *event)
{
    // QDialog would close at once on Escape. Here the first press cancels an open edit and the
    // next one closes.
    if (event->key() == Qt::Key_Escape) {
        bcmdCloseClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmGetgubun::Fill(int current)
{
    m_filling = true;
    const auto &rows = m_editor->rows();
    m_grid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(rows.at(i).doc));
    }
    m_filling = false;
    // Keeps the selection near its old place: after deleting row 3 of rows 0 to 3, three rows are
    // left and 3 is clamped to 2. An empty list gives -1, which just clears the text box.
    setCurrentRow(rows.isEmpty() ? -1 : std::clamp(current, 0, int(rows.size()) - 1));
}

int TfrmGetgubun::currentRow() const
{
    return m_grid->currentRow();
}

void TfrmGetgubun::setCurrentRow(int row)
{
    if (row < 0) {
        m_doc->clear();
        return;
    }
    m_grid->setCurrentCell(row, 0);
    // Needed even though the grid's handler sets the text too: currentCellChanged does not fire
    // when the cell is already current, as after a cancelled edit. row must be below
    // rows().size().
    m_doc->setText(m_editor->rows().at(row).doc);
}

// Saving is possible only with an edit open, adding and deleting only without one; m_close serves
// as the cancel button meanwhile.
void TfrmGetgubun::SetState(State state)
{
    m_state = state;
    const bool editing = state != State::Browse;
    m_append->setEnabled(!editing);
    m_delete->setEnabled(!editing);
    m_save->setEnabled(editing);
    m_close->setText(editing ? QStringLiteral("취소") : QStringLiteral("닫기"));
    m_close->setIcon(style()->standardIcon(editing ? QStyle::SP_ArrowBack : QStyle::SP_DialogCloseButton));
}

void TfrmGetgubun::sbAppendClick()
{
    if (m_editor->readOnly()) {
        return;
    }
    // No row is added yet: the grid keeps its current row, so a cancel can bring that row's text
    // back.
    SetState(State::Insert);
    m_doc->clear();
    m_doc->setFocus();
}

void TfrmGetgubun::sbSaveClick()
{
    if (m_state == State::Browse || m_doc->text().isEmpty()) {
        return;
    }
    try {
        // The result is the row to select. The state returns to Browse only once the call has
        // succeeded, and before Fill moves the current row.
        const int row = m_state == State::Insert ? m_editor->append(m_doc->text())
                                                 : m_editor->update(currentRow(), m_doc->text());
        SetState(State::Browse);
        Fill(row);
    } catch (const std::exception &e) {
        // The edit stays open: nothing was saved.
        Report(e);
    }
}

void TfrmGetgubun::sbDeleteClick()
{
    const int row = currentRow();
    if (m_editor->readOnly() || row < 0 || m_editor->rows().isEmpty()) {
        return;
    }
    if (!m_confirm(QStringLiteral("삭제된 자료는 복구가 불가능합니다. \n삭제 하시겠습니까 ?"))) {
        return;
    }
    try {
        m_editor->remove(row);
    } catch (const std::exception &e) {
        Report(e);
    }
    // Runs after a failure too, so the grid shows whatever rows the editor now holds.
    Fill(row);
}

void TfrmGetgubun::sbUpClick()
{
    try {
        const int moved = m_editor->moveUp(currentRow());
        // A negative result means no move; the grid and the selection stay as they are.
        if (moved >= 0) {
            Fill(moved);
        }
    } catch (const std::exception &e) {
        Report(e);
        Fill(currentRow());
    }
}

void TfrmGetgubun::sbDownClick()
{
    try {
        const int moved = m_editor->moveDown(currentRow());
        if (moved >= 0) {
            Fill(moved);
        }
    } catch (const std::exception &e) {
        Report(e);
        Fill(currentRow());
    }
}

void TfrmGetgubun::bcmdCloseClick()
{
    if (m_state != State::Browse) {
        SetState(State::Browse);
        // Replaces the unsaved text with the stored one; after an insert with no current row it
        // clears the box.
        setCurrentRow(currentRow());
        return;
    }
    reject();
}

bool EditItemKind(db::Database db, const TItemKind &kind, const TGubunEditor::User &user, QWidget *owner)
{
    if (!user.isAdmin) {
        return false;
    }
    TfrmGetgubun editor(std::move(db), kind, user, owner);
    editor.exec();
    return false;
}

void ReloadItemKind(db::Database db, TItemKinds &kinds, QStringList &items, int number,
                    const TGubunEditor::User &user, const std::optional<QString> &first, QWidget *owner)
{
    if (!user.isAdmin || number < 0 || number >= int(kinds.size())) {
        return;
    }
    // The kind is set up first because the editor takes its title, limits and place from it. db is
    // copied into the editor, not moved, because LoadItems needs it once the modal editor has
    // closed.
    InitItemKind(kinds[number], number);
    EditItemKind(db, kinds[number], user, owner);
    LoadItems(db, items, number, first);
}
