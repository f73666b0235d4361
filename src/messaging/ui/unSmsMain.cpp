/*
 * Builds the message window and runs its sends: a tab each for text, voice and fax, further tabs
 * for received texts, notices, settings and the log, and a customer list to pick recipients from.
 * Recipients are held per page in m_lists, and the views show a copy of them that refreshList
 * brings up to date. The button handlers load the stored settings into m_info before they act on
 * them or change them. A send collects its input from the widgets on the GUI thread, hands copies
 * to a worker thread and gets progress and result back as queued calls, while m_sending keeps a
 * second send from starting. The two functions at the end create the window as an embedded form,
 * as a window of its own or inside a modal dialog.
 */
#include "unSmsMain.h"

#include "dbCursorTableModel.h"
#include "unCodepage.h"
#include "unSmsAccount.h"
#include "unSmsConfig.h"
#include "unSmsDialogs.h"
#include "unSmsNotice.h"
#include "unSmsWeb.h"
#include "unSeekdata.h"
#include "unSubfunction.h"
#include "unWorkFormHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QFrame>
#include <QVBoxLayout>

#include <memory>

namespace {

// buildSmsPage makes one button per UTF-16 unit of this string, in this order. A symbol that needs
// a surrogate pair would come out as two useless buttons, so add only characters from the basic
// plane here.
const char16_t kSymbols[] = u"＆＊※→↑↓↔♥◑◐☜☞♪♬♡★☆♠◆◇〓◎▶▷◀◁▲▼●○◈⊙♂♀『』℡㏘∏♨■＼☎☏^㈜()";

const char16_t kNotSetUp[] = u"발송을 위한 환경설정이 되어 있지 않습니다.\n( * 어떤 발송 상품도 사용하지 않는것으로 되어 있습니다 "
                             u")\n환경설정을 먼져해 주세요";

// The parent owns the button, so callers need not keep the pointer. The object name is read as
// Latin-1 and should stay plain ASCII.
QPushButton *Button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel *Label(QWidget *parent, const char *name, const QString &text = {})
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A page that scrolls instead of making the whole window taller than a small screen.
QWidget *Scrolled(QWidget *page)
{
    auto *area = new QScrollArea;
    // The area takes over the page's name before the page gets its suffix, because callers keep
    // the returned area as the tab's widget. For "tsSms" the area is then called "tsSms" and the
    // inner page "tsSms_content", so a lookup by name finds one widget and not two.
    area->setObjectName(page->objectName());
    page->setObjectName(page->objectName() + QStringLiteral("_content"));
    // Lets the page grow with the tab. Without it the page would keep its own size and leave a
    // larger tab partly empty.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(page);
    return area;
}

// The limit counts UTF-16 units, not the bytes that the message counters work with, so the two
// numbers cannot be compared for Korean text.
QLineEdit *Edit(QWidget *parent, const char *name, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

// The web sender's progress, carried from the sending thread to the dialog.
class TQueuedProgress : public ISmsSendProgress
{
public:
    // The object is made on the worker's stack and called from the sending code. Its setters touch
    // no widget themselves: they copy their arguments into a small function and hand that to post,
    // which has it run on the GUI thread.
    explicit TQueuedProgress(TfrmSmsSending *dialog)
        : m_dialog(dialog)
    {
    }
    void setHeadline(const QString &text) override { post([text](TfrmSmsSending *d) { d->setHeadline(text); }); }
    void setState(const QString &text) override { post([text](TfrmSmsSending *d) { d->setState(text); }); }
    void setRecipient(const QString &text) override { post([text](TfrmSmsSending *d) { d->setRecipient(text); }); }
    void setGauge(int value, int maximum) override
    {
        post([value, maximum](TfrmSmsSending *d) { d->setGauge(value, maximum); });
    }
    void showPointShortage(int needed, const TPointInfo &reply) override
    {
        // A shortage is not posted to the progress dialog. It is kept here, and sendWeb copies it
        // out on the worker thread once the send has returned, so that the notice can open after
        // the progress window has closed.
        m_shortage = needed;
        m_reply = reply;
    }
    // -1 means that no shortage was reported, so a shortage of 0 points still counts as one. The
    // finished handler in sendWeb therefore tests for >= 0.
    int shortage() const { return m_shortage; }
    const TPointInfo &reply() const { return m_reply; }

private:
    template <class F>
    void post(F f)
    {
        // The posted function holds its own copies of the dialog pointer and of f, and not this:
        // the progress object goes away with the worker's stack while posted calls may still be
        // waiting in the event queue.
        QPointer<TfrmSmsSending> d = m_dialog;
        QMetaObject::invokeMethod(
            qApp,
            [d, f] {
                // The dialog deletes itself when closed, which can happen between posting and
                // running. The guarded pointer is then null and the update is dropped.
                if (d) {
                    f(d.data());
                }
            },
            Qt::QueuedConnection);
    }
    QPointer<TfrmSmsSending> m_dialog;
    int m_shortage = -1;
    TPointInfo m_reply;
};

} // namespace

TfrmSmsMain::TfrmSmsMain(TSmsWindowEnv env, bool embedded, QWidget *parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_embedded(embedded)
{
    setObjectName(QStringLiteral("frmSmsMain"));
    setWindowTitle(QStringLiteral("휴대폰 문자 메시지 보내기"));
    // The settings must be loaded before the pages are built, because buildConfigPage reads m_info
    // to decide which services can be chosen.
    LoadSmsSettings(m_info, m_env.settings);
    for (int i = 0; i < 3; ++i) {
        // The models have to exist before the pages are built, since RecipientBox attaches them to
        // its views. They belong to the window, not to the views.
        m_listModels[i] = new QStringListModel(this);
    }

    auto *outer = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    pnNames = buildMemberPanel();
    splitter->addWidget(pnNames);
    pcSms = new QTabWidget(splitter);
    pcSms->setObjectName(QStringLiteral("pcSms"));
    tsSms = buildSmsPage();
    tsVoice = buildVoicePage();
    tsFax = buildFaxPage();
    tsSmsread = new QWidget;
    tsSmsread->setObjectName(QStringLiteral("tsSmsread"));
    auto *readLayout = new QVBoxLayout(tsSmsread);
    readLayout->addWidget(new QLabel(QStringLiteral("휴대폰으로 받은 문자는 안드로이드 전화기가 연결되면 여기에 표시됩니다."), tsSmsread));
    tsCallback = new TfrmSmsNotice(m_env.settings);
    tsConfig = buildConfigPage();
    tsLog = new QWidget;
    tsLog->setObjectName(QStringLiteral("tsLog"));
    auto *logLayout = new QVBoxLayout(tsLog);
    mmLog = new QPlainTextEdit(tsLog);
    mmLog->setObjectName(QStringLiteral("mmLog"));
    mmLog->setReadOnly(true);
    auto *logClear = Button(tsLog, "sbLogClear", QStringLiteral("지우기"));
    logLayout->addWidget(mmLog, 1);
    logLayout->addWidget(logClear, 0, Qt::AlignRight);
    connect(logClear, &QPushButton::clicked, mmLog, &QPlainTextEdit::clear);
    pcSms->addTab(tsSms, QStringLiteral("문자 발송"));
    pcSms->addTab(tsVoice, QStringLiteral("(음성)설문조사"));
    pcSms->addTab(tsFax, QStringLiteral("FAX 주고/받기"));
    pcSms->addTab(tsSmsread, QStringLiteral("수신문자"));
    pcSms->addTab(tsCallback, QStringLiteral("자동알림 서비스"));
    pcSms->addTab(tsConfig, QStringLiteral("환경설정"));
    pcSms->addTab(tsLog, QStringLiteral("결과"));
    splitter->addWidget(pcSms);
    splitter->setStretchFactor(1, 1);
    outer->addWidget(splitter, 1);

    pnClose = new QWidget(this);
    pnClose->setObjectName(QStringLiteral("pnClose"));
    auto *closeRow = new QHBoxLayout(pnClose);
    auto *close = Button(pnClose, "bcmdClose", QStringLiteral("닫기"));
    labCo_info = Label(pnClose, "labCo_info");
    closeRow->addWidget(labCo_info);
    closeRow->addStretch();
    closeRow->addWidget(close);
    closeRow->addStretch();
    outer->addWidget(pnClose);
    // The button only asks to be closed; whoever created the window decides what that means.
    // RegisterSmsForms connects the signal to close(), OpenSmsWindow to accept() of the dialog
    // around it.
    connect(close, &QPushButton::clicked, this, [this] {
        if (!m_sending) {
            Q_EMIT closeRequested();
        }
    });

    // Leaving the notice or settings page stores the notices, as "적용" does.
    int lastPage = 0;
    // The lambda keeps its own copy of lastPage from call to call, which is why it is mutable. It
    // starts at 0 because the first tab is current when the tabs have been added, and connecting
    // after addTab keeps the adding itself from running this code.
    connect(pcSms, &QTabWidget::currentChanged, this, [this, lastPage](int index) mutable {
        if (pcSms->widget(lastPage) == tsCallback || pcSms->widget(lastPage) == tsConfig) {
            // The settings are loaded again before the notice fields are put in, so that the save
            // writes the present values of the other settings and not an older copy held by this
            // window.
            LoadSmsSettings(m_info, m_env.settings);
            tsCallback->SaveNoticeSettings(m_info);
            if (SaveSmsSettings(m_info, m_env.settings) && m_env.settingsSaved) {
                m_env.settingsSaved();
            }
        }
        lastPage = index;
        if (pcSms->widget(index) == tsFax) {
            // Entering the fax page starts with an empty form. The mobile and home number columns
            // are hidden because this page takes its numbers from FAX2.
            clearFaxForm();
            for (const QString &c : {QStringLiteral("HPHONE"), QStringLiteral("TEL1")}) {
                rdgSms->setColumnHidden(m_members->columnIndex(c), true);
            }
        } else if (m_members->isOpen()) {
            // The columns can be looked up only once a query has been run, and a window that is
            // not embedded loads no customer list when it opens. Hence the isOpen test on this
            // branch.
            for (const QString &c : {QStringLiteral("HPHONE"), QStringLiteral("TEL1")}) {
                rdgSms->setColumnHidden(m_members->columnIndex(c), false);
            }
        }
    });
    connect(tsCallback, &TfrmSmsNotice::applyRequested, this, [this] {
        // Same order as on leaving the page: load, put in the notice fields, save. The difference
        // is the confirmation, which appears only after a successful save.
        LoadSmsSettings(m_info, m_env.settings);
        tsCallback->SaveNoticeSettings(m_info);
        if (SaveSmsSettings(m_info, m_env.settings)) {
            if (m_env.settingsSaved) {
                m_env.settingsSaved();
            }
            QMessageBox::information(this, QStringLiteral("자동알림 서비스"), QStringLiteral("적용 되었습니다."));
        }
    });

    // This and the next two members are stored functions, and their callers test them for being
    // set before the call. Replacing one changes how pages or the search dialog open without
    // touching the callers.
    startKtViewer = [this](const TKtPageLaunch &launch) {
        const QString viewer = CompanionProgramPath(QStringLiteral("Webpane.exe"));
        // If the viewer is absent, not executable or does not start, the page goes to the browser.
        // The address is taken from the first launch argument after its first four characters, so
        // KtPageLaunch has to keep a prefix of that length there. With no arguments value(0) gives
        // an empty string and not an assertion.
        if (viewer.isEmpty() || !QFileInfo(viewer).isExecutable() || !StartKtViewer(viewer, launch, qApp)) {
            // Without the page viewer the page opens in the browser, without the login.
            OpenWebPage(launch.arguments.value(0).mid(4));
        }
    };
    openBrowser = [this](const QString &address) {
        // The browser set in the environment is tried first, and the desktop's own takes over when
        // that call returns false.
        if (!OpenWebMail(m_env.browser, address)) {
            OpenWebPage(address);
        }
    };
    detailedSearch = [this](SqlCondition &condition) {
        TSeekEnv seek;
        seek.ctx = m_env.db;
        seek.options = {m_env.seekUpperAlphabet, m_env.telAutoform};
        if (m_env.titles) {
            seek.titles = *m_env.titles;
        }
        seek.fontName = m_env.fontName;
        TfrmSeekdata dialog(seek, this);
        // Both tests must pass before condition is written. On a false return it is unchanged, and
        // sbSeekClick leaves the customer list as it was.
        if (dialog.exec() != QDialog::Accepted || !dialog.SeekOk) {
            return false;
        }
        condition = dialog.SeekWhere;
        return true;
    };
    // These calls need the finished pages. LoadCallbackNumbers comes after the notice settings
    // because it empties and refills the number box on the notice page and then puts the stored
    // number back into it.
    tsCallback->LoadNoticeSettings(m_info);
    LoadCallbackNumbers();
    ApplyGatewayLayout();
    clearPicture();
    updateCounter();
    // Embedded, the window shows the customer list and leaves closing to its host. On its own it
    // shows the close row and hides the list, and so it also skips the query that would fill it.
    pnNames->setVisible(m_embedded);
    pnClose->setVisible(!m_embedded);
    if (m_embedded) {
        LoadMemberList({});
    }
}

TfrmSmsMain::~TfrmSmsMain() = default;

int TfrmSmsMain::activePage() const
{
    QWidget *w = pcSms->currentWidget();
    // Tabs other than voice and fax count as the text page. With the settings tab open, a double
    // click in the customer list therefore adds to the text recipients.
    return w == tsVoice ? kPageVoice : w == tsFax ? kPageFax : kPageSms;
}

void TfrmSmsMain::ShowPage(int page)
{
    // Besides the three sending pages, 3 selects the settings tab. Any other number ends on the
    // text page.
    pcSms->setCurrentWidget(page == kPageVoice ? tsVoice : page == kPageFax ? tsFax : page == 3 ? tsConfig : tsSms);
}

void TfrmSmsMain::setText(const QString &text) { mmData->setPlainText(text); }

// ---- pages -----------------------------------------------------------------------

QWidget *TfrmSmsMain::buildReservation(int page)
{
    // Radio buttons exclude each other among those with the same parent. The box of its own keeps
    // this page's pair apart from other radio buttons on the page.
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *now = new QRadioButton(QStringLiteral("즉시"), box);
    m_reserve[page] = new QRadioButton(QStringLiteral("예약"), box);
    now->setChecked(true);
    row->addWidget(now);
    row->addWidget(m_reserve[page]);
    const TSmsReservation preset = PresetReserveTime(m_env.settings.now());
    QStringList years;
    for (int i = 0; i < 5; ++i) {
        // The year is kept with two digits and wraps at the century: a preset of 98 gives 98, 99,
        // 00, 01 and 02.
        years << QString::asprintf("%02d", (preset.year2 + i) % 100);
    }
    QStringList months, hours, minutes;
    for (int i = 1; i <= 12; ++i) {
        months << QString::asprintf("%02d", i);
    }
    for (int i = 0; i < 24; ++i) {
        hours << QString::asprintf("%02d", i);
    }
    for (int i = 0; i < 60; i += 5) {
        minutes << QString::asprintf("%02d", i);
    }
    // The order year, month, day, hour, minute is also the index order of m_resCombo, on which
    // reservation() relies. The day list is null because its length depends on year and month;
    // fillDays supplies it.
    const QStringList *items[5] = {&years, &months, nullptr, &hours, &minutes};
    const char16_t *units[5] = {u"년", u"월", u"일", u"시", u"분"};
    for (int i = 0; i < 5; ++i) {
        auto *c = new QComboBox(box);
        m_resCombo[page][i] = c;
        if (items[i]) {
            c->addItems(*items[i]);
        }
        row->addWidget(c);
        row->addWidget(new QLabel(QString::fromUtf16(units[i]), box));
    }
    // Rebuilds the day list for the chosen year and month and keeps the chosen day where the month
    // has it. If 31 is chosen and the month becomes April, the clamp has to lower the day to 30;
    // the list then gets 30 entries and index 29 is selected.
    auto fillDays = [this, page] {
        QComboBox *day = m_resCombo[page][2];
        const int keep = day->currentText().toInt();
        // The day box is empty on the first run and toInt() gives 0, so the day is raised to 1 to
        // keep the later index from becoming -1.
        TSmsReservation r{m_resCombo[page][0]->currentText().toInt(), m_resCombo[page][1]->currentText().toInt(),
                          std::max(1, keep), 0, 0};
        ClampReservationDay(r);
        const QSignalBlocker block(day);
        day->clear();
        for (int d = 1; d <= ReservationDays(r.year2, r.month); ++d) {
            day->addItem(QString::asprintf("%02d", d));
        }
        day->setCurrentIndex(r.day - 1);
    };
    connect(m_resCombo[page][0], &QComboBox::currentIndexChanged, this, fillDays);
    connect(m_resCombo[page][1], &QComboBox::currentIndexChanged, this, fillDays);
    // The preset year is already selected, as it is the first entry. Setting the month runs
    // fillDays through the signal, but for January the index stays 0 and no signal comes, so
    // fillDays is also called directly. The day can be chosen only after that, once its list is
    // there.
    m_resCombo[page][1]->setCurrentIndex(preset.month - 1);
    fillDays();
    m_resCombo[page][2]->setCurrentIndex(preset.day - 1);
    m_resCombo[page][3]->setCurrentIndex(preset.hour);
    row->addStretch();
    return box;
}

TSmsReservation TfrmSmsMain::reservation(int page) const
{
    // The values come from the visible texts, so the year has two digits and "07" becomes 7. The
    // result is meaningful only while reserved(page) is true, since the boxes hold a preset from
    // the start.
    return {m_resCombo[page][0]->currentText().toInt(), m_resCombo[page][1]->currentText().toInt(),
            m_resCombo[page][2]->currentText().toInt(), m_resCombo[page][3]->currentText().toInt(),
            m_resCombo[page][4]->currentText().toInt()};
}

bool TfrmSmsMain::reserved(int page) const { return m_reserve[page]->isChecked(); }

namespace {
// The recipient list of a page: the list, its count, the typed number and its buttons.
QWidget *RecipientBox(QWidget *parent, QListView *&view, QStringListModel *model, QLabel *&count, QLineEdit *&typed,
                      const char *countName, const char *editName, int maxLength, QPushButton *&add, QPushButton *&del,
                      QPushButton *&clear)
{
    // The widgets go back through the reference parameters because the pages keep them in
    // different members. The callers' pointers hold nothing usable until this has run, so
    // connectList has to come later.
    auto *box = new QGroupBox(QStringLiteral("받는 사람"), parent);
    auto *l = new QVBoxLayout(box);
    auto *top = new QHBoxLayout;
    typed = Edit(box, editName, maxLength);
    add = new QPushButton(QStringLiteral("추가"), box);
    top->addWidget(typed, 1);
    top->addWidget(add);
    l->addLayout(top);
    view = new QListView(box);
    view->setModel(model);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing in the view would change the string model but not m_lists, and the next refreshList
    // would overwrite the edit.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row and use its height for the rest, which keeps long recipient
    // lists quick to show.
    view->setUniformItemSizes(true);
    l->addWidget(view, 1);
    auto *bottom = new QHBoxLayout;
    count = Label(box, countName, QStringLiteral("0"));
    del = new QPushButton(QStringLiteral("Del"), box);
    clear = new QPushButton(QStringLiteral("Clear"), box);
    bottom->addWidget(count);
    bottom->addStretch();
    bottom->addWidget(del);
    bottom->addWidget(clear);
    l->addLayout(bottom);
    return box;
}
} // namespace

// Wires the four controls of one page. The page number is captured by value, so the handlers
// change the list of their own page whichever tab is current.
void TfrmSmsMain::connectList(int page, QPushButton *add, QPushButton *del, QPushButton *clear, QLineEdit *typed)
{
    connect(add, &QPushButton::clicked, this, [this, page] { addTyped(page); });
    connect(typed, &QLineEdit::returnPressed, this, [this, page] { addTyped(page); });
    connect(del, &QPushButton::clicked, this, [this, page] {
        QModelIndexList rows = m_listViews[page]->selectionModel()->selectedRows();
        // Rows are removed from the bottom up. With rows 1 and 3 selected, taking out 1 first
        // would move the old row 3 to 2 and the wrong entry would go. The indexes stay valid
        // through the loop because the view's model changes only in refreshList.
        std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() > b.row(); });
        for (const QModelIndex &r : rows) {
            m_lists[page].removeAt(r.row());
        }
        refreshList(page);
    });
    connect(clear, &QPushButton::clicked, this, [this, page] {
        m_lists[page].clear();
        refreshList(page);
    });
}

