/*
 * Runs the customer edit form, with one tab for the customer's own fields and further tabs for the
 * rows that belong to the customer. A TCustomerEditSession holds the customer rows and a binder
 * ties them to the widgets; each other tab has a TCustomerTab with its own row set. State and row
 * signals from the session's rows drive the buttons and the masked number. Changing tabs posts
 * what is pending on the tab left, closes that tab and loads the new one; a refused post switches
 * back.
 */
#include "unEditdata.h"

#include "unCustomerActions.h"
#include "unDuplicateCheck.h"

#include "dbRowSetBinder.h"
#include "unCodepage.h"
#include "unDm.h"
#include "unPaths.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace
{
// Ties a page to its tab caption and to the object name its widget gets.
struct TPageInfo {
    TEditPage page;
    const char16_t *caption;
    const char *name;
};

// The order here is the order of the tabs.
const TPageInfo kPages[] = {
    { TEditPage::Data, u"고객정보 ", "tsData" },
    { TEditPage::Family, u"가족사항", "tsFamily" },
    { TEditPage::Memo, u"간편메모", "tsMemo" },
    { TEditPage::Cash, u"수입/지출", "tsCash" },
    { TEditPage::Cti, u"A/S.통화 상담", "tsCti" },
    { TEditPage::Pic, u"사진/문서", "tsPic" },
};

const QString kCaption = QStringLiteral("자료 편집");
// bcmdCloseClick compares the button's text with this constant to decide between closing and
// cancelling, so the caption also serves as state.
const QString kClose = QStringLiteral("닫기(&X)");
const QString kCancel = QStringLiteral("취소(&X)");
} // namespace

