// The detail area under the customer grid: the company panel, the memo,
// income/expense, calls and groups tabs, and the photo.
#include "unListdata.h"

#include "dbCursorTableModel.h"
#include "unGridLook.h"
#include "unListGridDelegate.h"
#include "unPaths.h"
#include "unPhotoView.h"

#include <QFile>
#include <QGridLayout>
#include <QLoggingCategory>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// Fills the area under the grid from the list's current row. A row change runs
// onCurrentRowChanged, which sets the company fields, memo and groups from the row itself, reads
// the calls or income/expense only if that tab is open, and then loads the photo. The two database
// tabs share one error flag, so a failure that repeats from row to row is not announced each time.
// Reads and photo depend on detailAreaUsable, which keeps them from running while the area is too
// small or the list is empty or not in browse state.
Q_LOGGING_CATEGORY(lcListDetail, "vudovor.customers.list.detail")

namespace
{

// In pixels, used both for the height of the lower area and for the width of the photo pane; below
// it the content is not loaded.
constexpr int kMinDetail = 90;

QTableView *detailGrid(QWidget *parent, const QString &name, const TGridLook &look)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    SetupGrid(grid, look, true);
    return grid;
}

// Shows the wanted columns of a detail grid in their order and titles.
void showColumns(QTableView *grid, db::CursorTableModel &model, const QList<QPair<QString, QString>> &columns)
{
    // Everything is hidden first, so a column of the statement that is not in the wanted list
    // stays out of sight.
    for (int c = 0; c < model.columnCount(); ++c) {
        grid->setColumnHidden(c, true);
    }
    QHeaderView *header = grid->horizontalHeader();
    int visual = 0;
    for (const auto &[field, title] : columns) {
        const int c = model.columnIndex(field);
        if (c < 0) {
            continue;
        }
        model.setColumnTitle(field, title);
        grid->setColumnHidden(c, false);
        // Each move shifts the other sections, so the visual index is asked for anew every time.
        // The target counts only fields that were found: if the second wanted field is missing,
        // the third one lands at position 1 and no gap is left.
        header->moveSection(header->visualIndex(c), visual++);
    }
}

} // namespace

