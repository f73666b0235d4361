/*
 * Runs a customer search and hands back one chosen row. Showing the dialog triggers a first search
 * at once; later ones come from the button or Return in edSeek. search builds a statement from the
 * text, the boxes and the radio choice, loads the result into m_rows, which rdgSeek displays, and
 * lays out six columns in a fixed order. pick copies the current row from m_rows into Picked and
 * accepts.
 */
#include "unGetOfficename.h"

#include "dbCursorTableModel.h"
#include "unGridLook.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

TfrmGetOfficename::TfrmGetOfficename(TDbContext ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(std::move(ctx))
    , m_rows(std::make_unique<db::CursorTableModel>())
{
    setObjectName(QStringLiteral("frmGetOfficename"));
    setWindowTitle(QStringLiteral("거래처명 또는 고객명으로 검색"));
    resize(640, 460);
    // Messages go through this replaceable function, so a caller can put its own in place of the
    // message box; search skips them if it is empty.
    inform = [this](const QString &t) { QMessageBox::information(this, QStringLiteral("확인"), t); };
    auto *grid = new QGridLayout(this);
    edSeek = new QLineEdit(QString::fromUtf16(kPickerInitialText), this);
    edSeek->setMaxLength(20);
    edSeek->installEventFilter(this);
    cbOffice = new QCheckBox(QStringLiteral("회사명"), this);
    cbName = new QCheckBox(QStringLiteral("고객명"), this);
    cbOffice->setChecked(true);
    cbName->setChecked(true);
    rbOffice = new QRadioButton(QStringLiteral("회사명"), this);
    rbName = new QRadioButton(QStringLiteral("고객명"), this);
    rbOffice->setChecked(true);
    auto *sbSeek = new QToolButton(this);
    sbSeek->setText(QStringLiteral("검색"));
    auto *top = new QHBoxLayout;
    for (QWidget *w :
        std::initializer_list<QWidget *> { edSeek, cbOffice, cbName, rbOffice, rbName, sbSeek }) {
        top->addWidget(w);
    }
    grid->addLayout(top, 0, 0, 1, 3);
    rdgSeek = new QTableView(this);
    rdgSeek->setObjectName(QStringLiteral("rdgSeek"));
    rdgSeek->setModel(m_rows.get());
    rdgSeek->setSelectionBehavior(QAbstractItemView::SelectRows);
    rdgSeek->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rdgSeek->verticalHeader()->hide();
    SetupGrid(rdgSeek, TGridLook {}, true);
    grid->addWidget(rdgSeek, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("선택은 해당라인을 더블클릭하세요 !"), this), 2, 0);
    auto *select = new QPushButton(QStringLiteral("현재자료 선택"), this);
    auto *close = new QPushButton(QStringLiteral("닫기"), this);
    grid->addWidget(select, 2, 1);
    grid->addWidget(close, 2, 2);
    connect(sbSeek, &QToolButton::clicked, this, &TfrmGetOfficename::search);
    connect(edSeek, &QLineEdit::returnPressed, this, &TfrmGetOfficename::search);
    connect(rdgSeek, &QTableView::doubleClicked, this, &TfrmGetOfficename::pick);
    connect(select, &QPushButton::clicked, this, &TfrmGetOfficename::pick);
    connect(close, &QPushButton::clicked, this, [this] {
        Picked.ok = false;
        reject();
    });
}

// Defined here because unique_ptr needs the full db::CursorTableModel type to delete it, and the
// header only forward-declares it.
TfrmGetOfficename::~TfrmGetOfficename() = default;

void TfrmGetOfficename::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The search comes before setFocus because the first focus on edSeek empties it; the other way
    // round, the opening search could lose its initial text.
    search();
    edSeek->setFocus();
}

bool TfrmGetOfficename::eventFilter(QObject *watched, QEvent *event)
{
    // The first entry into the search text empties the prompt.
    if (watched == edSeek && event->type() == QEvent::FocusIn && m_firstEntry) {
        m_firstEntry = false;
        edSeek->clear();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmGetOfficename::search()
{
    if (!cbOffice->isChecked() && !cbName->isChecked() && inform) {
        inform(QString::fromUtf16(kMsgPickerNoColumn));
    }
    TPickerSearch s { edSeek->text(), cbOffice->isChecked(), cbName->isChecked(), rbOffice->isChecked() };
    const TListStatement st = PickerStatement(s, m_ctx.user);
    cbOffice->setChecked(s.byOffice);
    try {
        m_rows->setQuery(m_ctx.db, st.sql, st.params);
    } catch (const db::Error &e) {
        // The old rows go too, so pick cannot take a customer from an earlier search after a
        // failed one.
        m_rows->clear();
        if (inform) {
            inform(e.userMessage());
        }
        return;
    }
    const QList<QPair<QString, QString>> columns { { "OFFICE", "회사명" }, { "NAME", "이름" },
        { "CONCERN1", "관계(1)" }, { "CONCERN2", "관계(2)" }, { "TEL1", "전화 1" }, { "TEL2", "전화 2" } };
    // Everything is hidden first and only the listed fields come back; OID, DDNAME and SOSOCK stay
    // hidden, but pick still reads them from the model.
    for (int c = 0; c < m_rows->columnCount(); ++c) {
        rdgSeek->setColumnHidden(c, true);
    }
    int visual = 0;
    for (const auto &[field, title] : columns) {
        const int c = m_rows->columnIndex(field);
        m_rows->setColumnTitle(field, title);
        rdgSeek->setColumnHidden(c, false);
        // Filling the visual slots from left to right keeps earlier ones in place: OFFICE goes to
        // 0, then NAME moves from somewhere right of it to 1, which does not shift slot 0.
        rdgSeek->horizontalHeader()->moveSection(rdgSeek->horizontalHeader()->visualIndex(c), visual++);
    }
}

void TfrmGetOfficename::pick()
{
    if (m_rows->rowCount() == 0) {
        return;
    }
    // With no current cell row() is -1, which qMax turns into 0, so the first row is picked.
    const int r = qMax(0, rdgSeek->currentIndex().row());
    Picked = TPickedCustomer::fromRow(m_rows->text(r, QStringLiteral("OID")),
        m_rows->text(r, QStringLiteral("OFFICE")), m_rows->text(r, QStringLiteral("NAME")),
        m_rows->text(r, QStringLiteral("DDNAME")), m_rows->text(r, QStringLiteral("SOSOCK")));
    accept();
}
