/*
 * Runs a settings dialog for the titles of two date fields and a set of text fields, plus a list
 * of default values for each text field. Titles are saved when their box is left and copied into
 * the shared titles object; they are reloaded when the dialog opens and closes. Values follow a
 * small state machine: Browse turns into Insert through AppendValue() or into Edit by typing, and
 * PostValue() or CancelValue() leads back. m_values matches the grid row by row, except during
 * Insert, when the grid has one extra blank row at its end.
 */
#include "unUserfield.h"

#include "unCodepage.h"
#include "unFieldTitleStore.h"
#include "unGridLook.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// Indexed by the number given to LeaveDateTitle(): 0 is the first date box, 1 the second.
const QString kDateFields[2] = { QStringLiteral("EXT1"), QStringLiteral("EXT2") };

QLineEdit *titleBox(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(kUserFieldTitleChars);
    return edit;
}

} // namespace

TfrmUserfield::TfrmUserfield(TDbContext ctx, TFieldTitles *titles, const TGridLook &look, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_store(std::move(ctx))
    , m_titles(titles)
{
    setObjectName(QStringLiteral("frmUserfield"));
    setWindowTitle(QStringLiteral("사용자 설정"));

    auto *dates = new QGroupBox(QStringLiteral("날짜 항목"), this);
    auto *dateGrid = new QGridLayout(dates);
    edExt1 = titleBox(dates, "edExt1");
    edExt2 = titleBox(dates, "edExt2");
    dateGrid->addWidget(new QLabel(QStringLiteral("날짜 항목 1"), dates), 0, 0);
    dateGrid->addWidget(edExt1, 0, 1);
    dateGrid->addWidget(new QLabel(QStringLiteral("날짜 항목 2"), dates), 1, 0);
    dateGrid->addWidget(edExt2, 1, 1);
    dateGrid->addWidget(new QLabel(QStringLiteral("(여권만료,다음방문,회원완료 등)"), dates), 2, 0, 1, 2);

    auto *texts = new QGroupBox(QStringLiteral("기타 항목 ▽"), this);
    auto *textBox = new QVBoxLayout(texts);
    auto *choices = new QHBoxLayout;
    // The button id equals the item index, which is what idClicked passes to ChooseItem(); only
    // the caption counts from 1.
    m_items = new QButtonGroup(this);
    for (int i = 0; i < kUserTextFields; ++i) {
        auto *rb = new QRadioButton(QStringLiteral("%1 번 항목").arg(i + 1), texts);
        rb->setObjectName(QStringLiteral("rbItem%1").arg(i));
        m_items->addButton(rb, i);
        choices->addWidget(rb);
    }
    m_items->button(0)->setChecked(true);
    textBox->addLayout(choices);
    auto *titleRow = new QHBoxLayout;
    edTitle = titleBox(texts, "edTitle");
    titleRow->addWidget(new QLabel(QStringLiteral("타이틀(제목)"), texts));
    titleRow->addWidget(edTitle, 1);
    textBox->addLayout(titleRow);
    textBox->addWidget(new QLabel(QStringLiteral("▽ 이곳에는 기본값을 입력합니다."), texts));
    rdgValue = new QTableWidget(0, 1, texts);
    rdgValue->setObjectName(QStringLiteral("rdgValue"));
    rdgValue->setHorizontalHeaderLabels({ QStringLiteral("DOC") });
    rdgValue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rdgValue->setSelectionBehavior(QAbstractItemView::SelectRows);
    rdgValue->setSelectionMode(QAbstractItemView::SingleSelection);
    rdgValue->horizontalHeader()->setStretchLastSection(true);
    SetupGrid(rdgValue, look);
    textBox->addWidget(rdgValue, 1);
    edValue = new QLineEdit(texts);
    edValue->setObjectName(QStringLiteral("edValue"));
    edValue->setAttribute(Qt::WA_InputMethodEnabled, true);
    textBox->addWidget(edValue);

    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default, so Enter in a text box could press one of
        // them; here Enter has its own meaning in eventFilter().
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    bbAppend = button("bbAppend", QStringLiteral("추가"));
    bbDelete = button("bbDelete", QStringLiteral("삭제"));
    bbSave = button("bbSave", QStringLiteral("저장"));
    buttons->addStretch(1);
    bbClose = button("bbClose", QStringLiteral("닫기"));

    auto *root = new QVBoxLayout(this);
    root->addWidget(dates);
    root->addWidget(texts, 1);
    root->addLayout(buttons);

    // idClicked reports user clicks only, so the setChecked() calls in this class do not come back
    // as a choice.
    connect(m_items, &QButtonGroup::idClicked, this, &TfrmUserfield::ChooseItem);
    connect(bbAppend, &QPushButton::clicked, this, &TfrmUserfield::AppendValue);
    connect(bbDelete, &QPushButton::clicked, this, &TfrmUserfield::DeleteValue);
    connect(bbSave, &QPushButton::clicked, this, &TfrmUserfield::PostValue);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    // While rows are being rebuilt or a value is being written, a change of current cell must not
    // overwrite the text in edValue.
    connect(rdgValue, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_loading && m_state == State::Browse) {
            showCurrentValue();
        }
    });
    // Typing over a shown value starts an edit of that row. With an empty list there is nothing to
    // edit, and a new value has to begin with AppendValue().
    connect(edValue, &QLineEdit::textEdited, this, [this] {
        if (m_state == State::Browse && !m_values.isEmpty() && rdgValue->currentRow() >= 0) {
            setState(State::Edit);
        }
    });
    // The limit counts bytes in code page 949, where a Hangul syllable takes two: "가a" is 3 bytes
    // but 2 characters, so setMaxLength() could not express it. setText() does not emit
    // textEdited, so cutting does not call this again.
    connect(edValue, &QLineEdit::textEdited, edValue, [this](const QString &text) {
        if (cp949::byteLength(text) > kUserFieldValueBytes) {
            edValue->setText(cp949::cutText(text, kUserFieldValueBytes));
        }
    });
    for (QLineEdit *edit : { edExt1, edExt2, edTitle, edValue }) {
        edit->installEventFilter(this);
    }
    // Set at construction because the methods below call inform without testing it.
    inform = [this](const QString &text) { QMessageBox::information(this, windowTitle(), text); };
    resize(460, 520);
    setState(State::Browse);
}