QWidget *TfrmSmsMain::buildSmsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsSms"));
    auto *layout = new QHBoxLayout(page);
    QPushButton *add, *del, *clear;
    layout->addWidget(RecipientBox(page, m_listViews[kPageSms], m_listModels[kPageSms], labTel, edTel, "labTel",
                                   "edTel", 14, add, del, clear),
                      2);
    add->setObjectName(QStringLiteral("sbSmsadd"));

    auto *compose = new QVBoxLayout;
    edTitle = Edit(page, "edTitle", 50);
    edTitle->setPlaceholderText(QStringLiteral("제목"));
    compose->addWidget(edTitle);
    mmData = new QPlainTextEdit(page);
    mmData->setObjectName(QStringLiteral("mmData"));
    compose->addWidget(mmData, 1);
    auto *counterRow = new QHBoxLayout;
    labDatacount = Label(page, "labDatacount", QStringLiteral("0/2000"));
    labDatacount->setMinimumWidth(90);
    labName = Button(page, "labName", QStringLiteral("{받는분}"));
    auto *labClear = Button(page, "labClear", QStringLiteral("지우기"));
    lab080 = Button(page, "lab080", QStringLiteral("(광고)"));
    counterRow->addWidget(labDatacount);
    counterRow->addStretch();
    counterRow->addWidget(labName);
    counterRow->addWidget(lab080);
    counterRow->addWidget(labClear);
    compose->addLayout(counterRow);

    auto *symbols = new QGridLayout;
    const QString all = QString::fromUtf16(kSymbols);
    for (int i = 0; i < all.size(); ++i) {
        auto *b = new QPushButton(all.at(i), page);
        // The button takes no focus, so the cursor stays in the message and the symbol goes in
        // where the user was writing. There are twelve to a row: symbol 13 lands in row 1, column
        // 1.
        b->setFixedSize(26, 24);
        b->setFocusPolicy(Qt::NoFocus);
        symbols->addWidget(b, i / 12, i % 12);
        connect(b, &QPushButton::clicked, this, [this, s = all.at(i)] { mmData->insertPlainText(s); });
    }
    compose->addLayout(symbols);

    auto *picture = new QHBoxLayout;
    // The tool tip of this label is where the attached picture's path is kept. showPicture sets
    // it, clearPicture empties it, and kindIsLong and the send methods read it. An empty tool tip
    // means no picture, whatever the label displays.
    labJpg = Label(page, "labJpg");
    labJpg->setFixedSize(120, 90);
    labJpg->setAlignment(Qt::AlignCenter);
    labJpg->setStyleSheet(QStringLiteral("background: white; border: 1px solid #bbb;"));
    auto *getImage = Button(page, "sbGetimage", QStringLiteral("사진"));
    auto *clearImage = Button(page, "sbJpg_clear", QStringLiteral("사진 삭제"));
    auto *webImage = Button(page, "sbShow_web", QStringLiteral("웹이미지"));
    connect(webImage, &QPushButton::clicked, this, [this] { OpenKtService(m_info.URL_MMS_WEBIMAGE, false); });
    picture->addWidget(labJpg);
    auto *picButtons = new QVBoxLayout;
    picButtons->addWidget(getImage);
    picButtons->addWidget(clearImage);
    picButtons->addWidget(webImage);
    picButtons->addStretch();
    picture->addLayout(picButtons);
    picture->addStretch();
    compose->addLayout(picture);

    auto *sendRow = new QHBoxLayout;
    sendRow->addWidget(new QLabel(QStringLiteral("보내는번호"), page));
    cbSendtel = new QComboBox(page);
    cbSendtel->setObjectName(QStringLiteral("cbSendtel"));
    // Editable, so that a number outside the settings can be typed. The sends read currentText,
    // not the selected index.
    cbSendtel->setEditable(true);
    sendRow->addWidget(cbSendtel, 1);
    compose->addLayout(sendRow);
    compose->addWidget(buildReservation(kPageSms));
    auto *buttons = new QHBoxLayout;
    sbSeekcharge = Button(page, "sbSeekcharge", QStringLiteral("잔액조회"));
    sbCharge = Button(page, "sbCharge", QStringLiteral("충전하기"));
    auto *result = Button(page, "sbResult", QStringLiteral("전송 결과 조회"));
    sbSend = Button(page, "sbSend", QStringLiteral("전송"));
    sbSend->setDefault(true);
    buttons->addWidget(sbSeekcharge);
    buttons->addWidget(sbCharge);
    buttons->addWidget(result);
    buttons->addStretch();
    buttons->addWidget(sbSend);
    compose->addLayout(buttons);
    layout->addLayout(compose, 3);

    connectList(kPageSms, add, del, clear, edTel);
    connect(mmData, &QPlainTextEdit::textChanged, this, &TfrmSmsMain::updateCounter);
    connect(labName, &QPushButton::clicked, this, [this] {
        // The caption of the button is Korean, but the token put into the text is "{name}", and
        // the same token is searched for here to keep the button from adding a second one.
        if (mmData->toPlainText().contains(QLatin1String("{name}"))) {
            QMessageBox::information(this, windowTitle(), QStringLiteral("이름 자동입력 부분은 1회만 사용이 가능합니다"));
            return;
        }
        mmData->insertPlainText(QStringLiteral("{name}"));
    });
    connect(labClear, &QPushButton::clicked, this, [this] {
        mmData->clear();
        edTitle->clear();
    });
    connect(lab080, &QPushButton::clicked, this, [this] {
        // Only the answer 1 changes the text. setPlainText replaces the whole message, so the
        // cursor position and the undo history are lost.
        if (ShowCommercialGuide(m_env.helpSite, this) == 1) {
            mmData->setPlainText(WithAdvertisingMarker(mmData->toPlainText(), m_env.optOutNumber));
        }
    });
    connect(getImage, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("이미지 선택( *.jpg,   *.gif )"),
                                                          m_env.settings.programPath(QStringLiteral("MmsSample")),
                                                          QStringLiteral("JPEG Image File (*.jpg);;Gif Image File (*.gif)"));
        if (!file.isEmpty()) {
            showPicture(file);
        }
    });
    connect(clearImage, &QPushButton::clicked, this, &TfrmSmsMain::clearPicture);
    connect(sbSend, &QPushButton::clicked, this, &TfrmSmsMain::sbSendClick);
    connect(sbSeekcharge, &QPushButton::clicked, this, &TfrmSmsMain::sbGetJangumClick);
    connect(sbCharge, &QPushButton::clicked, this, &TfrmSmsMain::sbSmsChargeClick);
    connect(result, &QPushButton::clicked, this, &TfrmSmsMain::sbResultClick);
    return Scrolled(page);
}