// The order matters: session and binder come first because the page builders bind to them, then
// pages and command bar fill the widget maps, then signals are connected, and only then do
// applyRights and updateButtons look widgets up in those maps.
TfrmEditdata::TfrmEditdata(const TEditdataEnv &env, db::RowSet *listRows, QWidget *parent)
    : QDialog(parent)
    , m_env(env)
{
    setObjectName(QStringLiteral("frmEditdata"));
    setWindowTitle(kCaption);
    if (Dm) {
        Dm->EditForm = this;
    }
    // Without a carry in the environment the form falls back on its own, so the session gets one
    // either way.
    TNewCustomerCarry &carry = m_env.carry ? *m_env.carry : m_ownCarry;
    m_session = std::make_unique<TCustomerEditSession>(m_env.ctx, m_env.settings, carry, listRows);
    m_session->rules().setCallLinker(m_env.linkCalls);
    m_session->rules().showRefusal = [this](const QString &text) { say(text); };
    // The call page is reloaded only while it is shown; otherwise pcEditChange loads it when the
    // user turns to it.
    m_session->rules().callsLinked = [this] {
        if (currentPage() == TEditPage::Cti) {
            loadGridPage(TEditPage::Cti);
        }
    };
    m_binder = std::make_unique<db::RowSetBinder>(&m_session->rows());
    const int telAutoform = m_env.settings.telAutoform;
    m_family = std::make_unique<TFamilyTab>(m_env.ctx, telAutoform, m_env.settings.hiddenShow);
    m_memo = std::make_unique<TMemoTab>(m_env.ctx);
    m_cash = std::make_unique<TCashTab>(m_env.ctx);
    m_calls = std::make_unique<TCallTab>(m_env.ctx, telAutoform, m_env.recordingFolder, m_env.recordingPath);
    m_pics = std::make_unique<TPicTab>(m_env.ctx, m_env.photoFolder, m_env.docFolder);
    m_photo = std::make_unique<TCustomerPhoto>(m_env.ctx, m_env.photoFolder);

    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    header->setObjectName(QStringLiteral("pnHeader"));
    labConcerns = new QLabel;
    labConcerns->setObjectName(QStringLiteral("labConcerns"));
    labPhoto = new QLabel;
    labPhoto->setObjectName(QStringLiteral("imgPhoto"));
    labPhoto->setFixedSize(90, 110);
    labPhoto->setFrameShape(QFrame::Box);
    labPhoto->setAlignment(Qt::AlignCenter);
    header->addWidget(labPhoto);
    header->addWidget(buildPhotoButtons());
    header->addWidget(labConcerns, 1);
    layout->addLayout(header);

    pcEdit = new QTabWidget;
    pcEdit->setObjectName(QStringLiteral("pcEdit"));
    for (const TPageInfo &info : kPages) {
        QWidget *page = nullptr;
        if (info.page == TEditPage::Data) {
            auto *scroll = new QScrollArea;
            scroll->setWidgetResizable(true);
            scroll->setWidget(buildDataPage());
            page = scroll;
        } else {
            page = buildGridPage(info.page);
            auto *scroll = new QScrollArea;
            scroll->setWidgetResizable(true);
            scroll->setWidget(page);
            page = scroll;
        }
        page->setObjectName(QLatin1String(info.name));
        // m_pages keeps the scroll area, not the page inside it, because that is the widget pcEdit
        // knows; indexOf and currentWidget comparisons depend on this.
        m_pages[info.page] = page;
        pcEdit->addTab(page, QString::fromUtf16(info.caption));
    }
    layout->addWidget(pcEdit, 1);
    buildCommands();
    layout->addWidget(pnWdateinfo);

    applyFieldTitles();
    fillLists();
    buildCustomerActions();
    // Connected after the tabs are added: adding the first tab to a QTabWidget already emits
    // currentChanged, which would run the page change on a half-built form.
    connect(pcEdit, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_switching) {
            onPageChanging(index);
        }
    });
    connect(&m_session->rows(), &db::RowSet::stateChanged, this, [this] {
        updateButtons();
        photoRowSettled();
    });
    // The masked number passes through JuminMask instead of the binder, so it has to be set by
    // hand whenever the current row changes; showEvent does the same for the first display.
    connect(&m_session->rows(), &db::RowSet::currentRowChanged, this, [this] {
        dbtJuminmask->setText(
            m_session->rules().JuminMask(m_session->rows().fieldText(QStringLiteral("JUMINNO"))));
        updateButtons();
    });
    connect(&m_session->rows(), &db::RowSet::fieldValueChanged, this, [this](const QString &name) {
        if (name == QStringLiteral("DDNAME")) {
            m_captions[QStringLiteral("DDNAME")]->setToolTip(m_session->rules().managerTeam());
        }
    });
    // The memo page needs the memo-pad right.
    pcEdit->setTabVisible(pcEdit->indexOf(m_pages[TEditPage::Memo]), m_env.memoPadRight);
    applyRights();
    installDuplicateChecks();
    updateButtons();
    ShowCallButtons();
    placeForm();
    // Done before the form is first shown, since changing the flags of a visible window hides it.
    if (m_env.topShow) {
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
}

TfrmEditdata::~TfrmEditdata()
{
    // The binder refers to the session's rows and to the widgets, so it goes before either of them
    // is destroyed.
    m_binder.reset();
    // A newer form may have registered itself meanwhile; its pointer must not be cleared.
    if (Dm && Dm->EditForm == this) {
        Dm->EditForm = nullptr;
    }
}

QWidget *TfrmEditdata::buildGridPage(TEditPage page)
{
    // The constructor builds the Data page itself, so that case is listed only to complete the
    // switch.
    switch (page) {
    case TEditPage::Family:
        return buildFamilyPage();
    case TEditPage::Memo:
        return buildMemoPage();
    case TEditPage::Cash:
        return buildCashPage();
    case TEditPage::Cti:
        return buildCallPage();
    case TEditPage::Pic:
    case TEditPage::Data:
        break;
    }
    return buildPicPage();
}

