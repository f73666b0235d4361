/*
 * Looks up postal addresses page by page and keeps one chosen row in m_choice. Showing the dialog
 * starts a search with the word already in m_choice; the search button, Enter, the page-size box
 * and the pager buttons lead to QueryPostalApi, which replaces the rows, the counters and the page
 * label. m_rows and m_model hold the rows in the same order, so a grid row number indexes both.
 * TakeChoice turns the current row into m_choice, sets m_ok and accepts.
 */
#include "unGetzip.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TfrmGetZip::TfrmGetZip(TPostalApiSettings settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("frmGetZip"));
    setWindowTitle(QStringLiteral("우편번호 관리"));
    resize(760, 480);
    // The lookup goes through a replaceable function. The leading :: is needed because the member
    // QueryPostalApi would otherwise hide the free function of that name.
    query = [](const TPostalApiSettings &s, const QString &word, int size, int page) {
        return ::QueryPostalApi(s, word, size, page);
    };
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("검색어")));
    edDongseek_ro = new QLineEdit;
    edDongseek_ro->setObjectName(QStringLiteral("edDongseek_ro"));
    edDongseek_ro->setMaxLength(30);
    edDongseek_ro->installEventFilter(this);
    top->addWidget(edDongseek_ro, 1);
    auto *seek = new QPushButton(QStringLiteral("검색"));
    seek->setObjectName(QStringLiteral("sbSeek_ro"));
    // Push buttons in a dialog are auto-default, so Enter could click one of them; turning this
    // off leaves Enter to eventFilter.
    seek->setAutoDefault(false);
    top->addWidget(seek);
    cbResult_max = new QComboBox;
    cbResult_max->setObjectName(QStringLiteral("cbResult_max"));
    cbResult_max->addItems({ QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("40"),
        QStringLiteral("50") });
    cbResult_max->setCurrentText(QStringLiteral("50"));
    top->addWidget(cbResult_max);
    v->addLayout(top);
    v->addWidget(new QLabel(
        QStringLiteral("검색방법 : 도로명(~로.~길) + 건물번호,    읍면동 + 번지,    건물명")));
    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels({ QStringLiteral("ZIPCODE"), QStringLiteral("NEWADDRESS"),
        QStringLiteral("OLDADDRESS"), QStringLiteral("LI"), QStringLiteral("APT"), QStringLiteral("GUBUN") });
    rdgZip_ro = new QTableView;
    rdgZip_ro->setObjectName(QStringLiteral("rdgZip_ro"));
    rdgZip_ro->setModel(m_model);
    rdgZip_ro->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rdgZip_ro->setSelectionBehavior(QAbstractItemView::SelectRows);
    rdgZip_ro->setSelectionMode(QAbstractItemView::SingleSelection);
    rdgZip_ro->verticalHeader()->hide();
    rdgZip_ro->horizontalHeader()->resizeSection(1, 330);
    rdgZip_ro->installEventFilter(this);
    v->addWidget(rdgZip_ro, 1);
    auto *bottom = new QHBoxLayout;
    auto pager = [&](const char *name, const QString &text, void (TfrmGetZip::*slot)()) {
        auto *b = new QToolButton;
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        connect(b, &QToolButton::clicked, this, slot);
        bottom->addWidget(b);
    };
    pager("sbFirst", QStringLiteral("|◀"), &TfrmGetZip::pageFirst);
    pager("sbPrior", QStringLiteral("◀"), &TfrmGetZip::pagePrior);
    labPage = new QLabel;
    labPage->setObjectName(QStringLiteral("labPage"));
    bottom->addWidget(labPage);
    pager("sbNext", QStringLiteral("▶"), &TfrmGetZip::pageNext);
    pager("sbLast", QStringLiteral("▶|"), &TfrmGetZip::pageLast);
    bottom->addStretch(1);
    auto *choose = new QPushButton(QStringLiteral("선택"));
    choose->setObjectName(QStringLiteral("bcmdChoice"));
    choose->setAutoDefault(false);
    bottom->addWidget(choose);
    auto *close = new QPushButton(QStringLiteral("닫기"));
    close->setObjectName(QStringLiteral("bcmdClose"));
    close->setAutoDefault(false);
    bottom->addWidget(close);
    v->addLayout(bottom);
    connect(seek, &QPushButton::clicked, this, &TfrmGetZip::sbSeek_roClick);
    // A new page size restarts at page 1, as page numbers shift with it: page 3 begins at row 21
    // with 10 a page but at row 101 with 50. A blank word sends nothing.
    connect(cbResult_max, &QComboBox::currentTextChanged, this, [this] {
        if (!edDongseek_ro->text().trimmed().isEmpty()) {
            QueryPostalApi(1);
        }
    });
    connect(choose, &QPushButton::clicked, this, &TfrmGetZip::TakeChoice);
    connect(rdgZip_ro, &QTableView::doubleClicked, this, &TfrmGetZip::TakeChoice);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmGetZip::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Cleared on each showing, so an earlier choice does not count when the user closes the dialog
    // without choosing.
    m_ok = false;
    edDongseek_ro->setText(m_choice.searchWord);
    sbSeek_roClick();
}

