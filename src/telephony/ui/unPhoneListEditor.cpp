/*
 * Lists the phone rows in a grid and lets the user add, change or delete one at a time, with
 * m_state deciding what the inputs and buttons do. reload() reads the store into m_rows and copies
 * it to the grid, so a grid row number is also the index into m_rows. While browsing, the inputs
 * follow the current row; the append button opens an Insert and typing opens an Edit. A successful
 * save returns to Browse and reloads, so the grid shows what the store holds and not what was
 * typed.
 */
#include "unPhoneListEditor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmPhoneListEditor::TfrmPhoneListEditor(TPhoneListStore store, QWidget *parent)
    : QDialog(parent)
    , m_store(std::move(store))
{
    setObjectName(QStringLiteral("frmCtiConfig"));
    setWindowTitle(QStringLiteral("발신자 표시 (녹취) 환경설정"));
    pcCticonfig = new QTabWidget(this);
    pcCticonfig->setObjectName(QStringLiteral("pcCticonfig"));
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("tsPhonelist"));
    pcCticonfig->addTab(tab, QStringLiteral("폰리스트"));

    rdgCti = new QTableWidget(0, 5, tab);
    rdgCti->setObjectName(QStringLiteral("rdgCti"));
    rdgCti->setHorizontalHeaderLabels({ QStringLiteral("폰 번호"), QStringLiteral("상태"), QStringLiteral("알람 문자"),
        QStringLiteral("비고"), QStringLiteral("등답 키폰 리스트") });
    rdgCti->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rdgCti->setSelectionBehavior(QAbstractItemView::SelectRows);
    rdgCti->setSelectionMode(QAbstractItemView::ExtendedSelection);
    rdgCti->verticalHeader()->hide();
    rdgCti->horizontalHeader()->setStretchLastSection(true);
    rdgCti->setColumnWidth(0, 130);
    rdgCti->setColumnWidth(1, 40);
    rdgCti->setColumnWidth(2, 180);
    dbePhone = new QLineEdit(tab);
    dbePhone->setObjectName(QStringLiteral("dbePhone"));
    dbePhone->setMaxLength(14);
    dbeCalltitle = new QLineEdit(tab);
    dbeCalltitle->setObjectName(QStringLiteral("dbeCalltitle"));
    dbeCalltitle->setMaxLength(30);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in an input would
    // then click one. Turning that off leaves Enter free to move the focus.
    auto button = [tab](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, tab);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    bcmdAppend = button(QStringLiteral("bcmdAppend"), QStringLiteral("신 규"));
    bcmdDelete = button(QStringLiteral("bcmdDelete"), QStringLiteral("삭제"));
    bcmdSave2 = button(QStringLiteral("bcmdSave2"), QStringLiteral("저장"));
    bcmdClose = new QPushButton(QStringLiteral("닫기"), this);
    bcmdClose->setObjectName(QStringLiteral("bcmdClose"));
    bcmdClose->setAutoDefault(false);

    auto *inputs = new QFormLayout;
    inputs->addRow(QStringLiteral("☎  번호"), dbePhone);
    inputs->addRow(QStringLiteral("표시 문자"), dbeCalltitle);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bcmdAppend);
    buttons->addWidget(bcmdDelete);
    buttons->addWidget(bcmdSave2);
    auto *tabLayout = new QVBoxLayout(tab);
    tabLayout->addWidget(rdgCti, 1);
    tabLayout->addLayout(inputs);
    tabLayout->addLayout(buttons);
    auto *root = new QVBoxLayout(this);
    root->addWidget(pcCticonfig, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(bcmdClose);
    root->addLayout(bottom);
    resize(620, 460);

    connect(bcmdAppend, &QPushButton::clicked, this, &TfrmPhoneListEditor::bcmdAppendClick);
    connect(bcmdDelete, &QPushButton::clicked, this, &TfrmPhoneListEditor::bcmdDeleteClick);
    connect(bcmdSave2, &QPushButton::clicked, this, &TfrmPhoneListEditor::bcmdSave2Click);
    connect(bcmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // Outside Browse the inputs hold unsaved text, which a move in the grid must not overwrite.
    connect(rdgCti, &QTableWidget::currentCellChanged, this, [this] {
        if (m_state == State::Browse) {
            showCurrent();
        }
    });
    // textEdited is sent for typing but not for setText() or clear(), so showCurrent() can fill
    // the inputs without opening an Edit. With no rows there is nothing to change, and typing
    // leaves the state at Browse.
    for (QLineEdit *e : { dbePhone, dbeCalltitle }) {
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (m_state == State::Browse && !m_rows.isEmpty()) {
                setState(State::Edit);
            }
        });
    }
    // Enter moves to the next input.
    connect(dbePhone, &QLineEdit::returnPressed, dbeCalltitle, qOverload<>(&QWidget::setFocus));
    // Both callbacks have to be set before reload() below, which reports a failed read through
    // m_message; calling an empty std::function throws.
    m_ask = [this](const QString &text) {
        return QMessageBox::question(this, QStringLiteral("확인"), text) == QMessageBox::Yes;
    };
    m_message = [this](const QString &text) { QMessageBox::information(this, QStringLiteral("확인"), text); };
    reload();
    setState(State::Browse);
}