void TfrmEditdata::buildCommands()
{
    pnWdateinfo = new QWidget;
    pnWdateinfo->setObjectName(QStringLiteral("pnCommand"));
    pnWdateinfo->setMinimumHeight(55);
    auto *h = new QHBoxLayout(pnWdateinfo);
    auto add = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text);
        b->setObjectName(QLatin1String(name));
        // Enter moves between the fields; it never presses a button.
        b->setAutoDefault(false);
        // updateButtons and button() find a button by this same name, so a renamed button must be
        // renamed there too; operator[] on an unknown name would yield a null pointer.
        m_buttons[QLatin1String(name)] = b;
        h->addWidget(b);
        return b;
    };
    QPushButton *prior = add("sbPrior", QStringLiteral("◀"));
    QPushButton *next = add("sbNext", QStringLiteral("▶"));
    // Steps from the current row, for example from row 4 to 5 with "▶". A refused move shows its
    // reason, and header and tab are then refreshed for whichever row is current, so an open
    // family or memo tab follows the customer.
    auto move = [this](int step) {
        db::RowSet &rows = m_session->rows();
        if (!rows.setCurrentRow(rows.currentRow() + step)) {
            say(rows.lastFailure());
        }
        ShowCustomerHeader();
        pcEditChange();
    };
    connect(prior, &QPushButton::clicked, this, [move] { move(-1); });
    connect(next, &QPushButton::clicked, this, [move] { move(1); });
    dbtWdate = new QLabel;
    dbtEdate = new QLabel;
    m_binder->bind(dbtWdate, QStringLiteral("WDATE"));
    m_binder->bind(dbtEdate, QStringLiteral("EDATE"));
    h->addWidget(new QLabel(QStringLiteral("등록일")));
    h->addWidget(dbtWdate);
    h->addWidget(new QLabel(QStringLiteral("수정일")));
    h->addWidget(dbtEdate);
    h->addStretch(1);
    h->addWidget(buildCallPanel());
    add("bcmdAppend", QStringLiteral("추가(&N)"));
    add("bcmdCopy", QStringLiteral("복사(&C)"));
    add("bcmdDelete", QStringLiteral("삭제(&D)"));
    add("bcmdPrint", QStringLiteral("프린트(&P)"));
    add("pnUserprn", QStringLiteral("사용자 양식"));
    QPushButton *save = add("bcmdSave", QStringLiteral("저장(&S)"));
    QPushButton *close = add("bcmdClose", kClose);
    connectRecordCommands();
    connect(save, &QPushButton::clicked, this, &TfrmEditdata::bcmdSaveClick);
    connect(close, &QPushButton::clicked, this, &TfrmEditdata::bcmdCloseClick);
}

// Takes the full height of the work area and places the form against the main window. With a main
// window at left 100, width 1200, and a form 760 wide, position 0 gives left 100, position 1 gives
// 1299 - 760 - 8 = 531, and other values centre it at 100 + 600 - 380 = 320.
void TfrmEditdata::placeForm()
{
    QScreen *screen = m_env.mainWindow ? m_env.mainWindow->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The layout's own minimum wins over the preferred width; the form stays on the screen.
    const int w = qMin(qMax(760, minimumSizeHint().width()), work.width());
    resize(w, work.height());
    const QRect main = m_env.mainWindow ? m_env.mainWindow->frameGeometry() : work;
    int left = main.left() + main.width() / 2 - w / 2;
    if (m_env.formEditPosition == 0) {
        left = main.left();
    } else if (m_env.formEditPosition == 1) {
        left = main.right() - w - 8;
    }
    // The width was capped at the work area's, so the upper bound cannot fall below the lower one,
    // as qBound requires. On a work area from 0 to 1919 a form 760 wide starts at 1160 at most.
    left = qBound(work.left(), left, work.right() + 1 - w);
    move(left, work.top());
}