// Runs after buildGrid, because it takes the grid and the tabs out of the form's layout and puts
// them into the upper half of a splitter. The cash and call models must exist by then too, as the
// detail grids are bound to them here.
void TfrmListdata::buildDetail()
{
    m_vsplit = new QSplitter(Qt::Vertical, this);
    // The grid and tabs above, the detail area below.
    auto *top = new QWidget(m_vsplit);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    // The cast is unchecked: the form's own layout has to be a QVBoxLayout.
    auto *root = static_cast<QVBoxLayout *>(layout());
    root->removeWidget(m_grid);
    root->removeWidget(m_tabs);
    topLayout->addWidget(m_grid);
    topLayout->addWidget(m_tabs);

    auto *pnBottom = new QWidget(m_vsplit);
    pnBottom->setObjectName(QStringLiteral("pnBottom"));
    auto *bottom = new QHBoxLayout(pnBottom);
    bottom->setContentsMargins(0, 0, 0, 0);

    pnManinfo = new QWidget(pnBottom);
    pnManinfo->setObjectName(QStringLiteral("pnManinfo"));
    pnManinfo->setFixedWidth(250);
    auto *form = new QGridLayout(pnManinfo);
    form->setContentsMargins(4, 4, 4, 4);
    // The order must match the field list in showCompanyPanel, which fills the edits by index. The
    // two buttons below rely on it as well: row 4 is the e-mail, row 5 the home page.
    const QStringList captions { "회사", "부서", "직책", "업무", "E-Mail", "Home" };
    for (int i = 0; i < captions.size(); ++i) {
        auto *label = new QLabel(captions.at(i), pnManinfo);
        auto *edit = new QLineEdit(pnManinfo);
        edit->setReadOnly(true);
        form->addWidget(label, i, 0);
        form->addWidget(edit, i, 1);
        m_companyLabels << label;
        m_companyFields << edit;
    }
    // The web mail beside the e-mail address, the browser beside the home page.
    auto *sbEmail = new QToolButton(pnManinfo);
    sbEmail->setObjectName(QStringLiteral("sbEmail"));
    sbEmail->setText(QStringLiteral("…"));
    sbEmail->setToolTip(QStringLiteral("웹 메일"));
    auto *sbHpage = new QToolButton(pnManinfo);
    sbHpage->setObjectName(QStringLiteral("sbHpage"));
    sbHpage->setText(QStringLiteral("…"));
    sbHpage->setToolTip(QStringLiteral("홈페이지"));
    form->addWidget(sbEmail, 4, 2);
    form->addWidget(sbHpage, 5, 2);
    connect(sbEmail, &QToolButton::clicked, this, &TfrmListdata::OpenMailPage);
    connect(sbHpage, &QToolButton::clicked, this, &TfrmListdata::OpenHomePage);
    bottom->addWidget(pnManinfo);

    m_photoSplit = new QSplitter(Qt::Horizontal, pnBottom);
    pcSubmenu = new QTabWidget(m_photoSplit);
    pcSubmenu->setObjectName(QStringLiteral("pcSubmenu"));
    dbmMemo = new QPlainTextEdit(pcSubmenu);
    dbmMemo->setReadOnly(true);
    dbmMemo->setToolTip(QStringLiteral("추가/편집 \r\n= 더블 클릭"));
    rdgCash = detailGrid(pcSubmenu, QStringLiteral("rdgCash"), m_env.look);
    rdgCash->setModel(m_cash.get());
    rdgCash->setItemDelegate(
        new TDetailGridDelegate(TDetailGridDelegate::Kind::Cash, m_env.look.rowlineBColor, rdgCash));
    rdgCti = detailGrid(pcSubmenu, QStringLiteral("rdgCti"), m_env.look);
    rdgCti->setModel(m_calls.get());
    rdgCti->setItemDelegate(
        new TDetailGridDelegate(TDetailGridDelegate::Kind::Calls, m_env.look.rowlineBColor, rdgCti));
    rdgCti->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbmConcerns = new QPlainTextEdit(pcSubmenu);
    dbmConcerns->setReadOnly(true);
    pcSubmenu->addTab(dbmMemo, QStringLiteral("메모"));
    pcSubmenu->addTab(rdgCash, QStringLiteral("수입/지출"));
    pcSubmenu->addTab(rdgCti, QStringLiteral("통화/상담"));
    pcSubmenu->addTab(dbmConcerns, QStringLiteral("소속단체"));
    // Connected after the tabs are added, because the first addTab already changes the current
    // tab. Both models are emptied on a switch, so the tab being left keeps no rows of a customer
    // who may no longer be current when it is opened again.
    connect(pcSubmenu, &QTabWidget::currentChanged, this, [this] {
        m_cash->clear();
        m_calls->clear();
        pcSubmenuChange();
    });

    auto *pnPhoto = new QWidget(m_photoSplit);
    pnPhoto->setObjectName(QStringLiteral("pnPhoto"));
    auto *photo = new QVBoxLayout(pnPhoto);
    photo->setContentsMargins(2, 2, 2, 2);
    auto *caption = new QLabel(QStringLiteral("사진 없음"), pnPhoto);
    caption->setAlignment(Qt::AlignCenter);
    imgPhoto = new QLabel(pnPhoto);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setToolTip(QStringLiteral("확대=클릭"));
    imgPhoto->setAlignment(Qt::AlignCenter);
    imgPhoto->setMinimumSize(60, 60);
    // A QLabel has no click signal, so the form sees the mouse on the photo through its event
    // filter.
    imgPhoto->installEventFilter(this);
    photo->addWidget(caption);
    photo->addWidget(imgPhoto, 1);
    // Remembers the new width of the photo pane and scales the picture again, since the pixmap is
    // made for the label's size at loading time.
    connect(m_photoSplit, &QSplitter::splitterMoved, this, [this] {
        m_layout.list_photo_width = m_photoSplit->sizes().value(1);
        ShowPhoto();
    });
    bottom->addWidget(m_photoSplit, 1);
    // Extra height goes to the grid when the form grows; the detail area keeps its own.
    m_vsplit->setStretchFactor(0, 1);
    root->addWidget(m_vsplit, 1);
}

// Tells whether detail data is worth reading. With splitter sizes of 400 and 60 the answer is no,
// since 60 is under 90; if the splitter has no second size yet, the default of 90 lets it pass.
bool TfrmListdata::detailAreaUsable() const
{
    const bool browsing = m_list->rows().state() == db::RowSet::State::Browse;
    return browsing && !m_list->rows().isEmpty() && m_vsplit->sizes().value(1, kMinDetail) >= kMinDetail;
}