TfrmUserfield::~TfrmUserfield() = default;

void TfrmUserfield::reloadTitles()
{
    if (m_titles) {
        LoadOfficeFieldTitles(m_ctx, *m_titles);
    }
}

// Spontaneous show events come from the window system, for instance on restoring a minimised
// window; reloading then would throw away what is being typed.
void TfrmUserfield::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    reloadTitles();
    m_typed = false;
    if (m_titles) {
        edExt1->setText(FieldTitle(*m_titles, kDateFields[0]));
        edExt2->setText(FieldTitle(*m_titles, kDateFields[1]));
    }
    // Set directly because ChooseItem(0) would return early when item 0 is already the current
    // one, leaving title and values stale.
    m_items->button(0)->setChecked(true);
    m_item = 0;
    edTitle->setText(m_titles ? FieldTitle(*m_titles, UserTextFieldName(0)) : QString());
    openValues();
}

// The end of accept() and reject() alike. The typed title has to be saved before reloadTitles(),
// which reads the stored titles again; a value still being written is dropped.
void TfrmUserfield::done(int result)
{
    // A box left by closing the form is left all the same.
    LeaveTextTitle();
    if (editing()) {
        CancelValue();
    }
    reloadTitles();
    QDialog::done(result);
}

// Flags a change only if the write succeeded and the trimmed text differs from the known title.
// Callers must therefore update m_titles after this call, or the comparison would see the new text
// on both sides.
void TfrmUserfield::saveTitle(const QString &field, const QString &text)
{
    const QString before = m_titles ? FieldTitle(*m_titles, field) : QString();
    // A failed write is only logged: the next load shows what is stored.
    if (m_store.SaveTitle(field, text) && before != text.trimmed()) {
        m_changed = true;
    }
}

void TfrmUserfield::LeaveDateTitle(int which)
{
    const QString field = kDateFields[which];
    const QString text = (which == 0 ? edExt1 : edExt2)->text();
    saveTitle(field, text);
    if (m_titles) {
        SetFieldTitle(*m_titles, field, text.trimmed());
    }
}

// Saves only if a key was pressed in a title box since the last load or save, so just tabbing
// through writes nothing. The title goes to m_item, the item currently shown.
void TfrmUserfield::LeaveTextTitle()
{
    if (!m_typed) {
        return;
    }
    const QString field = UserTextFieldName(m_item);
    saveTitle(field, edTitle->text());
    if (m_titles) {
        SetFieldTitle(*m_titles, field, edTitle->text().trimmed());
    }
    m_typed = false;
}

void TfrmUserfield::ChooseItem(int index)
{
    if (index < 0 || index >= kUserTextFields || index == m_item) {
        return;
    }
    // What was typed for the item being left belongs to it.
    LeaveTextTitle();
    if (editing()) {
        CancelValue();
    }
    // Must come after LeaveTextTitle(), which uses m_item to decide which field the typed title
    // belongs to.
    m_item = index;
    m_items->button(index)->setChecked(true);
    edTitle->setText(m_titles ? FieldTitle(*m_titles, UserTextFieldName(index)) : QString());
    openValues();
}

// Reloads the values of the current item and returns to Browse. The row with selectOid becomes
// current, otherwise the first; with no rows nothing is selected and edValue is blank. A database
// error is reported and leaves an empty list.
void TfrmUserfield::openValues(const QString &selectOid)
{
    m_loading = true;
    try {
        m_values = m_store.Values(m_item);
    } catch (const db::Error &e) {
        m_values.clear();
        inform(e.userMessage());
    }
    rdgValue->setRowCount(0);
    int select = m_values.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_values.size(); ++r) {
        rdgValue->insertRow(r);
        rdgValue->setItem(r, 0, new QTableWidgetItem(m_values.at(r).doc));
        if (!selectOid.isEmpty() && m_values.at(r).oid == selectOid) {
            select = r;
        }
    }
    if (select >= 0) {
        rdgValue->setCurrentCell(select, 0);
    }
    m_loading = false;
    setState(State::Browse);
    showCurrentValue();
}