void TfrmEditdata::applyRights()
{
    const bool write = m_session->mayWrite();
    m_binder->setReadOnly(!write);
    // The manager field needs a right of its own on top of the right to write.
    m_fields[QStringLiteral("DDNAME")]->setEnabled(write && m_env.mayChangeManager);
    for (auto &[column, pick] : m_pickers) {
        pick->setEnabled(write);
    }
}

// Brings the command bar in line with the session's state and the current tab. It runs on each
// state or row change and after each page change, so it must stay cheap and free of side effects
// on the rows.
void TfrmEditdata::updateButtons()
{
    const TRecordButtons b = m_session->buttons();
    const bool onData = currentPage() == TEditPage::Data;
    auto set = [&](const char *name, bool enabled) {
        QPushButton *button = m_buttons[QLatin1String(name)];
        button->setEnabled(enabled);
        // The record commands act on the customer, so they disappear on the other tabs; the close
        // button is not hidden here.
        button->setVisible(onData);
    };
    set("bcmdAppend", b.append);
    set("bcmdCopy", b.copy);
    set("bcmdDelete", b.remove);
    set("bcmdPrint", b.print);
    set("bcmdSave", b.save);
    updatePrintCommands(b.print);
    QPushButton *close = m_buttons[QStringLiteral("bcmdClose")];
    close->setText(b.closeCancels ? kCancel : kClose);
    const QString picture = m_env.systemFolder
        + (b.closeCancels ? QStringLiteral("/sb_undo_16x16.bmp") : QStringLiteral("/sb_exit_16x16.bmp"));
    close->setIcon(QFile::exists(picture) ? QIcon(picture) : QIcon());
    dbtEdate->setStyleSheet(b.closeCancels ? QStringLiteral("color: red") : QString());
    // marriedChanged is held back while the row set is inactive.
    if (m_session->rows().state() != db::RowSet::State::Inactive) {
        marriedChanged();
    }
}

void TfrmEditdata::showPage(TEditPage page)
{
    QWidget *w = m_pages[page];
    const int index = pcEdit->indexOf(w);
    if (!pcEdit->isTabVisible(index)) {
        return;
    }
    // Selecting the tab that is already current emits no currentChanged, so its reload is called
    // directly.
    if (pcEdit->currentIndex() == index) {
        pcEditChange();
        return;
    }
    pcEdit->setCurrentIndex(index);
}

TEditPage TfrmEditdata::currentPage() const
{
    for (const auto &[page, w] : m_pages) {
        if (pcEdit->currentWidget() == w) {
            return page;
        }
    }
    // Reached when no page matches the current widget, as before any tab exists.
    return TEditPage::Data;
}

bool TfrmEditdata::isPageVisible(TEditPage page) const
{
    // Tells whether the tab is offered, not whether it is the current one.
    return pcEdit->isTabVisible(pcEdit->indexOf(m_pages.at(page)));
}

// currentChanged arrives after the tab widget has switched, so the page left is found through
// m_lastPage and a refusal has to switch back. Customer data is posted first, then the tab's
// pending row; m_lastPage moves on only when both went through.
void TfrmEditdata::onPageChanging(int newIndex)
{
    QWidget *left = pcEdit->widget(m_lastPage);
    auto back = [this, left] {
        // The flag keeps the return switch from being handled as another page change, which would
        // try the refused post again.
        m_switching = true;
        pcEdit->setCurrentWidget(left);
        m_switching = false;
    };
    // Leaving the customer page stores what was typed; a refused post keeps
    // the user on it.
    if (left == m_pages[TEditPage::Data] && !m_session->LeaveDataPage()) {
        say(m_session->lastError());
        back();
        return;
    }
    // A pending row of the tab left is stored, not dropped.
    for (const auto &[page, w] : m_pages) {
        // Null for every page but the one left, and for Data, which has no TCustomerTab.
        db::RowSet *rows = w == left ? tabRows(page) : nullptr;
        if (rows && rows->isEditing() && !rows->post()) {
            say(rows->lastFailure());
            back();
            return;
        }
        // Closed only after a successful post; pcEditChange loads the tab again when it is next
        // shown.
        if (rows) {
            tabOf(page)->Close();
        }
    }
    m_lastPage = newIndex;
    pcEditChange();
}