QWidget *TfrmSmsMain::buildVoicePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsVoice"));
    auto *layout = new QHBoxLayout(page);
    QPushButton *add, *del, *clear;
    layout->addWidget(RecipientBox(page, m_listViews[kPageVoice], m_listModels[kPageVoice], labTel1, edTel1, "labTel1",
                                   "edTel1", 14, add, del, clear),
                      2);
    auto *compose = new QVBoxLayout;
    edTitle1 = Edit(page, "edTitle1", 50);
    edTitle1->setPlaceholderText(QStringLiteral("제목"));
    mmData1 = new QPlainTextEdit(page);
    mmData1->setObjectName(QStringLiteral("mmData1"));
    labDatacount1 = Label(page, "labDatacount1", QStringLiteral("0/2000"));
    compose->addWidget(edTitle1);
    compose->addWidget(mmData1, 1);
    compose->addWidget(labDatacount1);
    auto *wave = new QHBoxLayout;
    // The text of this label is the path of the chosen voice file, and StartKtSend reads it back.
    // An empty label makes the message kind 3, a path makes it kind 4.
    labWav = Label(page, "labWav");
    labWav->setFrameShape(QFrame::StyledPanel);
    sbOpen = Button(page, "sbOpen", QStringLiteral("음성파일"));
    sbRecord = Button(page, "sbRecord", QStringLiteral("녹음"));
    sbPlay = Button(page, "sbPlay", QStringLiteral("▶"));
    sbWavdelete = Button(page, "sbWavdelete", QStringLiteral("삭제"));
    wave->addWidget(labWav, 1);
    for (QPushButton *b : {sbOpen, sbRecord, sbPlay, sbWavdelete}) {
        wave->addWidget(b);
    }
    compose->addLayout(wave);
    auto *survey = new QHBoxLayout;
    cbSurvey = new QCheckBox(QStringLiteral("답변받기"), page);
    cbSurvey->setObjectName(QStringLiteral("cbSurvey"));
    cbSurveynum = new QComboBox(page);
    cbSurveynum->setObjectName(QStringLiteral("cbSurveynum"));
    for (int i = 1; i <= 10; ++i) {
        cbSurveynum->addItem(QString::number(i));
    }
    survey->addWidget(cbSurvey);
    survey->addWidget(cbSurveynum);
    survey->addWidget(new QLabel(QStringLiteral("개의 답변 번호"), page));
    survey->addStretch();
    compose->addLayout(survey);
    auto *sendRow = new QHBoxLayout;
    sendRow->addWidget(new QLabel(QStringLiteral("보내는번호"), page));
    cbSendtel1 = new QComboBox(page);
    cbSendtel1->setObjectName(QStringLiteral("cbSendtel1"));
    cbSendtel1->setEditable(true);
    sendRow->addWidget(cbSendtel1, 1);
    compose->addLayout(sendRow);
    compose->addWidget(buildReservation(kPageVoice));
    sbSend1 = Button(page, "sbSend1", QStringLiteral("전송"));
    auto *voiceButtons = new QHBoxLayout;
    auto *voiceResult = Button(page, "sbResult1", QStringLiteral("전송 결과 조회"));
    voiceButtons->addWidget(voiceResult);
    voiceButtons->addStretch();
    voiceButtons->addWidget(sbSend1);
    compose->addLayout(voiceButtons);
    connect(voiceResult, &QPushButton::clicked, this, &TfrmSmsMain::sbResultClick);
    layout->addLayout(compose, 3);
    connectList(kPageVoice, add, del, clear, edTel1);
    connect(mmData1, &QPlainTextEdit::textChanged, this, [this] {
        // The counter informs but does not stop the typing: 2000 bytes are still shown in blue,
        // 2001 in red.
        const int bytes = SmsTextBytes(mmData1->toPlainText());
        labDatacount1->setText(QStringLiteral("%1/2000").arg(bytes));
        labDatacount1->setStyleSheet(bytes <= 2000 ? QStringLiteral("color: blue") : QStringLiteral("color: red"));
    });
    connect(sbSend1, &QPushButton::clicked, this, &TfrmSmsMain::sbSendClick);
    connect(sbOpen, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), m_env.settings.programPath(QStringLiteral("Data_Voice")),
                                                          QStringLiteral("웨이브 파일 (*.wav)"));
        if (!file.isEmpty()) {
            labWav->setText(file);
            // The typed text is greyed while a voice file is chosen, but it is kept. Removing the
            // file brings back its normal colour.
            mmData1->setStyleSheet(QStringLiteral("color: silver"));
        }
    });
    connect(sbRecord, &QPushButton::clicked, this, [] { RunProgram(QStringLiteral("Voxtaker.exe"), {}, false); });
    connect(sbWavdelete, &QPushButton::clicked, this, [this] {
        // Only the choice is dropped; the file stays on the disk.
        labWav->clear();
        mmData1->setStyleSheet(QString());
        ShowPlaying(false);
    });
    connect(sbPlay, &QPushButton::clicked, this, [this] {
        // The caption doubles as the state: anything but the arrow means that a file is playing,
        // and the click stops it. The caption goes back through the player's state signal, not
        // here.
        if (sbPlay->text() != QStringLiteral("▶")) {
            if (m_player) {
                m_player->stop();
            }
            return;
        }
        // Also covers the empty label, since an empty path is no file.
        if (!QFileInfo(labWav->text()).isFile()) {
            return;
        }
        // The sound output is opened only when a voice file is played.
        if (!m_player) {
            m_audio = new QAudioOutput(this);
            m_player = new QMediaPlayer(this);
            m_player->setAudioOutput(m_audio);
            // Connected once, when the player is made. The signal also comes when a file plays to
            // its end, so the buttons are set back without a click.
            connect(m_player, &QMediaPlayer::playbackStateChanged, this,
                    [this](QMediaPlayer::PlaybackState state) { ShowPlaying(state == QMediaPlayer::PlayingState); });
        }
        // The source is set on every start, because another file may have been chosen since the
        // last one.
        m_player->stop();
        m_player->setSource(QUrl::fromLocalFile(labWav->text()));
        m_player->play();
    });
    return Scrolled(page);
}

void TfrmSmsMain::ShowPlaying(bool playing)
{
    sbPlay->setText(playing ? QStringLiteral("■") : QStringLiteral("▶"));
    // While a file plays, the buttons that could record, replace or remove it are locked, so the
    // path shown stays that of the file being played.
    for (QPushButton *b : {sbRecord, sbOpen, sbWavdelete}) {
        b->setEnabled(!playing);
    }
}

QWidget *TfrmSmsMain::buildFaxPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsFax"));
    auto *layout = new QHBoxLayout(page);
    QPushButton *add, *del, *clear;
    auto *left = new QVBoxLayout;
    left->addWidget(RecipientBox(page, m_listViews[kPageFax], m_listModels[kPageFax], labTel2, edTel2, "labTel2", "edTel2",
                                 20, add, del, clear),
                    1);
    add->setObjectName(QStringLiteral("sbSmsadd2"));
    auto *keypad = new QGridLayout;
    const QString keys = QStringLiteral("123456789-0");
    for (int i = 0; i < keys.size(); ++i) {
        auto *b = new QPushButton(keys.at(i), page);
        b->setFixedSize(34, 26);
        keypad->addWidget(b, i / 3, i % 3);
        connect(b, &QPushButton::clicked, this, [this, k = keys.at(i)] {
            // The key goes to the end of the number wherever the cursor stands, and is ignored
            // once the field has reached its maximum length.
            if (edTel2->text().size() < edTel2->maxLength()) {
                edTel2->setText(edTel2->text() + k);
            }
        });
    }
    left->addLayout(keypad);
    layout->addLayout(left, 2);
    auto *compose = new QVBoxLayout;
    auto *cover = new QGroupBox(QStringLiteral("FAX 커버"), page);
    auto *cf = new QGridLayout(cover);
    cbCover = new QCheckBox(QStringLiteral("보낼때 문서의 팩스커버를 함께 보냄"), cover);
    cbCover->setObjectName(QStringLiteral("cbCover"));
    cf->addWidget(cbCover, 4, 0, 1, 2);
    // The order matters outside this loop: index 0 is the sender's name, 1 the contact number and
    // 2 the title. The cover check box and StartKtSend use the fields by these numbers.
    const char *names[3] = {"edSendName", "edSendTel", "edSendTitle"};
    const char16_t *captions[3] = {u"보내는 사람", u"연락처", u"제목"};
    for (int i = 0; i < 3; ++i) {
        m_faxCover[i] = Edit(cover, names[i], 60);
        cf->addWidget(new QLabel(QString::fromUtf16(captions[i]), cover), i, 0);
        cf->addWidget(m_faxCover[i], i, 1);
    }
    m_faxMemo = new QPlainTextEdit(cover);
    m_faxMemo->setObjectName(QStringLiteral("edSendMemo"));
    cf->addWidget(new QLabel(QStringLiteral("내용"), cover), 3, 0);
    cf->addWidget(m_faxMemo, 3, 1);
    compose->addWidget(cover, 1);
    auto *docs = new QGroupBox(QStringLiteral("보낼 문서"), page);
    auto *dl = new QGridLayout(docs);
    for (int i = 0; i < 4; ++i) {
        // The names run from edSendDoc1 to edSendDoc4. The temporary byte array lives until the
        // call ends, and Edit copies the name before that.
        edSendDoc[i] = Edit(docs, QStringLiteral("edSendDoc%1").arg(i + 1).toLatin1().constData(), 100);
        auto *pick = new QPushButton(QStringLiteral("찾기"), docs);
        auto *clearDoc = new QPushButton(QStringLiteral("지우기"), docs);
        dl->addWidget(edSendDoc[i], i, 0);
        dl->addWidget(pick, i, 1);
        dl->addWidget(clearDoc, i, 2);
        connect(pick, &QPushButton::clicked, this, [this, i] {
            const QString file = QFileDialog::getOpenFileName(
                this, QStringLiteral("보낼 문서"), QString(),
                QStringLiteral("지원가능한 모든 자료 (*.hwp *.xls *.doc *.ppt *.pdf *.txt *.jpg *.gif *.bmp *.gul);;한글 (*.hwp);;"
                               "MS-Excel (*.xls);;MS-Word (*.doc);;MS-Powerpoint (*.ppt);;Adobe-Pdf (*.pdf);;Text (*.txt);;"
                               "Jpg  이미지 (*.jpg);;Gif   이미지 (*.gif);;Bmp 이미지 (*.bmp)"));
            if (!file.isEmpty()) {
                edSendDoc[i]->setText(file);
            }
        });
        connect(clearDoc, &QPushButton::clicked, edSendDoc[i], &QLineEdit::clear);
    }
    for (QLineEdit *e : {m_faxCover[0], m_faxCover[1], m_faxCover[2], edSendDoc[0], edSendDoc[1], edSendDoc[2], edSendDoc[3]}) {
        // Return moves on to the next field. focusNextChild is a protected member of the window,
        // so the call goes through this and not by a direct connection.
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    }
    // clicked is used and not toggled, so clearFaxForm can untick the box without running this.
    // Ticking fills the cover with the stored values; unticking empties it and discards what was
    // typed there.
    connect(cbCover, &QCheckBox::clicked, this, [this](bool on) {
        LoadSmsSettings(m_info, m_env.settings);
        m_faxCover[0]->setText(on ? m_info.FAX_NAME : QString());
        m_faxCover[1]->setText(on ? m_info.FAX_TEL : QString());
        m_faxCover[2]->setText(on ? m_info.FAX_TITLE : QString());
        m_faxMemo->setPlainText(on ? m_info.FAX_MEMO : QString());
    });
    compose->addWidget(docs);
    auto *sendRow = new QHBoxLayout;
    sendRow->addWidget(new QLabel(QStringLiteral("보내는 FAX"), page));
    cbSendtel2 = new QComboBox(page);
    cbSendtel2->setObjectName(QStringLiteral("cbSendtel2"));
    cbSendtel2->setEditable(true);
    sendRow->addWidget(cbSendtel2, 1);
    compose->addLayout(sendRow);
    compose->addWidget(buildReservation(kPageFax));
    sbSendfax = Button(page, "sbSendfax", QStringLiteral("전송"));
    auto *faxButtons = new QHBoxLayout;
    auto *faxResult = Button(page, "sbResult2", QStringLiteral("전송 결과 조회"));
    auto *received = Button(page, "sbGetfaxinfo", QStringLiteral("받은 팩스 확인"));
    faxButtons->addWidget(faxResult);
    faxButtons->addWidget(received);
    faxButtons->addStretch();
    faxButtons->addWidget(sbSendfax);
    compose->addLayout(faxButtons);
    connect(faxResult, &QPushButton::clicked, this, &TfrmSmsMain::sbResultClick);
    connect(received, &QPushButton::clicked, this, [this] { OpenKtService(m_info.URL_XROSHOT_RECEIVE_FAX, true); });
    layout->addLayout(compose, 3);
    connectList(kPageFax, add, del, clear, edTel2);
    connect(sbSendfax, &QPushButton::clicked, this, &TfrmSmsMain::sbSendClick);
    return Scrolled(page);
}