void TfrmListdata::onCurrentRowChanged()
{
    showCompanyPanel();
    pcSubmenuChange();
    ShowPhoto();
    // The photo of a customer without a picture file: the no-picture image.
    if (imgPhoto->pixmap().isNull() && detailAreaUsable() && QFile::exists(m_env.noPhotoFile)) {
        const QPixmap none(m_env.noPhotoFile);
        imgPhoto->setPixmap(none.scaled(imgPhoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

// Without a current row every field is emptied, so nothing of the previous customer stays on
// screen.
void TfrmListdata::showCompanyPanel()
{
    const TListRowSet &rows = m_list->rows();
    const bool any = rows.currentRow() >= 0;
    const QStringList fields { "OFFICE", "BRANCH", "DUTY", "UPMOO", "EMAIL", "HPAGE" };
    for (int i = 0; i < fields.size() && i < m_companyFields.size(); ++i) {
        m_companyFields[i]->setText(any ? rows.fieldText(fields.at(i)) : QString());
    }
    dbmMemo->setPlainText(any ? rows.fieldText(QStringLiteral("MEMO")) : QString());
    dbmConcerns->setPlainText(any ? rows.fieldText(QStringLiteral("CONCERNS")) : QString());
}

// Only the two tabs backed by a query need loading here; memo and groups were already filled by
// showCompanyPanel.
void TfrmListdata::pcSubmenuChange()
{
    if (pcSubmenu->currentWidget() == rdgCash) {
        loadCashTab();
    } else if (pcSubmenu->currentWidget() == rdgCti) {
        loadCallTab();
    }
}

void TfrmListdata::loadCashTab()
{
    // Emptied before the check, so an unusable area shows no rows instead of those of the last
    // customer.
    m_cash->clear();
    if (!detailAreaUsable()) {
        return;
    }
    const TListStatement st = TCustomerList::CashStatement(m_list->currentOid());
    try {
        m_cash->setQuery(m_list->context().db, st.sql, st.params);
        // All rows are fetched at once, as the grid scrolls to the last entry below and a partly
        // fetched model would end too early.
        m_cash->fetchAll();
    } catch (const db::Error &e) {
        // A read can fail halfway, so rows already fetched are dropped rather than shown as a
        // complete list.
        m_cash->clear();
        reportDetailError(QStringLiteral("입출금"), e);
        return;
    }
    // A successful read arms the message again, so the next failure is told to the user.
    m_detailErrorTold = false;
    showColumns(rdgCash, *m_cash,
        { { "INOUTDAY", "날짜" }, { "INOUT", "입출" }, { "CASHITEM", "계정(구분)" }, { "PRICE", "단가" },
            { "EA", "갯수" }, { "INMONEY", "입금액" }, { "OUTMONEY", "출금액" }, { "BALANCE", "잔액" },
            { "CASH", "결제" }, { "DOC", "내역" }, { "CASHDAY", "결제마감일" }, { "OFFICE", "회사명" },
            { "NAME", "이름" } });
    rdgCash->scrollToBottom();
    StretchColumn(rdgCash, QStringLiteral("OFFICE"));
}

// Works like loadCashTab, with the call statement and its own columns, and resets the same error
// flag.
void TfrmListdata::loadCallTab()
{
    m_calls->clear();
    if (!detailAreaUsable()) {
        return;
    }
    const TListStatement st = TCustomerList::CallStatement(m_list->currentOid());
    try {
        m_calls->setQuery(m_list->context().db, st.sql, st.params);
        m_calls->fetchAll();
    } catch (const db::Error &e) {
        m_calls->clear();
        reportDetailError(QStringLiteral("통화"), e);
        return;
    }
    m_detailErrorTold = false;
    showColumns(rdgCti, *m_calls,
        { { "CSTIME", "통화/등록시간" }, { "SUBAL", "수/발" }, { "GUBUN", "통화구분" },
            { "STATE", "접수구분" }, { "TELNO", "전화번호" }, { "DOC", "주요내용" } });
    rdgCti->scrollToBottom();
    StretchColumn(rdgCti, QStringLiteral("DOC"));
}

void TfrmListdata::reportDetailError(const QString &what, const db::Error &error)
{
    qCWarning(lcListDetail).noquote() << "detail" << what << "of" << m_list->currentOid()
                                      << "not read:" << error.message().simplified();
    if (error.isLostConnection() || m_detailErrorTold || !inform) {
        return;
    }
    m_detailErrorTold = true;
    // Both texts go into one arg call, so a percent sign followed by a digit in the database's
    // message is not taken for a placeholder.
    inform(QStringLiteral("고객의 %1 내역을 읽지 못했습니다.\n%2").arg(what, error.userMessage()));
}

// Returns an empty path when the customer has no usable picture name, which both callers test. A
// PICTURE value of 1023 stands for the file 1023.JPG in the photo folder.
QString TfrmListdata::photoPath() const
{
    const QString picture = m_list->rows().fieldText(QStringLiteral("PICTURE")).trimmed();
    // A picture name from the database never leads out of the photo folder.
    if (picture.isEmpty() || picture.contains(QLatin1Char('/')) || picture.contains(QLatin1Char('\\'))) {
        return {};
    }
    return PathInsideFolder(m_env.photoFolder, picture + QStringLiteral(".JPG"));
}

void TfrmListdata::ShowPhoto()
{
    imgPhoto->clear();
    // Stops when only the photo is hidden. While the form itself is not yet visible its children
    // are not either, and then loading goes on.
    if (!imgPhoto->isVisible() && isVisible()) {
        return;
    }
    // The photo pane has its own limit beside that of the whole area: dragged narrower than 90
    // pixels, it stays empty.
    if (!detailAreaUsable() || m_photoSplit->sizes().value(1, kMinDetail) < kMinDetail) {
        return;
    }
    const QString path = photoPath();
    if (!path.isEmpty() && QFile::exists(path)) {
        const QPixmap picture(path);
        imgPhoto->setPixmap(picture.scaled(imgPhoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void TfrmListdata::ShowPhotoView()
{
    // Needs only the file, not a usable detail area. The viewer is modal, so it can live on the
    // stack.
    const QString path = photoPath();
    if (path.isEmpty() || !QFile::exists(path)) {
        return;
    }
    TfrmPhotoView view(path, this);
    view.exec();
}