// Returns a pointer the form still owns, or null for Data; tabRows passes that null on, so callers
// must test it.
TCustomerTab *TfrmEditdata::tabOf(TEditPage page) const
{
    switch (page) {
    case TEditPage::Family:
        return m_family.get();
    case TEditPage::Memo:
        return m_memo.get();
    case TEditPage::Cash:
        return m_cash.get();
    case TEditPage::Cti:
        return m_calls.get();
    case TEditPage::Pic:
        return m_pics.get();
    case TEditPage::Data:
        break;
    }
    return nullptr;
}

db::RowSet *TfrmEditdata::tabRows(TEditPage page) const
{
    TCustomerTab *tab = tabOf(page);
    return tab ? &tab->rows() : nullptr;
}

// Loads and displays the current page without posting anything. Besides onPageChanging, the row
// buttons and showPage call it directly, so it records m_lastPage itself.
void TfrmEditdata::pcEditChange()
{
    const TEditPage page = currentPage();
    m_lastPage = pcEdit->currentIndex();
    if (page != TEditPage::Data) {
        loadGridPage(page);
    }
    pnWdateinfo->setVisible(true);
    updateButtons();
}

void TfrmEditdata::ShowCustomerHeader()
{
    db::RowSet &rows = m_session->rows();
    setWindowTitle(QStringLiteral("%1  (%2)")
                       .arg(rows.fieldText(QStringLiteral("NAME")).trimmed(),
                           rows.fieldText(QStringLiteral("OFFICE")).trimmed()));
    // The label shows the lines run together: "A" and "B" on two lines become "A. B".
    labConcerns->setText(
        rows.fieldText(QStringLiteral("CONCERNS")).replace(QStringLiteral("\r\n"), QStringLiteral(". ")));
    // A picture name from the database never leads out of the photo folder.
    const QString pictureName = rows.fieldText(QStringLiteral("PICTURE")).trimmed();
    QString file = m_photo->PhotoFile(pictureName);
    if (file.isEmpty()) {
        file = m_env.systemFolder + QStringLiteral("/NoPicture.JPG");
    }
    const QPixmap picture(file);
    labPhoto->setPixmap(picture.isNull() ? QPixmap() : picture.scaled(labPhoto->size(), Qt::KeepAspectRatio));
    // Neither the customer's picture nor the placeholder could be loaded; setText then replaces
    // the empty pixmap.
    if (picture.isNull()) {
        labPhoto->setText(QStringLiteral("사진 없음"));
    }
}

// Saves the customer before the tab's row and stops at the first failure. A tab's refusal is shown
// here, while the session's is left in lastError() for the caller to show.
bool TfrmEditdata::SaveAll()
{
    if (!m_session->Save()) {
        return false;
    }
    // Then the pending row of the tab shown.
    db::RowSet *rows = tabRows(currentPage());
    if (rows && rows->isEditing() && !rows->post()) {
        say(rows->lastFailure());
        return false;
    }
    return true;
}

void TfrmEditdata::CancelAll()
{
    m_session->Cancel();
    // The widgets still hold the typed text after the cancel; the refresh puts the row's values
    // back into them.
    m_binder->refresh();
}

void TfrmEditdata::bcmdSaveClick()
{
    if (!m_session->mayWrite()) {
        return;
    }
    if (!SaveAll() && !m_session->lastError().isEmpty()) {
        say(m_session->lastError());
    }
}

void TfrmEditdata::bcmdCloseClick()
{
    // The caption was set by updateButtons from closeCancels: with kClose the form closes,
    // otherwise the click only drops the pending edit and the form stays open.
    if (m_buttons[QStringLiteral("bcmdClose")]->text() == kClose) {
        close();
    } else {
        CancelAll();
    }
}