// Enter in the word field searches; in the grid, Enter or a key that types a printable character
// takes the current row. Returning true stops the key there, so the dialog or grid does not act on
// it as well.
bool TfrmGetZip::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == edDongseek_ro && enter) {
            sbSeek_roClick();
            return true;
        }
        if (watched == rdgZip_ro && (enter || (!key->text().isEmpty() && key->text().at(0).isPrint()))) {
            TakeChoice();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmGetZip::sbSeek_roClick()
{
    if (edDongseek_ro->text().trimmed().isEmpty()) {
        m_rows.clear();
        m_model->removeRows(0, m_model->rowCount());
        return;
    }
    m_totalCount = m_currentPage = m_totalPages = 0;
    labPage->setText(pageText());
    QueryPostalApi(1);
}

void TfrmGetZip::QueryPostalApi(int page)
{
    m_rows.clear();
    m_model->removeRows(0, m_model->rowCount());
    // m_currentPage is left alone here and is set from the reply. After a failure the zero page
    // total keeps pageNext and pageLast from querying.
    m_totalCount = m_totalPages = 0;
    labPage->setText(QString::number(page));
    setCursor(Qt::WaitCursor);
    const TZipReply reply = query(m_settings, edDongseek_ro->text(), cbResult_max->currentText().toInt(), page);
    unsetCursor();
    auto tell = [this](const QString &text) {
        if (showMessage) {
            showMessage(text);
        } else {
            QMessageBox::warning(this, windowTitle(), text);
        }
    };
    // A failure text ends the method with the rows still empty. A nonzero returnCode further down
    // is only reported, and rows that came with it are still shown.
    if (!reply.failure.isEmpty()) {
        labPage->setText(QStringLiteral("0 ( 0/0 )"));
        tell(reply.failure);
        return;
    }
    m_totalCount = reply.totalCount;
    m_totalPages = reply.totalPage;
    m_currentPage = reply.currentPage;
    m_rows = reply.rows;
    for (const TZipRow &row : m_rows) {
        QList<QStandardItem *> items;
        // This order must match the header labels set in the constructor, ZIPCODE to GUBUN.
        for (const QString &text : { row.zipcode, row.newAddress, row.oldAddress, row.li, row.apt, row.gubun }) {
            items << new QStandardItem(text);
        }
        m_model->appendRow(items);
    }
    if (reply.returnCode != 0) {
        tell(QStringLiteral("오류 발생 [%1]: %2").arg(reply.returnCode).arg(reply.errMsg));
    }
    // Focus goes to the grid when there are rows, so Enter takes the first one, selected below;
    // with none it goes to the word field for another try.
    if (isVisible()) {
        if (m_rows.isEmpty()) {
            edDongseek_ro->setFocus();
        } else {
            rdgZip_ro->setFocus();
        }
    }
    if (!m_rows.isEmpty()) {
        rdgZip_ro->selectRow(0);
    }
    labPage->setText(pageText());
}

QString TfrmGetZip::pageText() const
{
    // With 120 hits at 50 a page, page 2 reads "120 ( 2 / 3 )".
    return QStringLiteral("%1 ( %2 / %3 )").arg(m_totalCount).arg(m_currentPage).arg(m_totalPages);
}

int TfrmGetZip::rowCount() const
{
    return int(m_rows.size());
}

void TfrmGetZip::pageFirst()
{
    m_totalCount = m_currentPage = m_totalPages = 0;
    QueryPostalApi(1);
}

void TfrmGetZip::pagePrior()
{
    if (m_currentPage >= 2) {
        QueryPostalApi(m_currentPage - 1);
    }
}

void TfrmGetZip::pageNext()
{
    if (m_currentPage < m_totalPages) {
        QueryPostalApi(m_currentPage + 1);
    }
}

void TfrmGetZip::pageLast()
{
    if (m_currentPage < m_totalPages) {
        // The page is passed by value, so the reset of m_totalPages inside QueryPostalApi does not
        // change the page asked for.
        QueryPostalApi(m_totalPages);
    }
}

void TfrmGetZip::TakeChoice()
{
    // Without a current cell the first row is taken; with no rows the dialog stays open.
    const int row = rdgZip_ro->currentIndex().isValid() ? rdgZip_ro->currentIndex().row() : 0;
    if (m_rows.isEmpty() || row >= m_rows.size()) {
        return;
    }
    // ChoiceOfRow's result replaces the whole of m_choice, so the search word is saved and put
    // back; showEvent fills the word field from it.
    const QString word = m_choice.searchWord;
    m_choice = ChoiceOfRow(m_rows[row]);
    m_choice.searchWord = word;
    m_ok = true;
    accept();
}