QWidget *TfrmSmsMain::buildConfigPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsConfig"));
    auto *layout = new QVBoxLayout(page);
    auto *choice = new QGroupBox(QStringLiteral("문자 발송서비스 선택"), page);
    choice->setObjectName(QStringLiteral("rgSmscorporation"));
    auto *cl = new QVBoxLayout(choice);
    // The position of an entry is the value stored in SMS_CORPORATION_MODE: 0, 1 or 2. Moving an
    // entry would change the meaning of settings already saved.
    const char16_t *items[3] = {u"다발송 문자 서비스 이용", u"슈어엠의 문자 서비스 이용", u"KT-스마트 메시지 문자 및 FAX 서비스 이용"};
    for (int i = 0; i < 3; ++i) {
        rbSmscorporation[i] = new QRadioButton(QString::fromUtf16(items[i]), choice);
        cl->addWidget(rbSmscorporation[i]);
    }
    cbSmscorporation_fax = new QCheckBox(QStringLiteral("FAX : KT 스마트 메시지 서비스 이용"), choice);
    cbSmscorporation_fax->setObjectName(QStringLiteral("cbSmscorporation_fax"));
    cl->addWidget(cbSmscorporation_fax);
    auto *libraryNote = Label(choice, "labLibraryNote");
    libraryNote->setWordWrap(true);
    cl->addWidget(libraryNote);
    layout->addWidget(choice);
    layout->addWidget(new QLabel(QStringLiteral("본 프로그램 에서는 3개 회사의 문자발송 서비스를 연동하고 있습니다."), page));

    auto *panels = new QHBoxLayout;
    // This group holds the panels of two services. ApplyGatewayLayout decides which of them shows
    // and gives the group its title, so it gets none here.
    pnDabalsong = new QGroupBox(page);
    pnDabalsong->setObjectName(QStringLiteral("pnDabalsong"));
    auto *dl = new QVBoxLayout(pnDabalsong);
    pnConfig_dabalsong = new QWidget(pnDabalsong);
    auto *wl = new QVBoxLayout(pnConfig_dabalsong);
    auto *regist = Button(pnConfig_dabalsong, "sbRegist_dabalsong", QStringLiteral("1) 문자 발송을 위한 회원가입"));
    auto *config = Button(pnConfig_dabalsong, "sbConfig_dabalsong", QStringLiteral("2) 가입자 정보 저장하기"));
    auto *callback = Button(pnConfig_dabalsong, "sbRegistCallbacknum_dabalsong", QStringLiteral("3) 발신번호 등록"));
    auto *charge = Button(pnConfig_dabalsong, "sbPointcharge_dabalsong", QStringLiteral("4) 요금 충전"));
    auto *points = Button(pnConfig_dabalsong, "sbPointinfo_dabalsong", QStringLiteral("5) 남은 잔액 확인"));
    auto *findId = Button(pnConfig_dabalsong, "sbFindidpwd_dabalsong", QStringLiteral("아이디 비밀번호 찾기"));
    for (QPushButton *b : {regist, config, callback, charge, points, findId}) {
        wl->addWidget(b);
    }
    dl->addWidget(pnConfig_dabalsong);
    pnConfig_surem = new QWidget(pnDabalsong);
    auto *sl = new QVBoxLayout(pnConfig_surem);
    auto *suremMember = Button(pnConfig_surem, "sbSmsMember", QStringLiteral("1) 문자 발송을 위한 회원가입"));
    auto *suremConfig = Button(pnConfig_surem, "sbSmsInfo", QStringLiteral("2) 가입자 정보 저장하기"));
    auto *suremCharge = Button(pnConfig_surem, "sbSmsCharge", QStringLiteral("3) 요금 충전 및 발신번호 등록"));
    auto *suremBalance = Button(pnConfig_surem, "sbGetJangum", QStringLiteral("현재 남은 잔액 확인"));
    auto *suremResult = Button(pnConfig_surem, "sbSmsResult", QStringLiteral("전송 결과 조회"));
    auto *suremCancel = Button(pnConfig_surem, "sbSms_cancel", QStringLiteral("예약전송 취소 (로그인 후)"));
    auto *suremPassword = Button(pnConfig_surem, "sbPassword_surem", QStringLiteral("아이디 비밀번호 찾기"));
    for (QPushButton *b : {suremMember, suremConfig, suremCharge, suremBalance, suremResult, suremCancel, suremPassword}) {
        sl->addWidget(b);
    }
    // When the module is absent, the panel says so with the same text that a call returning
    // kSmsNoLibrary would produce.
    if (!m_env.libraries.surem) {
        sl->addWidget(new QLabel(SuremResultText(kSmsNoLibrary), pnConfig_surem));
    }
    dl->addWidget(pnConfig_surem);
    panels->addWidget(pnDabalsong, 1);
    pnXroshot = new QGroupBox(QStringLiteral("▒ KT-스마트메시지 이용자 환경설정 ▒"), page);
    pnXroshot->setObjectName(QStringLiteral("pnXroshot"));
    auto *xl = new QVBoxLayout(pnXroshot);
    auto *ktRegist = Button(pnXroshot, "sbXroshot_regist", QStringLiteral("1)  KT-스마트메시지  회원가입"));
    auto *ktConfig = Button(pnXroshot, "sbConfig", QStringLiteral("2) 가입자 정보 저장하기"));
    auto *ktCallback = Button(pnXroshot, "cmdCallbacknum_xroshot", QStringLiteral("3)  발신번호 등록 하기"));
    auto *ktUser = Button(pnXroshot, "sbUserinfo", QStringLiteral("가입자 정보 확인 및 수정"));
    auto *ktSendinfo = Button(pnXroshot, "sbSendinfo", QStringLiteral("전송 결과 조회"));
    auto *ktMoney = Button(pnXroshot, "sbMoneyinfo", QStringLiteral("사용 요금 조회"));
    auto *ktPay = Button(pnXroshot, "sbPayinfo", QStringLiteral("이용 요금 정보"));
    auto *ktPassword = Button(pnXroshot, "sbPassword", QStringLiteral("아이디 비밀번호 찾기"));
    auto *ktFax = Button(pnXroshot, "sbFax", QStringLiteral("받은 팩스 확인"));
    auto *ktDoc = Button(pnXroshot, "sbDoc", QStringLiteral("기업 회원 가입 안내"));
    for (QPushButton *b : {ktRegist, ktConfig, ktCallback, ktUser, ktSendinfo, ktMoney, ktPay, ktPassword, ktFax, ktDoc}) {
        xl->addWidget(b);
    }
    if (!m_env.libraries.kt) {
        xl->addWidget(new QLabel(SuremResultText(kSmsNoLibrary), pnXroshot));
    }
    panels->addWidget(pnXroshot, 1);
    layout->addLayout(panels);
    layout->addStretch();
    auto *compare = Button(page, "sbProductcomp", QStringLiteral("서비스 비교"));
    layout->addWidget(compare, 0, Qt::AlignLeft);
    connect(compare, &QPushButton::clicked, this, [this] { OpenProviderPage(m_info.URL_MMS_INFO); });
    // Reads the site from m_info at the moment of the click, so an address that changes with a
    // later load of the settings is picked up.
    auto surem = [this](const QString &path) { return m_info.SUREM_SITE + path; };
    connect(suremMember, &QPushButton::clicked, this,
            [this, surem] { OpenProviderPage(surem(QStringLiteral("/client/%1/regist.asp").arg(SuremClientCode()))); });
    connect(suremCharge, &QPushButton::clicked, this, &TfrmSmsMain::sbSmsChargeClick);
    connect(suremBalance, &QPushButton::clicked, this, &TfrmSmsMain::sbGetJangumClick);
    connect(suremResult, &QPushButton::clicked, this, &TfrmSmsMain::sbSmsResultClick);
    connect(suremCancel, &QPushButton::clicked, this,
            [this, surem] { OpenProviderPage(surem(QStringLiteral("/report/login/login.asp"))); });
    connect(suremPassword, &QPushButton::clicked, this, [this] {
        OpenProviderPage(HelpPageUrl(m_env.helpSite, "/etc_html/surem_result/user_idpwd_find.htm"));
    });
    connect(ktRegist, &QPushButton::clicked, this, [this] {
        if (startKtViewer) {
            // arg with two values replaces both marks in one pass. Chained calls could take a "%2"
            // contained in the first address for the second mark.
            startKtViewer(KtPageLaunch(
                m_info, QStringLiteral("%1?bcode=%2").arg(m_info.URL_XROSHOT_REGIST, m_info.KT_PARTNER_CODE), false));
        }
    });
    // The table stores which field of TSmsInfo to use, not its text, so the address is read when
    // the button is pressed. The flag tells OpenKtService whether to log in first; the price page
    // and the search for a forgotten password open without a login.
    const std::pair<QPushButton *, std::pair<QString TSmsInfo::*, bool>> ktPages[] = {
        {ktCallback, {&TSmsInfo::URL_XROSHOT_CALLBACKNUM, true}}, {ktUser, {&TSmsInfo::URL_XROSHOT_USERINFO, true}},
        {ktSendinfo, {&TSmsInfo::URL_XROSHOT_RESULT, true}},      {ktMoney, {&TSmsInfo::URL_XROSHOT_USEPAY, true}},
        {ktPay, {&TSmsInfo::URL_XROSHOT_PAYINFO, false}},         {ktPassword, {&TSmsInfo::URL_XROSHOT_FIND_IDPWD, false}},
        {ktFax, {&TSmsInfo::URL_XROSHOT_RECEIVE_FAX, true}}};
    for (const auto &[button, target] : ktPages) {
        connect(button, &QPushButton::clicked, this,
                [this, field = target.first, login = target.second] { OpenKtService(m_info.*field, login); });
    }
    connect(ktDoc, &QPushButton::clicked, this, [this] {
        OpenProviderPage(HelpPageUrl(m_env.helpSite, "/etc_html/smsinfo/kt_message_regist_co.html"));
    });

    const QString note = m_env.libraries.surem || m_env.libraries.kt
        ? QString()
        : QStringLiteral("슈어엠과 KT 발송은 각 회사의 발송 모듈이 설치된 경우에만 사용할 수 있습니다.");
    libraryNote->setText(note);
    // A service without its module can be chosen only if it is already the stored one, so that the
    // present choice is not shown greyed out. The check is made once, while the page is built.
    rbSmscorporation[1]->setEnabled(m_env.libraries.surem != nullptr || m_info.SMS_CORPORATION_MODE == 1);
    rbSmscorporation[2]->setEnabled(m_env.libraries.kt != nullptr || m_info.SMS_CORPORATION_MODE == 2);

    auto openConfig = [this] {
        TfrmSmsConfig dlg(m_env.settings, m_info.SMS_TOOLBAR_MODE, m_env.settingsSaved, this);
        // The sender numbers are loaded again only if the dialog was accepted and has saved,
        // because the number boxes would otherwise lose typed text for nothing.
        if (dlg.exec() == QDialog::Accepted && dlg.saved()) {
            LoadCallbackNumbers();
        }
    };
    for (QPushButton *b : {config, suremConfig, ktConfig}) {
        connect(b, &QPushButton::clicked, this, openConfig);
    }
    connect(regist, &QPushButton::clicked, this,
            [this] { OpenServicePage(m_info, m_env.settings, m_info.URL_DABALSONG_REG_USER, {}, {}); });
    connect(findId, &QPushButton::clicked, this,
            [this] { OpenServicePage(m_info, m_env.settings, m_info.URL_DABALSONG_FIND_IDPWD, {}, {}); });
    connect(callback, &QPushButton::clicked, this, [this] {
        OpenServicePageChecked(m_info, m_env.settings, m_info.URL_DABALSONG_REG_CALLBACK,
                               m_info.PKEY_DABALSONG_REG_CALLBACK, QString(), this);
    });
    connect(charge, &QPushButton::clicked, this, [this] {
        OpenServicePageChecked(m_info, m_env.settings, m_info.URL_DABALSONG_POINT_CHARGE,
                               m_info.PKEY_DABALSONG_POINT_CHARGE, QString(), this);
    });
    connect(points, &QPushButton::clicked, this, &TfrmSmsMain::ShowWebPoints);
    for (QRadioButton *rb : rbSmscorporation) {
        // clicked comes from the user only. ApplyGatewayLayout, which chooseService calls at its
        // end, sets the buttons by program and so does not start another save.
        connect(rb, &QRadioButton::clicked, this, &TfrmSmsMain::chooseService);
    }
    connect(cbSmscorporation_fax, &QCheckBox::clicked, this, &TfrmSmsMain::chooseService);
    return Scrolled(page);
}