void TfrmEditdata::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter in a short address searches it (20 bytes at home, 18 at the office).
        for (const auto &[column, limit, office] : { std::tuple { "ADD11", 20, false }, std::tuple { "ADD21", 18, true } }) {
            auto *edit = qobject_cast<QLineEdit *>(field(QLatin1String(column)));
            // The limit counts CP949 bytes, where a Hangul syllable takes two: ten syllables still
            // search at home, nine at the office. Longer text is taken as a finished address, and
            // Enter just moves on.
            if (edit && focusWidget() == edit && cp949::byteLength(edit->text()) <= limit) {
                LookupAddress(office, edit->text());
                auto *detail = qobject_cast<QLineEdit *>(field(office ? QStringLiteral("ADD22") : QStringLiteral("ADD12")));
                detail->setFocus();
                // Puts the cursor behind the existing text without selecting it, so typing adds to
                // the detail address instead of replacing it.
                detail->end(false);
                return;
            }
        }
        if (field(QStringLiteral("NAMECODE")) && focusWidget() == field(QStringLiteral("NAMECODE"))) {
            field(QStringLiteral("NAME"))->setFocus();
        } else if (!qobject_cast<QPlainTextEdit *>(focusWidget())) {
            // A QPlainTextEdit is excepted because Enter belongs to its text; focus stays there.
            focusNextChild();
        }
        // Enter is used up here; QDialog's own handler could press a default button.
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmEditdata::reject()
{
    // Esc cancels a pending edit; only an idle form closes.
    if (m_session->rows().isEditing()) {
        CancelAll();
        return;
    }
    QDialog::reject();
}

void TfrmEditdata::closeEvent(QCloseEvent *event)
{
    // Must come before QDialog::closeEvent, which calls reject(): with an edit still pending,
    // reject() would only cancel it and leave the window open.
    CancelAll();
    for (TCustomerTab *tab : { static_cast<TCustomerTab *>(m_family.get()), static_cast<TCustomerTab *>(m_memo.get()),
             static_cast<TCustomerTab *>(m_cash.get()), static_cast<TCustomerTab *>(m_calls.get()),
             static_cast<TCustomerTab *>(m_pics.get()) }) {
        tab->Close();
    }
    QDialog::closeEvent(event);
}

void TfrmEditdata::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Values may have changed while the form was hidden, so the bound widgets, the masked number
    // and the header are all filled again on each show.
    m_binder->refresh();
    dbtJuminmask->setText(
        m_session->rules().JuminMask(m_session->rows().fieldText(QStringLiteral("JUMINNO"))));
    ShowCustomerHeader();
    ShowCallButtons();
    if (currentPage() == TEditPage::Data) {
        m_fields[QStringLiteral("NAME")]->setFocus();
    }
}

void TfrmEditdata::say(const QString &text)
{
    // Recorded before the empty test, so an empty text clears the last message without opening a
    // box.
    m_lastMessage = text;
    if (text.isEmpty()) {
        return;
    }
    if (showMessage) {
        showMessage(text);
    } else {
        QMessageBox::information(this, kCaption, text);
    }
}

QPushButton *TfrmEditdata::button(const QString &name) const
{
    // Uses find because operator[] would add an empty entry for an unknown name; the caller gets
    // null instead.
    auto it = m_buttons.find(name);
    return it == m_buttons.end() ? nullptr : it->second;
}

QWidget *TfrmEditdata::field(const QString &column) const
{
    // Null for a column without a widget; keyPressEvent relies on that when it tests NAMECODE.
    auto it = m_fields.find(column);
    return it == m_fields.end() ? nullptr : it->second;
}

QTableView *TfrmEditdata::pageGrid(TEditPage page) const
{
    // Null for a page that registered no grid.
    auto it = m_grids.find(page);
    return it == m_grids.end() ? nullptr : it->second;
}