// Reads m_values and not the grid, so a row still being inserted is left out.
QStringList TfrmUserfield::values() const
{
    QStringList out;
    for (const TUserFieldValue &v : m_values) {
        out << v.doc;
    }
    return out;
}

void TfrmUserfield::showCurrentValue()
{
    const int r = rdgValue->currentRow();
    edValue->setText(r >= 0 && r < m_values.size() ? m_values.at(r).doc : QString());
}

// The buttons follow the state: save is available only while a value is being written, append and
// delete only while browsing.
void TfrmUserfield::setState(State state)
{
    m_state = state;
    const bool edit = editing();
    bbAppend->setEnabled(!edit);
    bbDelete->setEnabled(!edit);
    bbSave->setEnabled(edit);
    // The row being written stays the current one.
    rdgValue->setEnabled(!edit);
}

// The blank row exists only in the grid until PostValue() stores it. m_loading keeps the cell
// change from being taken for browsing, since the state is still Browse at that point.
void TfrmUserfield::AppendValue()
{
    if (editing()) {
        return;
    }
    m_loading = true;
    const int r = rdgValue->rowCount();
    rdgValue->insertRow(r);
    rdgValue->setItem(r, 0, new QTableWidgetItem());
    rdgValue->setCurrentCell(r, 0);
    m_loading = false;
    setState(State::Insert);
    edValue->clear();
    edValue->setFocus();
}

// Returns false without a message if nothing is being written or the text is blank. If the store
// refuses, the state stays as it is, so the user can correct the text and try again.
bool TfrmUserfield::PostValue()
{
    const QString text = edValue->text().trimmed();
    if (!editing() || text.isEmpty()) {
        return false;
    }
    TUserFieldValue row;
    TDbWriteResult r;
    if (m_state == State::Insert) {
        r = m_store.AddValue(m_item, text, &row);
    } else {
        // The grid is disabled during an edit, so the current row is still the one whose text was
        // changed.
        row = m_values.value(rdgValue->currentRow());
        r = m_store.UpdateValue(row, text);
    }
    if (!r) {
        inform(r.message);
        return false;
    }
    // Reloading by oid puts the cursor back on the value just written, wherever it now stands in
    // the list.
    openValues(row.oid);
    return true;
}

void TfrmUserfield::CancelValue()
{
    if (!editing()) {
        return;
    }
    // Remembered first, because setState() overwrites the state that tells whether a blank row has
    // to be removed.
    const bool inserting = m_state == State::Insert;
    setState(State::Browse);
    if (inserting) {
        m_loading = true;
        // AppendValue() put the blank row last, so removing the last row takes out exactly that
        // one and brings grid and m_values back in step.
        rdgValue->removeRow(rdgValue->rowCount() - 1);
        if (rdgValue->rowCount() > 0) {
            rdgValue->setCurrentCell(rdgValue->rowCount() - 1, 0);
        }
        m_loading = false;
    }
    showCurrentValue();
}

void TfrmUserfield::DeleteValue()
{
    const int r = rdgValue->currentRow();
    if (editing() || r < 0 || r >= m_values.size()) {
        return;
    }
    const TDbWriteResult result = m_store.DeleteValue(m_values.at(r));
    if (!result) {
        inform(result.message);
    }
    // m_values still holds the old list here, so r + 1 is the value after the deleted one.
    // Deleting index 1 of three passes the oid of index 2, which then moves up to row 1. After the
    // last value there is no successor, and the first row is selected.
    openValues(m_values.value(r + 1).oid);
}

// Gives keys in the text boxes their own meaning; returning true keeps them from the dialog. In
// edValue, Escape cancels the value instead of closing the window and is swallowed even when
// nothing is being written.
bool TfrmUserfield::eventFilter(QObject *watched, QEvent *event)
{
    const bool titleBox = watched == edExt1 || watched == edExt2 || watched == edTitle;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == edValue) {
            if (enter) {
                PostValue();
                return true;
            }
            if (key == Qt::Key_Escape) {
                CancelValue();
                return true;
            }
        } else if (titleBox) {
            // Enter acts like Tab in a title box: moving the focus away triggers the FocusOut
            // branch below, which does the saving.
            if (enter) {
                focusNextChild();
                return true;
            }
            // Any other key counts as typing, even an arrow key; at worst an unchanged title is
            // written again.
            m_typed = true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == edExt1 || watched == edExt2) {
            LeaveDateTitle(watched == edExt1 ? 0 : 1);
        } else if (watched == edTitle) {
            LeaveTextTitle();
        }
    }
    return QDialog::eventFilter(watched, event);
}