QWidget *TfrmSmsMain::buildMemberPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnNames"));
    auto *layout = new QVBoxLayout(panel);
    auto *search = new QGridLayout;
    edName = Edit(panel, "edName", 20);
    edName->setPlaceholderText(QStringLiteral("이름 또는 회사"));
    const QString relation = m_env.titles ? FieldTitle(*m_env.titles, u"CONCERN1") : QString();
    cbConcern1 = new QComboBox(panel);
    cbConcern1->setObjectName(QStringLiteral("cbConcern1"));
    cbConcern2 = new QComboBox(panel);
    cbConcern2->setObjectName(QStringLiteral("cbConcern2"));
    auto *seek = Button(panel, "sbSeek_members", QStringLiteral("검색"));
    auto *all = Button(panel, "bcmdAllseek", QStringLiteral("검색 초기화"));
    auto *detailed = Button(panel, "sbSeek", QStringLiteral("상세검색"));
    search->addWidget(edName, 0, 0, 1, 2);
    search->addWidget(seek, 0, 2);
    search->addWidget(new QLabel(relation.isEmpty() ? QStringLiteral("관계") : relation, panel), 1, 0);
    search->addWidget(cbConcern1, 1, 1);
    search->addWidget(all, 1, 2);
    search->addWidget(cbConcern2, 2, 1);
    search->addWidget(detailed, 2, 2);
    layout->addLayout(search);
    m_members = new db::CursorTableModel(this);
    rdgSms = new QTableView(panel);
    rdgSms->setObjectName(QStringLiteral("rdgSms"));
    rdgSms->setModel(m_members);
    rdgSms->setSelectionBehavior(QAbstractItemView::SelectRows);
    rdgSms->setSelectionMode(QAbstractItemView::ExtendedSelection);
    rdgSms->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rdgSms->verticalHeader()->setDefaultSectionSize(20);
    rdgSms->verticalHeader()->hide();
    layout->addWidget(rdgSms, 1);
    auto *addAll = Button(panel, "sbAddhphone", QStringLiteral("검색된 자료 > 일괄 등록"));
    layout->addWidget(addAll);

    QStringList groups;
    // A failed query leaves one blank entry, which the search reads as no restriction, so the
    // window still opens. The box is filled before its signal is connected, which keeps the
    // filling from starting a search.
    try {
        FillDistinctValues(m_env.db, QStringLiteral("CONCERN1"), QStringLiteral("CONCERN1"), groups, false, QString());
    } catch (const db::Error &) {
        groups = {QString()};
    }
    cbConcern1->addItems(groups);
    connect(seek, &QPushButton::clicked, this, &TfrmSmsMain::SearchMembers);
    connect(detailed, &QPushButton::clicked, this, &TfrmSmsMain::sbSeekClick);
    connect(edName, &QLineEdit::returnPressed, this, &TfrmSmsMain::SearchMembers);
    connect(all, &QPushButton::clicked, this, [this] {
        // The combo boxes start a search themselves when their index changes. The direct call at
        // the end is still needed: with both already at 0, no signal comes and only the name would
        // have been cleared.
        edName->clear();
        cbConcern1->setCurrentIndex(0);
        cbConcern2->setCurrentIndex(0);
        SearchMembers();
    });
    connect(cbConcern1, &QComboBox::currentIndexChanged, this, [this] {
        QStringList second;
        try {
            SqlCondition c;
            // A blank first group gives an empty condition, and the second box then lists the
            // sub-groups of every group.
            if (!cbConcern1->currentText().trimmed().isEmpty()) {
                c = SqlCondition{QStringLiteral("CONCERN1 = ?"), {cbConcern1->currentText().trimmed()}};
            }
            FillListFromQuery(m_env.db, QStringLiteral("SELECT DISTINCT CONCERN2 FROM CONCERN2"), c,
                              QStringLiteral("ORDER BY CONCERN2"), false, QString(), second, QStringLiteral("CONCERN2"));
        } catch (const db::Error &) {
            second = {QString()};
        }
        // Emptying and refilling the second box would start searches of its own through its index
        // signal. With the signal blocked, one search follows when both boxes are settled.
        const QSignalBlocker block(cbConcern2);
        cbConcern2->clear();
        cbConcern2->addItems(second);
        SearchMembers();
    });
    connect(cbConcern2, &QComboBox::currentIndexChanged, this, &TfrmSmsMain::SearchMembers);
    connect(rdgSms, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // Adds one customer to the page in view. A fax number shorter than six characters, or a
        // number that is not a mobile one, is passed over without a message, while a number
        // already in the list is reported because quiet is false.
        const QString name = m_members->text(index.row(), QStringLiteral("NAME")).trimmed();
        if (activePage() == kPageFax) {
            const QString fax = m_members->text(index.row(), QStringLiteral("FAX2")).trimmed();
            if (fax.size() >= 6) {
                AddFaxRecipient(name, fax, false);
            }
            return;
        }
        const QString hphone = m_members->text(index.row(), QStringLiteral("HPHONE")).trimmed();
        if (IsMobileNumber(hphone)) {
            AddSmsRecipient(name, hphone, false);
        }
    });
    connect(addAll, &QPushButton::clicked, this, [this] {
        if (m_members->rowCount() == 0) {
            return;
        }
        TfrmSmsSend_mode dlg(this);
        // Home numbers matter only for text messages, as AddAllMembers also checks. The dialog's
        // answer starts at -1, so an accepted dialog counts only if its answer was set to 0.
        dlg.cbHome->setVisible(activePage() == kPageSms);
        if (dlg.exec() != QDialog::Accepted || dlg.answer != 0) {
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        AddAllMembers(dlg.cbAfter->isChecked(), dlg.cbHome->isChecked());
        QApplication::restoreOverrideCursor();
    });
    return panel;
}

// ---- layout and settings -----------------------------------------------------------

void TfrmSmsMain::ApplyGatewayLayout()
{
    // SmsWindowLayout decides what is visible from the service, the fax setting and the phone
    // mode; the rest of this method only applies its answer. It has to run again whenever one of
    // these changes, as chooseService does.
    const bool phoneMode = m_env.deviceKind == 4 && m_env.androidSmsSend;
    const TSmsWindowLayout l
        = SmsWindowLayout(m_info.SMS_CORPORATION_MODE, m_info.SMS_CORPORATION_MODE_FAX != 0, phoneMode, false);
    auto setPage = [this](QWidget *page, bool visible) { pcSms->setTabVisible(pcSms->indexOf(page), visible); };
    setPage(tsVoice, l.tsVoice);
    setPage(tsFax, l.tsFax);
    setPage(tsSmsread, l.tsSmsread);
    setPage(tsCallback, l.tsCallback);
    setPage(tsConfig, l.tsConfig);
    pnDabalsong->setVisible(l.servicePanel);
    // The cast holds because buildConfigPage creates this panel as a QGroupBox. If the panel's
    // type changes there, this line must change with it.
    static_cast<QGroupBox *>(pnDabalsong)->setTitle(l.serviceTitle);
    pnConfig_dabalsong->setVisible(l.webPanel);
    pnConfig_surem->setVisible(l.suremPanel);
    pnXroshot->setVisible(l.ktPanel);
    labName->setVisible(l.nameButton);
    sbSeekcharge->setVisible(l.balanceButtons);
    sbCharge->setVisible(l.balanceButtons);
    cbSmscorporation_fax->setVisible(l.faxCheck);
    lab080->setVisible(l.advertisingMarker);
    // A stored value outside the three services would index past the buttons. 7 becomes 2 and -1
    // becomes 0, for the display only; m_info keeps its value.
    const int service = std::clamp(m_info.SMS_CORPORATION_MODE, 0, 2);
    rbSmscorporation[service]->setChecked(true);
    cbSmscorporation_fax->setChecked(m_info.SMS_CORPORATION_MODE_FAX != 0);
}

void TfrmSmsMain::chooseService()
{
    // The load comes first and only the two service fields are overwritten after it, so the save
    // does not undo settings changed elsewhere. If the save fails, the layout still follows the
    // new choice, which m_info holds until the next load.
    LoadSmsSettings(m_info, m_env.settings);
    for (int i = 0; i < 3; ++i) {
        if (rbSmscorporation[i]->isChecked()) {
            m_info.SMS_CORPORATION_MODE = i;
        }
    }
    m_info.SMS_CORPORATION_MODE_FAX = cbSmscorporation_fax->isChecked() ? 1 : 0;
    if (!SaveSmsSettings(m_info, m_env.settings)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("설정 파일에 저장하지 못했습니다."));
    } else if (m_env.settingsSaved) {
        m_env.settingsSaved();
    }
    ApplyGatewayLayout();
}

void TfrmSmsMain::LoadCallbackNumbers()
{
    LoadSmsSettings(m_info, m_env.settings);
    QStringList tels, faxes;
    for (const QString &t : {m_info.RTEL1, m_info.RTEL2, m_info.RTEL3, m_info.RTEL4}) {
        // Numbers need at least eight characters after trimming: "123-4567" is offered, "1234567"
        // is not. The same limit applies to the fax numbers below.
        if (t.trimmed().size() > 7) {
            tels << t.trimmed();
        }
    }
    for (const QString &t : {m_info.RFAX1, m_info.RFAX2}) {
        if (t.trimmed().size() > 7) {
            faxes << t.trimmed();
        }
    }
    for (QComboBox *c : {cbSendtel, cbSendtel1}) {
        // Clearing also removes a number typed by hand into the box, so this should run only when
        // the settings have changed.
        c->clear();
        c->addItems(tels);
    }
    cbSendtel2->clear();
    cbSendtel2->addItems(faxes);
    tsCallback->cbUrlCallback_tel->clear();
    tsCallback->cbUrlCallback_tel->addItems(tels);
    // Set last, because refilling the box would otherwise leave the first number selected instead
    // of the stored one.
    tsCallback->cbUrlCallback_tel->setCurrentText(m_info.autosend_callback_tel);
}

void TfrmSmsMain::updateCounter()
{
    const int bytes = SmsTextBytes(mmData->toPlainText());
    labDatacount->setText(QStringLiteral("%1/%2").arg(bytes).arg(2000));
    static const char *colours[] = {"blue", "fuchsia", "red"};
    // The result of SmsCounterColour is used as an index, so its values have to stay 0 to 2 in the
    // order of the colours above.
    labDatacount->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(colours[int(SmsCounterColour(bytes))])));
}