void TfrmPhoneListEditor::reload()
{
    // Taken before setRowCount(), which can move the current cell when the grid shrinks.
    const int current = rdgCti->currentRow();
    try {
        m_rows = m_store.rows();
    } catch (const db::Error &e) {
        m_rows.clear();
        m_message(QStringLiteral("폰리스트를 읽지 못했습니다.\n%1").arg(QString::fromUtf8(e.what())));
    }
    m_filling = true;
    rdgCti->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const TPhoneListRow &r = m_rows.at(i);
        const QStringList cells { r.PHONENUM, QString::number(r.STATUS), r.TITLE, r.DOC, r.ACTIONPHONES };
        for (int c = 0; c < cells.size(); ++c) {
            rdgCti->setItem(i, c, new QTableWidgetItem(cells.at(c)));
        }
    }
    m_filling = false;
    if (!m_rows.isEmpty()) {
        // Keeps the position, not the row: after deleting row 4 of rows 0 to 4, the clamp gives 3,
        // the new last row. With no current row, -1 becomes 0. An empty list is skipped because
        // the upper bound would be -1, below the lower one.
        rdgCti->setCurrentCell(std::clamp(current, 0, int(m_rows.size()) - 1), 0);
    }
    // setCurrentCell() sends no signal if the cell stays the same, and an empty list never reaches
    // it, so the inputs are refreshed here in either case.
    showCurrent();
}

void TfrmPhoneListEditor::showCurrent()
{
    const int row = rdgCti->currentRow();
    const bool has = row >= 0 && row < m_rows.size();
    dbePhone->setText(has ? m_rows.at(row).PHONENUM : QString());
    dbeCalltitle->setText(has ? m_rows.at(row).TITLE : QString());
}

void TfrmPhoneListEditor::setState(State s)
{
    m_state = s;
    const bool editing = s != State::Browse;
    bcmdAppend->setText(editing ? QStringLiteral("취 소") : QStringLiteral("신 규"));
    bcmdDelete->setEnabled(!editing);
    bcmdSave2->setEnabled(editing);
}

// One button both opens and cancels an Insert, and it also cancels an Edit. An Insert adds no grid
// row until it is saved, so cancelling only has to put the current row's text back.
void TfrmPhoneListEditor::bcmdAppendClick()
{
    if (m_state == State::Browse) {
        setState(State::Insert);
        dbePhone->clear();
        dbeCalltitle->clear();
        dbePhone->setFocus();
        return;
    }
    setState(State::Browse);
    showCurrent();
}

void TfrmPhoneListEditor::bcmdDeleteClick()
{
    if (!m_ask(QStringLiteral("선택하신 자료를 삭제 하시겠습니까 ?  삭제된 자료는 복구할수 없습니다."))) {
        return;
    }
    // With an Insert or Edit open, a confirmed delete only drops the typed text; the store is not
    // touched.
    if (m_state != State::Browse) {
        setState(State::Browse);
        showCurrent();
        return;
    }
    const int row = rdgCti->currentRow();
    if (row < 0 || row >= m_rows.size()) {
        return;
    }
    try {
        m_store.remove(m_rows.at(row).OID);
    } catch (const db::Error &e) {
        m_message(QStringLiteral("삭제하지 못했습니다.\n%1").arg(QString::fromUtf8(e.what())));
    }
    reload();
}

void TfrmPhoneListEditor::bcmdSave2Click()
{
    if (m_state == State::Browse) {
        return;
    }
    TPhoneListRow row;
    if (m_state == State::Edit) {
        // Copying the loaded row carries along OID and the fields that have no input here, such as
        // DOC. An Insert starts from a default row instead.
        row = m_rows.value(rdgCti->currentRow());
    }
    row.PHONENUM = dbePhone->text();
    row.TITLE = dbeCalltitle->text();
    QString error;
    try {
        // A refusal comes back as an empty result with its text in error, a database failure as an
        // exception. Both return before setState(), so the typed text stays for another try.
        const auto posted = m_store.post(row, error);
        if (!posted) {
            m_message(error);
            return; // the edit stays open
        }
    } catch (const db::Error &e) {
        m_message(QStringLiteral("저장하지 못했습니다.\n%1").arg(QString::fromUtf8(e.what())));
        return;
    }
    setState(State::Browse);
    reload();
}