void TfrmSmsMain::showPicture(const QString &path)
{
    const QPixmap pixmap(path);
    // The path is recorded even if the image cannot be read. The label then shows the file's name,
    // and the file still counts as attached.
    labJpg->setToolTip(path);
    if (pixmap.isNull()) {
        labJpg->setText(QFileInfo(path).fileName());
    } else {
        // Scaled to fit the label with its proportions kept: 800 x 400 becomes 120 x 60. Only the
        // preview shrinks; the sends use the path.
        labJpg->setPixmap(pixmap.scaled(labJpg->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void TfrmSmsMain::clearPicture()
{
    // Emptying the tool tip is what removes the attachment. The picture loaded next is just a
    // placeholder and its path is not recorded.
    labJpg->setToolTip(QString());
    labJpg->clear();
    const QPixmap none(m_env.settings.systemFile(QStringLiteral("NoMmsPicture.jpg")));
    if (!none.isNull()) {
        labJpg->setPixmap(none);
    } else {
        labJpg->setText(QStringLiteral("사진 없음"));
    }
}

// ---- recipients ---------------------------------------------------------------------

void TfrmSmsMain::refreshCounts()
{
    for (int page = 0; page < 3; ++page) {
        refreshList(page);
    }
}

void TfrmSmsMain::refreshList(int page)
{
    // Replacing the strings resets the model, so the selection in the view is lost. For this
    // reason bulk adding refreshes once at the end and not after each entry.
    m_listModels[page]->setStringList(m_lists[page].entries());
    // The labels are indexed by page number, so the page constants must stay text 0, voice 1 and
    // fax 2. addTyped depends on the same order.
    QLabel *counts[3] = {labTel, labTel1, labTel2};
    counts[page]->setText(QString::number(m_lists[page].count()));
}

bool TfrmSmsMain::AddSmsRecipient(const QString &name, const QString &number, bool quiet)
{
    // The entry goes to the page in view, so a caller that wants another page must show it first.
    // With quiet set, neither the duplicate message nor the refresh happens, and the caller has to
    // finish with refreshCounts. True is returned only if the entry was really added.
    const int page = activePage();
    const TSmsRecipientList::Result r = page == kPageFax ? m_lists[page].addFax(name, number)
                                                         : m_lists[page].addSms(name, number, page == kPageSms);
    if (r == TSmsRecipientList::Duplicate && !quiet) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("이미 등록된 번호 입니다"));
    }
    if (r == TSmsRecipientList::Added && !quiet) {
        refreshList(page);
    }
    return r == TSmsRecipientList::Added;
}

bool TfrmSmsMain::AddFaxRecipient(const QString &name, const QString &number, bool quiet)
{
    // Unlike AddSmsRecipient this goes to the fax list whatever tab is open. With quiet set the
    // caller has to refresh the list itself.
    const TSmsRecipientList::Result r = m_lists[kPageFax].addFax(name, number);
    if (r == TSmsRecipientList::Duplicate && !quiet) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("이미 등록된 번호 입니다"));
    }
    if (!quiet) {
        refreshList(kPageFax);
    }
    return r == TSmsRecipientList::Added;
}

void TfrmSmsMain::addTyped(int page)
{
    QLineEdit *edits[3] = {edTel, edTel1, edTel2};
    const QString typed = edits[page]->text().trimmed();
    // With nothing typed, the add button opens the customer picker. Its target list and count are
    // null because the adder set below stores the entries in m_lists, which checks for duplicates,
    // and updates the page behind the dialog after each attempt.
    if (typed.isEmpty()) {
        TfrmSeeklist picker(m_env.db, m_env.titles ? FieldTitle(*m_env.titles, u"CONCERN1") : QStringLiteral("관계"), nullptr,
                            nullptr, page == kPageFax, this);
        picker.setAdder([this, page](const QString &name, const QString &number) {
            const bool added = page == kPageFax ? m_lists[page].addFax(name, number) == TSmsRecipientList::Added
                                                : m_lists[page].addSms(name, number, page == kPageSms)
                                                    == TSmsRecipientList::Added;
            refreshList(page);
            return added;
        });
        picker.exec();
        return;
    }
    // A typed number has no customer, so it gets a general recipient name. The check is made on
    // the text as typed, before FormatPhone changes its form.
    if (page == kPageFax) {
        if (!IsPhoneNumber(typed)) {
            QMessageBox::information(this, windowTitle(), QStringLiteral("팩스번호를 다시 확인해 주세요"));
            return;
        }
        AddFaxRecipient(QStringLiteral("수신자"), FormatPhone(typed, m_env.telAutoform), false);
    } else {
        if (!IsMobileNumber(typed)) {
            QMessageBox::information(this, windowTitle(), QStringLiteral("전화번호를 다시 확인해 주세요"));
            return;
        }
        AddSmsRecipient(QStringLiteral("수신자"), FormatPhone(typed, m_env.telAutoform), false);
    }
    // Reached for a duplicate too, so the field is emptied after the message. Only a number that
    // fails the check stays for correction.
    edits[page]->clear();
}

void TfrmSmsMain::LoadMemberList(const SqlCondition &condition)
{
    // The user's access limits are joined to the search here, on the one path that loads the list,
    // so both the plain and the detailed search pass through them.
    const SqlCondition filtered = AccessFilter(m_env.db.user, QStringLiteral("ADDR"), condition);
    try {
        // The three pieces are joined without blanks between them, so whereClause has to bring its
        // own before and after, even for an empty condition. The search values travel as
        // parameters and not inside the statement.
        m_members->setQuery(m_env.db.db,
                            QStringLiteral("SELECT NAME, OID, EXT1, HPHONE, TEL1, FAX2, OFFICE, NAMECODE FROM ADDR")
                                + filtered.whereClause() + QStringLiteral("ORDER BY NAME"),
                            filtered.params);
    } catch (const db::Error &e) {
        QMessageBox::warning(this, windowTitle(), e.userMessage());
        return;
    }
    // The titles follow the order of the columns in the SELECT, so the two must be changed
    // together. The index is held at 7, which keeps an added column from reading past the array.
    const char16_t *titles[] = {u"이름", u"OID", u"EXT1", u"휴대폰", u"집전화", u"팩스", u"회사", u"NAMECODE"};
    for (int i = 0; i < m_members->columnCount(); ++i) {
        m_members->setColumnTitle(m_members->columnName(i), QString::fromUtf16(titles[std::min(i, 7)]));
    }
    for (const QString &hidden : {QStringLiteral("OID"), QStringLiteral("EXT1"), QStringLiteral("NAMECODE")}) {
        rdgSms->setColumnHidden(m_members->columnIndex(hidden), true);
    }
}

void TfrmSmsMain::sbSeekClick()
{
    {
        // Resetting the boxes would start a plain search for each change. The fields are emptied
        // before the dialog opens, so they are blank even if it is cancelled, while the list then
        // keeps its rows.
        const QSignalBlocker b1(cbConcern1), b2(cbConcern2);
        edName->clear();
        cbConcern1->setCurrentIndex(0);
        cbConcern2->setCurrentIndex(0);
    }
    SqlCondition condition;
    if (detailedSearch ? detailedSearch(condition) : false) {
        LoadMemberList(condition);
    }
}

int TfrmSmsMain::memberCount() const
{
    // The rows are loaded from the cursor as needed, so rowCount alone would give the number
    // loaded so far and not the size of the result.
    m_members->fetchAll();
    return m_members->rowCount();
}

void TfrmSmsMain::SearchMembers()
{
    SqlCondition c;
    const QString name = edName->text().trimmed();
    if (!name.isEmpty()) {
        // The name is matched anywhere in either field: "kim" becomes "%kim%" and is bound twice,
        // once for NAME and once for OFFICE.
        const QString like = u'%' + name + u'%';
        c = SqlCondition{QStringLiteral("NAME LIKE ? OR OFFICE LIKE ?"), {like, like}};
    }
    if (!cbConcern1->currentText().trimmed().isEmpty()) {
        // The name test contains an OR, so &= has to keep it together as one group. Otherwise the
        // group test would bind to the OFFICE half alone and a match on NAME would ignore it.
        c &= SqlCondition{QStringLiteral("CONCERN1 = ?"), {cbConcern1->currentText().trimmed()}};
    }
    if (!cbConcern2->currentText().trimmed().isEmpty()) {
        c &= SqlCondition{QStringLiteral("CONCERN2 = ?"), {cbConcern2->currentText().trimmed()}};
    }
    LoadMemberList(c);
}

int TfrmSmsMain::AddAllMembers(bool fromCurrent, bool withHome)
{
    m_members->fetchAll();
    const int page = activePage();
    // Without a current row the index is -1, and the run starts at the first row.
    const int start = fromCurrent ? std::max(0, rdgSms->currentIndex().row()) : 0;
    int added = 0;
    for (int row = start; row < m_members->rowCount(); ++row) {
        const QString name = m_members->text(row, QStringLiteral("NAME")).trimmed();
        if (page == kPageFax) {
            const QString fax = m_members->text(row, QStringLiteral("FAX2")).trimmed();
            // The length is tested first, so addFax runs only for ten characters or more. The
            // whole expression is 1 or 0, which is how new entries are counted; duplicates add
            // nothing.
            added += fax.size() > 9 && m_lists[page].addFax(name, fax) == TSmsRecipientList::Added;
            continue;
        }
        const QString hphone = m_members->text(row, QStringLiteral("HPHONE")).trimmed();
        if (hphone.size() > 9) {
            added += m_lists[page].addSms(name, hphone, page == kPageSms) == TSmsRecipientList::Added;
        }
        const QString tel1 = m_members->text(row, QStringLiteral("TEL1")).trimmed();
        // On the text page one customer can bring two entries, the mobile and the home number, and
        // each that is added counts. On the voice page the home number is left out even if
        // withHome is true.
        if (withHome && page == kPageSms && tel1.size() > 9) {
            added += m_lists[page].addSms(name, tel1, true) == TSmsRecipientList::Added;
        }
    }
    refreshList(page);
    return added;
}

// ---- sending ------------------------------------------------------------------------

void TfrmSmsMain::setSending(bool on)
{
    // The flag and the greyed panels belong together. sbSendClick, closeEvent and the close button
    // test the flag, while the panels keep the input from being changed during the send. Each
    // start must be matched by a call with false in the finished handler.
    m_sending = on;
    pcSms->setEnabled(!on);
    pnNames->setEnabled(!on);
    pnClose->setEnabled(!on);
}

void TfrmSmsMain::closeEvent(QCloseEvent *event)
{
    // One send at a time, and never a reply for a window that is gone.
    if (m_sending) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Returns true as soon as a worker has been started, not when the messages have gone out. The
// outcome appears later, through showReport for the two libraries or the finished handler in
// sendWeb.
bool TfrmSmsMain::sbSendClick()
{
    if (m_sending) {
        return false;
    }
    LoadSmsSettings(m_info, m_env.settings);
    const int page = activePage();
    const TSmsRoad road = SmsSendRoad(page, m_info.SMS_CORPORATION_MODE, SmsAccountReady(m_info, page != kPageSms),
                                      m_env.androidSmsSend, false);
    if (road == TSmsRoad::NotSetUp) {
        QMessageBox::information(this, windowTitle(), QString::fromUtf16(kNotSetUp));
        return false;
    }
    mmLog->clear();
    // The rules dialog belongs to text messages only and has to answer 1. It comes after the
    // account check, so nobody has to confirm the rules for a send that cannot start.
    if (page == kPageSms && ShowSendingRulesCheck(m_env.helpSite, m_env.deviceKind == 4 && m_env.androidSmsSend, this) != 1) {
        return false;
    }
    switch (road) {
    case TSmsRoad::Web:
        return sendWeb();
    case TSmsRoad::PhoneDown:
    case TSmsRoad::Phone:
        QMessageBox::information(this, windowTitle(), QStringLiteral("휴대폰과 연결 확인이 필요합니다."));
        return false;
    case TSmsRoad::Surem:
        return SendWithLibrary();
    case TSmsRoad::Kt:
        return StartKtSend(page);
    default:
        return false;
    }
}

QString TfrmSmsMain::SuremClientCode() const
{
    // The first field wins when it is filled. The result becomes part of the page addresses for
    // joining, charging and results.
    return m_info.XPWD_SUREM_CASHMODE.isEmpty() ? m_info.SUREM_ACCOUNT_PASSWORD : m_info.XPWD_SUREM_CASHMODE;
}

bool TfrmSmsMain::kindIsLong() const
{
    // A message is long with more than 90 bytes or with a picture: 90 bytes are still short, 91
    // are long. The text is trimmed first, so blank lines at the end do not tip it over.
    return SmsTextBytes(mmData->toPlainText().trimmed()) > 90 || !labJpg->toolTip().isEmpty();
}

void TfrmSmsMain::runSend(std::function<TWindowSendReport(ISmsSendProgress *)> job, const QString &reportKind)
{
    auto *progress = new TfrmSmsSending(window());
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->show();
    setSending(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The report is shared by the worker, which writes it, and the finished handler, which reads
    // it. Neither needs the window to exist, and because the handler runs after the thread has
    // ended, no lock is needed.
    auto report = std::make_shared<TWindowSendReport>();
    // Everything is captured by value, since this method returns while the worker is still
    // running.
    QThread *worker = QThread::create([=] {
        TQueuedProgress queued(progress);
        *report = job(&queued);
    });
    QPointer<TfrmSmsMain> self(this);
    QPointer<TfrmSmsSending> dialog(progress);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // The handler is tied to the application object and not to the window, so it runs on the GUI
    // thread even if the window has gone. The cursor is restored before the window is looked at,
    // as it would otherwise stay a wait cursor for the whole program.
    connect(worker, &QThread::finished, qApp, [self, dialog, report, reportKind] {
        QApplication::restoreOverrideCursor();
        if (dialog) {
            dialog->close();
        }
        if (!self) {
            return; // the window went while the send ran; the result goes nowhere
        }
        // The window is unlocked before the report is shown, because showReport can open dialogs
        // and pages that wait for the user.
        self->setSending(false);
        self->showReport(*report, reportKind);
    });
    worker->start();
}

void TfrmSmsMain::showReport(const TWindowSendReport &report, const QString &reportKind)
{
    m_lastReport = report;
    // Note and log are shown whatever the outcome. After that the cases exclude one another in
    // this order: too little credit, a send that did not run, a problem with the sender number,
    // and last the normal result.
    if (!report.note.isEmpty()) {
        labCo_info->setText(report.note);
    }
    if (!report.log.isEmpty()) {
        mmLog->setPlainText(report.log.join(u'\n'));
    }
    if (report.chargeNeeded) {
        TfrmSmsCharge dlg(this);
        const QStringList texts = ChargeTexts(report.balance, report.count, report.price);
        dlg.labJangum->setText(texts[0]);
        dlg.labCal->setText(texts[1]);
        dlg.labChange->setText(texts[2]);
        dlg.labNeed->setText(texts[3]);
        dlg.exec();
        return;
    }
    if (!report.ran) {
        if (!report.message.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), report.message);
        }
        return;
    }
    if (report.callbackProblem) {
        ShowCallbackNumberCheck(m_env.helpSite, this);
        return;
    }
    TfrmSmsSendResult result(this);
    // The KT report brings its own total in done; for the other library the total is the sum of
    // sent and failed.
    result.labTotal->setText(QString::number(reportKind == QLatin1String("KT") ? report.done : report.sent + report.failed));
    result.labSend_true->setText(QString::number(report.sent));
    result.labSend_false->setText(QString::number(report.failed));
    result.exec();
    if (result.answer == 1) {
        if (reportKind == QLatin1String("KT")) {
            OpenKtService(m_info.URL_XROSHOT_RESULT, true);
        } else {
            sbSmsResultClick();
        }
    }
}

bool TfrmSmsMain::SendWithLibrary()
{
    if (m_info.XID_SUREM.isEmpty() || m_info.XPWD_SUREM.isEmpty()) {
        if (QMessageBox::question(this, QStringLiteral("확인"),
                                  QStringLiteral("환경설정이 완료 되지 않았습니다.\n (1) 문자 발송을 위한 회원가입 \n (2) 가입자 "
                                                 "정보저장\n (3) 요금 미리 충전하기... 를 먼져해 주세요"))
            != QMessageBox::Yes) {
            return false;
        }
        TfrmSmsConfig dlg(m_env.settings, m_info.SMS_TOOLBAR_MODE, m_env.settingsSaved, this);
        dlg.exec();
        // The dialog writes to the stored settings, so m_info must be loaded again before the
        // account is tested a second time.
        LoadSmsSettings(m_info, m_env.settings);
        if (m_info.XID_SUREM.isEmpty()) {
            return false;
        }
    }
    TSuremWindowSender::Input in;
    in.entries = m_lists[kPageSms].entries();
    // Line ends become two characters before the length is measured, so the check sees what is
    // sent: "a\nb" counts as 4 bytes, not 3.
    in.text = mmData->toPlainText().trimmed().replace(u'\n', QLatin1String("\r\n"));
    const QString problem = SmsInputProblem(kPageSms, 1, SmsBytes(in.text), false, int(in.entries.size()));
    if (!problem.isEmpty()) {
        QMessageBox::information(this, windowTitle(), problem);
        return false;
    }
    in.title = edTitle->text();
    in.callback = cbSendtel->currentText();
    in.reserved = reserved(kPageSms);
    in.when = reservation(kPageSms);
    // Kept after the send because sbSmsResultClick needs it to open the result page for the right
    // kind of message.
    m_lastLong = kindIsLong();
    if (m_lastLong) {
        const QString picture = labJpg->toolTip();
        // A picture that has disappeared since it was chosen is dropped without a question. That
        // is why in.picture is read from the tool tip again below and not taken from the local
        // copy.
        if (!picture.isEmpty() && !QFileInfo(picture).isFile()) {
            clearPicture();
        } else if (PictureNeedsQuestion(picture)
                   && QMessageBox::question(this, QStringLiteral("확인"),
                                            QStringLiteral("첨부 파일의 사이즈가 %1 Kbyte 이상일 경우 \n통신사 및 사용자 폰에 따라 "
                                                           "표시 되지 않을 수 있습니다.\n크기를 무시하고 전송 할 까요 !")
                                                .arg(kMmsPictureAskKb))
                          != QMessageBox::Yes) {
            return false;
        }
        in.picture = labJpg->toolTip();
    }
    const bool isLong = m_lastLong;
    // Members are copied to locals first: a [=] lambda that named them would capture the window
    // itself, and the worker would read it while the GUI changes it. The library is passed as a
    // pointer and so has to outlive the send.
    ISuremLibrary *lib = m_env.libraries.surem;
    const TSmsInfo info = m_info;
    const TWindowSendEnv env{m_env.settings, m_env.debugLog};
    runSend(
        [=](ISmsSendProgress *progress) {
            TSuremWindowSender sender(lib, info, progress, env);
            return isLong ? sender.SendMms(in) : sender.SendSms(in);
        },
        QStringLiteral("SUREM"));
    return true;
}

bool TfrmSmsMain::StartKtSend(int page)
{
    LoadSmsSettings(m_info, m_env.settings);
    if (m_info.XID.isEmpty() || m_info.XPWD.isEmpty()) {
        ShowNotRegistered();
        return false;
    }
    TKtWindowSender::Input in;
    in.entries = m_lists[page].entries();
    if (page == kPageSms) {
        in.text = mmData->toPlainText();
        // Only blanks at the end are cut here, so a message may begin with spaces or empty lines.
        // The voice text below is trimmed at both ends.
        while (!in.text.isEmpty() && in.text.back().isSpace()) {
            in.text.chop(1);
        }
        in.text.replace(u'\n', QLatin1String("\r\n"));
        const QString picture = labJpg->toolTip();
        // A path that no longer leads to a file is left out, and the message then goes as text. It
        // becomes kind 2 if a picture is attached or the text exceeds 90 bytes after the line ends
        // have been doubled, and kind 1 otherwise.
        if (!picture.isEmpty() && QFileInfo(picture).isFile()) {
            in.paths = {picture};
        }
        m_lastLong = !in.paths.isEmpty() || SmsBytes(in.text) > 90;
        in.kind = m_lastLong ? 2 : 1;
        in.title = edTitle->text();
        in.callback = cbSendtel->currentText();
    } else if (page == kPageVoice) {
        in.text = mmData1->toPlainText().trimmed().replace(u'\n', QLatin1String("\r\n"));
        const QString wave = labWav->text();
        in.kind = wave.isEmpty() ? 3 : 4;
        if (!wave.isEmpty()) {
            in.paths = {wave};
        }
        // The number box counts only while the check box is ticked; 0 means that no answers are
        // collected.
        in.answerKeys = cbSurvey->isChecked() ? cbSurveynum->currentText().toInt() : 0;
        in.title = edTitle1->text();
        in.callback = cbSendtel1->currentText();
    } else {
        in.kind = 5;
        QStringList docs;
        for (QLineEdit *e : edSendDoc) {
            docs << e->text().trimmed(); // file names keep their case here
        }
        QString cover;
        if (cbCover->isChecked()) {
            // The cover is written to a file and sent along with the documents. If the writing
            // fails, the name is emptied and the fax goes out without a cover.
            cover = m_env.settings.programPath(QStringLiteral("Temp/faxcover.txt"));
            if (!WriteFaxCover(cover, m_faxCover[0]->text(), m_faxMemo->toPlainText(), m_faxCover[2]->text(),
                               m_faxCover[1]->text())) {
                cover.clear();
            }
        }
        // docs has an entry for each of the four fields, blank ones included, so picking out the
        // usable names is left to CollectFaxFiles.
        in.paths = CollectFaxFiles(cover, docs);
        in.title = QStringLiteral("팩스발송");
        in.callback = cbSendtel2->currentText();
    }
    const QString problem = SmsInputProblem(page, 2, SmsBytes(in.text), !in.paths.isEmpty(), int(in.entries.size()));
    if (!problem.isEmpty()) {
        QMessageBox::information(this, windowTitle(), problem);
        return false;
    }
    in.reserved = reserved(page);
    in.when = reservation(page);
    // The batch size depends on the kind and the text, so it can be worked out only after the
    // page's branch has set both.
    in.batchSize = TKtWindowSender::BatchSize(in.kind, in.text, m_info.XROSHOT_ONETIME_SENDDING);
    IKtLibrary *lib = m_env.libraries.kt;
    const TSmsInfo info = m_info;
    const TWindowSendEnv env{m_env.settings, m_env.debugLog};
    runSend(
        [=](ISmsSendProgress *progress) {
            TKtWindowSender sender(lib, info, progress, env);
            return sender.Send(in);
        },
        QStringLiteral("KT"));
    return true;
}

void TfrmSmsMain::ShowNotRegistered()
{
    ShowSmsNotRegistered(this);
    if (pcSms->currentWidget() != tsConfig) {
        pcSms->setCurrentWidget(tsConfig);
    }
}

void TfrmSmsMain::clearFaxForm()
{
    // setChecked does not send clicked, so the stored cover values are not loaded here. The list
    // of fax recipients is left alone; only the form is emptied.
    cbCover->setChecked(false);
    for (QLineEdit *e : m_faxCover) {
        e->clear();
    }
    m_faxMemo->clear();
    for (QLineEdit *e : edSendDoc) {
        e->clear();
    }
}

namespace {
const char16_t kUnfinished[] = u"환경설정이 완료 되지 않았습니다.\n전송결과 조회를 위해서는 [ (1) 회원가입 ▶ (2) 가입정보저장]을 먼져해 주세요";
}

void TfrmSmsMain::OpenProviderPage(const QString &address)
{
    if (openBrowser && !address.trimmed().isEmpty()) {
        openBrowser(address);
    }
}

void TfrmSmsMain::OpenKtService(const QString &address, bool withLogin)
{
    // Callers pass address as a reference to a field of m_info. After this load it refers to the
    // newly loaded text.
    LoadSmsSettings(m_info, m_env.settings);
    if (withLogin) {
        if (m_info.XID.isEmpty() || m_info.XPWD.isEmpty()) {
            ShowNotRegistered();
            return;
        }
        if (IKtLibrary *kt = m_env.libraries.kt) {
            // This login has no progress window, so the library gets a callback that does nothing.
            kt->SetProgressCallback([](const TKtReply &) {});
            TKtReply reply;
            const int rc = kt->Login(cp949::encode(m_info.XID), cp949::encode(m_info.XPWD), reply);
            // A failed login stops here with the library's own message, except for reply code -3,
            // with which the page is opened all the same.
            if (rc != 0 && reply.code != -3) {
                QMessageBox::warning(this, windowTitle(), reply.text);
                return;
            }
        } else {
            QMessageBox::information(this, windowTitle(), SuremResultText(kSmsNoLibrary));
            return;
        }
    }
    if (startKtViewer) {
        startKtViewer(KtPageLaunch(m_info, address, withLogin));
    }
    // The session opened for the login is closed only after the viewer has been started, so the
    // order of these two steps must stay.
    if (withLogin && m_env.libraries.kt) {
        m_env.libraries.kt->Close();
    }
}

void TfrmSmsMain::ShowSmsBalance()
{
    LoadSmsSettings(m_info, m_env.settings);
    if (m_info.XID_SUREM.isEmpty() || m_info.XPWD_SUREM.isEmpty()) {
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("환경설정이 완료 되지 않았습니다.\n잔액조회를 위해서는 [ (1) 회원가입 ▶ (2) "
                                                "가입정보저장 ]을 먼져해 주세요"));
        return;
    }
    // The prices are loaded separately from the other settings. SuremBalanceText needs them to
    // explain the balance.
    LoadSmsPrices(m_info, m_env.settings);
    TSuremWindowSender sender(m_env.libraries.surem, m_info, nullptr, {m_env.settings, m_env.debugLog});
    int balance = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int rc = sender.Balance(balance);
    QApplication::restoreOverrideCursor();
    // Here 1 means success, unlike the web service, where it is 0. A missing module has its own
    // text, so the two failure cases use different lookups.
    if (rc == 1) {
        QMessageBox::information(this, windowTitle(),
                                 SuremBalanceText(balance, m_info.SUREM_PAY, m_info.SUREM_LMS_PAY, m_info.SUREM_MMS_PAY));
    } else {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("전송 실패\n%1").arg(rc == kSmsNoLibrary ? SuremResultText(rc) : SmsResultText(rc)));
    }
}

void TfrmSmsMain::sbGetJangumClick()
{
    LoadSmsSettings(m_info, m_env.settings);
    switch (m_info.SMS_CORPORATION_MODE) {
    case 0: ShowWebPoints(); break;
    case 1: ShowSmsBalance(); break;
    default: break;
    }
}

void TfrmSmsMain::sbSmsChargeClick()
{
    LoadSmsSettings(m_info, m_env.settings);
    if (m_info.SMS_CORPORATION_MODE == 0) {
        OpenServicePageChecked(m_info, m_env.settings, m_info.URL_DABALSONG_POINT_CHARGE, m_info.PKEY_DABALSONG_POINT_CHARGE,
                               QString(), this);
    } else if (m_info.SMS_CORPORATION_MODE == 1) {
        if (m_info.XID_SUREM.isEmpty() || m_info.XPWD_SUREM.isEmpty()) {
            QMessageBox::information(this, windowTitle(), QString::fromUtf16(kUnfinished));
            return;
        }
        OpenProviderPage(m_info.SUREM_SITE
                         + QStringLiteral("/client/%1/cash.asp?usercode=%2").arg(SuremClientCode(), m_info.XID_SUREM));
    }
}

void TfrmSmsMain::sbSmsResultClick()
{
    LoadSmsSettings(m_info, m_env.settings);
    switch (m_info.SMS_CORPORATION_MODE) {
    case 0:
        OpenServicePageChecked(m_info, m_env.settings, m_info.URL_DABALSONG_RESULT, m_info.PKEYURL_DABALSONG_RESULT,
                               QString(), this);
        break;
    case 1:
        if (m_info.XID_SUREM.isEmpty() || m_info.XPWD_SUREM.isEmpty()) {
            QMessageBox::information(this, windowTitle(), QString::fromUtf16(kUnfinished));
            return;
        }
        OpenProviderPage(HelpPageUrl(m_env.helpSite, "/etc_html/surem_result/surem_result.htm")
                         + QStringLiteral("?gid=%1&userid=%2&mode=%3")
                               .arg(SuremClientCode(), m_info.XID_SUREM,
                                    m_lastLong ? QStringLiteral("MMS") : QStringLiteral("SMS")));
        break;
    case 2:
        if (m_info.XID.isEmpty() || m_info.XPWD.isEmpty()) {
            QMessageBox::information(this, windowTitle(), QString::fromUtf16(kUnfinished));
            return;
        }
        OpenKtService(m_info.URL_XROSHOT_RESULT, true);
        break;
    default: break;
    }
}

void TfrmSmsMain::sbResultClick()
{
    LoadSmsSettings(m_info, m_env.settings);
    // Voice and fax results come from KT whatever service is set for text messages. With service 0
    // chosen, the button on the fax page still opens the KT page.
    if (activePage() == kPageSms && m_info.SMS_CORPORATION_MODE != 2) {
        sbSmsResultClick();
    } else {
        OpenKtService(m_info.URL_XROSHOT_RESULT, true);
    }
    // The mark is used up by one look at the results. The next press asks for short messages
    // unless another long one has been sent.
    m_lastLong = false;
}

bool TfrmSmsMain::sendWeb()
{
    // The widgets are read here on the GUI thread, and the worker gets copies. The message's line
    // ends are turned into CR LF on the way.
    const QStringList entries = m_lists[kPageSms].entries();
    const QString text = mmData->toPlainText().trimmed().replace(u'\n', QLatin1String("\r\n"));
    const QString title = edTitle->text();
    const QString picture = labJpg->toolTip();
    const QString callback = cbSendtel->currentText();
    const bool isReserved = reserved(kPageSms);
    const QString when = isReserved ? reservation(kPageSms).text()
                                    : m_env.settings.now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));

    auto *progress = new TfrmSmsSending(window());
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->show();
    setSending(true);

    struct Outcome {
        // -1 stands until the worker has stored a result, so an outcome that was never filled in
        // is not taken for the 0 of a success.
        int code = -1;
        QString text;
        int batches = 0, sent = 0, failed = 0;
        QStringList trace;
        int shortage = -1;
        TPointInfo reply;
    };
    auto outcome = std::make_shared<Outcome>();
    TSmsInfo info = m_info;
    // The HTTP client is left null here and set by the worker, which makes its own client on its
    // stack so that it is created, used and destroyed in one thread.
    TWebSendEnv env{m_env.settings, m_env.debugMode, nullptr};
    QThread *worker = QThread::create([=] {
        TCurlHttpClient http;
        // Values captured by a lambda are const unless it is mutable, so a copy is needed to enter
        // the client's address.
        TWebSendEnv e = env;
        e.http = &http;
        TQueuedProgress queued(progress);
        Mms_Send_Silence_Dabalsong sender(isReserved ? 1 : 0, when, info, callback, &queued, &outcome->trace, e);
        outcome->code = sender.WebSendList(entries, title, text, picture, callback);
        outcome->text = sender.request().resultText;
        outcome->batches = sender.request().batchesSent;
        outcome->sent = sender.request().sentCount;
        outcome->failed = sender.request().failedCount;
        // Read after WebSendList has returned, on the thread that may have set it, and copied
        // because the progress object ends with this function.
        outcome->shortage = queued.shortage();
        outcome->reply = queued.reply();
    });
    QPointer<TfrmSmsMain> self(this);
    QPointer<TfrmSmsSending> dialog(progress);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // As in runSend, the handler runs on the application object and uses guarded pointers, so it
    // copes with a progress dialog or a window that has been closed meanwhile.
    connect(worker, &QThread::finished, qApp, [self, dialog, outcome] {
        if (dialog) {
            dialog->close();
        }
        if (!self) {
            return; // the window went while the send ran; the result goes nowhere
        }
        self->setSending(false);
        self->mmLog->setPlainText(outcome->trace.join(u'\n'));
        if (outcome->code == 0) {
            TfrmSmsSendResult result(self);
            // The number of batches exists only for the web send, so these two labels are filled
            // and shown here and not in showReport.
            result.labSend_group_count_title->setText(
                QStringLiteral("묶음발송(%1개씩)").arg(self->m_info.SMS_ONETIME_SENDDING));
            result.labSend_group_count->setText(QStringLiteral("%1 회").arg(outcome->batches));
            result.labSend_group_count_title->show();
            result.labSend_group_count->show();
            result.labTotal->setText(QString::number(outcome->sent + outcome->failed));
            result.labSend_true->setText(QString::number(outcome->sent));
            result.labSend_false->setText(QString::number(outcome->failed));
            result.exec();
            if (result.answer == 1) {
                OpenServicePageChecked(self->m_info, self->m_env.settings, self->m_info.URL_DABALSONG_RESULT,
                                       self->m_info.PKEYURL_DABALSONG_RESULT, QString(), self);
            }
        } else if (outcome->code == -9 && outcome->shortage >= 0) {
            // Code -9 alone is not enough: the shortage must have been reported as well, otherwise
            // the general message appears. The empty charge function leaves the charging button of
            // the dialog greyed.
            ShowPointShortage(outcome->shortage, outcome->reply, {}, self);
        } else {
            QMessageBox::warning(self, self->windowTitle(), QStringLiteral(" %1 : %2").arg(outcome->code).arg(outcome->text));
        }
    });
    worker->start();
    return true;
}

void TfrmSmsMain::ShowWebPoints()
{
    LoadSmsSettings(m_info, m_env.settings);
    if (m_info.XID_DABALSONG.isEmpty() || m_info.XPWD_DABALSONG.isEmpty()) {
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("환경설정이 완료 되지 않았습니다.\n전송결과 조회를 위해서는 [ (1) 회원가입 ▶ (2) "
                                                "가입정보저장]을 먼져해 주세요"));
        return;
    }
    TCurlHttpClient http;
    // The query runs on the GUI thread and holds the window until the answer comes, hence the wait
    // cursor. No progress, trace or sender number is given, as nothing is sent.
    Mms_Send_Silence_Dabalsong sender(0, {}, m_info, {}, nullptr, nullptr, TWebSendEnv{m_env.settings, false, &http});
    TPointInfo reply;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int code = sender.GetPointInfo(reply, QString());
    QApplication::restoreOverrideCursor();
    if (code == 0) {
        // The shortage dialog doubles as the balance display: 0 points needed, and a charge
        // function that opens the charging page.
        ShowPointShortage(0, reply,
                          [this] {
                              OpenServicePageChecked(m_info, m_env.settings, m_info.URL_DABALSONG_POINT_CHARGE,
                                                     m_info.PKEY_DABALSONG_POINT_CHARGE, QString(), this);
                          },
                          this);
    } else {
        QMessageBox::warning(this, windowTitle(), QStringLiteral(" %1 : %2").arg(code).arg(WebResultText(code)));
    }
}

// ---- openers ------------------------------------------------------------------------

void RegisterSmsForms(std::function<TSmsWindowEnv()> env)
{
    TWorkFormFactory factory;
    // env is called for each new form and not once at registration, so a form gets the environment
    // as it is when it opens.
    factory.create = [env](QWidget *parent) -> QWidget * { return new TfrmSmsMain(env(), true, parent); };
    factory.selectPage = [](QWidget *form, TSmsPage page) {
        // A form of another type gives null and is left alone. The page is translated into this
        // window's own numbers, where 3 is the settings tab.
        if (auto *w = qobject_cast<TfrmSmsMain *>(form)) {
            w->ShowPage(page == TSmsPage::Voice ? TfrmSmsMain::kPageVoice
                        : page == TSmsPage::Fax  ? TfrmSmsMain::kPageFax
                        : page == TSmsPage::Config ? 3
                                                    : TfrmSmsMain::kPageSms);
        }
    };
    factory.createWindow = [env](QWidget *owner) -> QWidget * {
        auto *w = new TfrmSmsMain(env(), false, owner);
        // The form has an owner and would otherwise appear as a child inside it. The flag makes it
        // a separate window that still belongs to the owner.
        w->setWindowFlag(Qt::Window);
        w->resize(1000, 700);
        QObject::connect(w, &TfrmSmsMain::closeRequested, w, &QWidget::close);
        return w;
    };
    // The three work forms share one factory and differ only in the page selected afterwards.
    for (int code : {workform::kSms, workform::kSmsVoice, workform::kFax}) {
        RegisterWorkForm(code, factory);
    }
}

void OpenSmsWindow(TSmsWindowEnv env, int page, const QList<QPair<QString, QString>> &recipients, const QString &text,
                   QWidget *owner)
{
    // The dialog lives on the stack and owns the message window, so both are gone when this
    // function returns, which happens once the user has closed the dialog.
    QDialog dlg(owner);
    dlg.setWindowTitle(QStringLiteral("휴대폰 문자 메시지 보내기"));
    auto *layout = new QVBoxLayout(&dlg);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *w = new TfrmSmsMain(std::move(env), false, &dlg);
    layout->addWidget(w);
    QObject::connect(w, &TfrmSmsMain::closeRequested, &dlg, &QDialog::accept);
    // The page must be shown before the recipients are added, because AddSmsRecipient puts them
    // into the list of the page in view.
    w->ShowPage(page);
    for (const auto &[name, number] : recipients) {
        if (page == TfrmSmsMain::kPageFax) {
            // Quiet adding keeps a number that occurs twice from raising a message before the
            // dialog is even visible. The lists are refreshed once after the loop.
            w->AddFaxRecipient(name, number, true);
        } else {
            w->AddSmsRecipient(name, number, true);
        }
    }
    w->refreshCounts();
    // The text goes to the field of the text page, whichever page was asked for. An empty text
    // leaves the field as it is.
    if (!text.isEmpty()) {
        w->setText(text);
    }
    dlg.resize(1000, 700);
    dlg.exec();
}
