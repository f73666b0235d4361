/*
 * Shows the calls a search finds and lets the user fill in the consultation of the current one. A
 * search goes from the input boxes through searchInput and bcmdSeekClick to RunLogQuery, which
 * loads m_rows, lays out the columns and ends in loadPanel. The other way, a change in the panel
 * goes through onPanelEdited into the current row and stays pending there until it is posted. A
 * new search, a new row and closing call postPending before they go on. m_loading is set while the
 * program itself fills the panel, so that this does not count as user input.
 */
#include "unCtiLog.h"

#include "unCtiLogDialogs.h"
#include "unCtiLogGridDelegate.h"
#include "unCallLogWidgets.h"
#include "unDataToExcel.h"
#include "unDialService.h"
#include "unFieldTitle.h"
#include "unFieldinfo.h"
#include "unGetdate.h"
#include "unGetgubun.h"
#include "unFormHelpers.h"
#include "unGridLook.h"
#include "unIniFile.h"
#include "unItems.h"

#include <QApplication>
#include <QButtonGroup>
#include <QRegularExpressionValidator>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// saveLayout and restoreLayout both look under this section; under a new name the saved column
// order would no longer be found.
const char kPlacementSection[] = "NORMAL_DATA";

// maxLength counts only for editable boxes. A fixed list has no line edit, so lineEdit() would be
// null there.
QComboBox *makeCombo(int maxLength, bool editable = true)
{
    auto *box = new QComboBox;
    box->setEditable(editable);
    if (editable) {
        box->lineEdit()->setMaxLength(maxLength);
    }
    box->setMinimumWidth(110);
    return box;
}

// Replaces the items with signals blocked, since a refill of a panel box would otherwise reach
// onPanelEdited as a change by the user. An editable box gets its text back. A fixed list falls to
// its first item, so for dbclDamdang a loadPanel has to follow.
void setItems(QComboBox *box, const QStringList &items)
{
    const QString keep = box->currentText();
    box->blockSignals(true);
    box->clear();
    box->addItems(items);
    if (box->isEditable()) {
        box->setEditText(keep);
    }
    box->blockSignals(false);
}

// The English locale groups by commas whatever the system locale is: 1234567 becomes "1,234,567".
QString moneyText(qint64 v)
{
    return QLocale(QLocale::English).toString(v);
}

// The reverse of moneyText: "1,500" gives 1500. Empty text or a lone minus gives 0, because
// toLongLong returns 0 for what it cannot read.
qint64 moneyValue(QString text)
{
    text.remove(QLatin1Char(','));
    return text.trimmed().toLongLong();
}

} // namespace

// m_rows is created before the body runs because buildGrid hands it to the table. inform, ask and
// chooseDeleteScope are set first, as the connections made below report through inform. The lists
// and the first query are left to showEvent.
TfrmCtiLog::TfrmCtiLog(TCallLogEnv env, QWidget *parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rows(std::make_unique<TCtiLogRows>())
{
    setObjectName(QStringLiteral("frmCtiLog"));
    setWindowTitle(QStringLiteral("통화 내역조회"));
    inform = [this](const QString &text) { QMessageBox::information(this, QStringLiteral("확인"), text); };
    ask = [this](const QString &text) {
        return QMessageBox::question(this, QStringLiteral("확인"), text, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    };
    chooseDeleteScope = [this] { return TfrmCtilogdelete_mode::Choose(this, m_env.isAdmin, m_env.clientserverMode); };
    LoadListLayout(m_layout, m_env.settings, 0);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    // buildMenu connects to rdgLog and so has to follow buildGrid, and the name list below needs
    // the widgets of all the panels to exist.
    buildSearchPanel();
    buildCommandBar();
    buildGrid();
    buildEditPanel();
    buildMenu();
    // Names for the layout files and the tests.
    const QList<std::pair<QWidget *, const char *>> named { { edName, "edName" }, { edTel, "edTel" }, { cbCtisort, "cbCtisort" },
        { dbmMemo1, "dbmMemo1" }, { dbmMemo2, "dbmMemo2" }, { dbclState, "dbclState" }, { dbclAsdoc, "dbclAsdoc" },
        { bcmdCtisave, "bcmdCtisave" }, { bcmdCtiappend, "bcmdCtiappend" }, { bcmdCtidelete, "bcmdCtidelete" },
        { edAsmoney, "edAsmoney" }, { edAsinmoney, "edAsinmoney" }, { labMisoo, "labMisoo" }, { sbPlay, "sbPlay" } };
    for (const auto &[w, name] : named) {
        w->setObjectName(QLatin1String(name));
    }
    m_split = new QSplitter(Qt::Vertical);
    m_split->addWidget(rdgLog);
    m_split->addWidget(pnCtibottom);
    m_split->setStretchFactor(0, 1);
    root->addWidget(pnSeek);
    root->addWidget(pnCommand);
    root->addWidget(m_split, 1);
    connect(m_split, &QSplitter::splitterMoved, this, [this] {
        // A panel dragged to 150 pixels is stored as 200, the same floor showEvent applies when it
        // restores the height.
        m_layout.cti_pnbottom_height = std::max(200, pnCtibottom->height());
        SaveListLayout(m_layout, m_env.settings);
    });

    m_rows->hooks().fieldChanged = nullptr;
    connect(m_rows.get(), &db::RowSet::stateChanged, this, [this] { onStateChanged(); });
    // Keeps the counter in step with rows that enter the model after RunLogQuery has reported its
    // number. Calling an unset std::function would throw, hence the test.
    connect(m_rows.get(), &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_env.showRecordCount) {
            m_env.showRecordCount(m_rows.get(), QStringLiteral("읽음/전체"), m_rows->rowCount());
        }
    });
    connect(m_rows.get(), &db::CursorTableModel::fetchFailed, this, [this](const QString &m) { inform(m); });

    // Blocked because the toggled handler would save the layout and run a query while the form is
    // still being built.
    cbCtisort->blockSignals(true);
    cbCtisort->setChecked(m_layout.cti_sort_desc != 0);
    cbCtisort->blockSignals(false);
    ResetLogSearch();
    updateRowButtons();
}

// m_rows is a member and goes before the base class deletes the child widgets. Taking the model
// off the table first keeps the view from outliving a model it still uses.
TfrmCtiLog::~TfrmCtiLog()
{
    rdgLog->setModel(nullptr);
}

// ---- building -----------------------------------------------------------------------

void TfrmCtiLog::buildSearchPanel()
{
    pnSeek = new QWidget(this);
    pnSeek->setObjectName(QStringLiteral("pnSeek"));
    auto *g = new QGridLayout(pnSeek);
    g->setContentsMargins(4, 2, 4, 2);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);

    dtpStart = new QDateTimeEdit;
    dtpEnd = new QDateTimeEdit;
    for (QDateTimeEdit *d : { dtpStart, dtpEnd }) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
        d->setCalendarPopup(true);
    }
    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("기간")));
    period->addWidget(dtpStart);
    period->addWidget(new QLabel(QStringLiteral("부터")));
    period->addWidget(dtpEnd);
    period->addWidget(new QLabel(QStringLiteral("까지")));
    auto *subal = new QHBoxLayout;
    rgSubal = AddSubalChoice(subal, this);
    period->addSpacing(12);
    period->addLayout(subal);
    period->addStretch(1);
    cbCtisort = new QCheckBox(QStringLiteral("역순 정렬"));
    period->addWidget(cbCtisort);
    g->addLayout(period, 0, 0, 1, 10);

    cblConcern1 = makeCombo(10);
    cblConcern2 = makeCombo(20);
    cblState = makeCombo(10);
    // Not editable, so the counsellor can only be picked from the list; ResetLogSearch therefore
    // handles this box by index and not by text.
    cblDamdang = makeCombo(20, false);
    cblAsddname = makeCombo(20);
    cblAsstate = makeCombo(10);
    cblAsdoc = makeCombo(10);
    edName = new QLineEdit;
    edName->setMaxLength(20);
    edTel = new QLineEdit;
    edTel->setMaxLength(20);
    labConcern1 = new QLabel(QStringLiteral("관계1"));
    labConcern2 = new QLabel(QStringLiteral("관계2"));
    const QList<std::pair<QWidget *, QWidget *>> row1 { { new QLabel(QStringLiteral("이름/회사")), edName },
        { new QLabel(QStringLiteral("전화번호")), edTel }, { new QLabel(QStringLiteral("접수구분")), cblState },
        { new QLabel(QStringLiteral("상 담 자")), cblDamdang }, { labConcern1, cblConcern1 } };
    const QList<std::pair<QWidget *, QWidget *>> row2 { { labConcern2, cblConcern2 },
        { new QLabel(QStringLiteral("주요내용")), cblAsdoc }, { new QLabel(QStringLiteral("처리상태")), cblAsstate },
        { new QLabel(QStringLiteral("A/S 담당자")), cblAsddname } };
    int col = 0;
    for (const auto &[label, input] : row1) {
        g->addWidget(label, 1, col++);
        g->addWidget(input, 1, col++);
    }
    col = 0;
    for (const auto &[label, input] : row2) {
        g->addWidget(label, 2, col++);
        g->addWidget(input, 2, col++);
    }
    auto *buttons = new QHBoxLayout;
    bcmdSeek = new QPushButton(QStringLiteral("검색"));
    bcmdClear = new QPushButton(QStringLiteral("검색 초기화"));
    bcmdPrint = new QPushButton(QStringLiteral("프린트"));
    bcmdExcel = new QPushButton(QStringLiteral("자료변환"));
    for (QPushButton *b : { bcmdSeek, bcmdClear, bcmdPrint, bcmdExcel }) {
        buttons->addWidget(b);
    }
    // The four pairs of the second row take columns 0 to 7, which leaves 8 and 9 for the buttons,
    // under the fifth pair of the first row.
    g->addLayout(buttons, 2, 8, 1, 2);

    connect(bcmdSeek, &QPushButton::clicked, this, &TfrmCtiLog::bcmdSeekClick);
    connect(bcmdClear, &QPushButton::clicked, this, &TfrmCtiLog::bcmdClearClick);
    connect(bcmdPrint, &QPushButton::clicked, this, &TfrmCtiLog::bcmdPrintClick);
    connect(bcmdExcel, &QPushButton::clicked, this, &TfrmCtiLog::bcmdExcelClick);
    connect(edName, &QLineEdit::returnPressed, this, &TfrmCtiLog::bcmdSeekClick);
    // Enter in the number box only moves the focus on, while Enter in the name box starts the
    // search.
    connect(edTel, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    // The order is part of the SQL that LogSelect builds, so a change needs a new query and not
    // just a re-sort of the loaded rows.
    connect(cbCtisort, &QCheckBox::toggled, this, [this](bool on) {
        m_layout.cti_sort_desc = on ? 1 : 0;
        SaveListLayout(m_layout, m_env.settings);
        bcmdSeekClick();
    });
    // The second relation list follows the first.
    cblConcern2->installEventFilter(this);
}

// Play, dial and delete use the same slots as their entries in buildMenu, so a change in a slot
// affects the bar, the context menu and the shortcut keys together.
void TfrmCtiLog::buildCommandBar()
{
    pnCommand = new QWidget(this);
    pnCommand->setObjectName(QStringLiteral("pnCommand"));
    auto *h = new QHBoxLayout(pnCommand);
    h->setContentsMargins(4, 0, 4, 0);
    sbHangup = new QToolButton;
    sbHangup->setText(QStringLiteral("전화걸기"));
    sbHangup->setToolTip(QStringLiteral("전화걸기"));
    sbPlay = new QToolButton;
    sbPlay->setText(QStringLiteral("듣기"));
    bcmdCtidelete = new QPushButton(QStringLiteral("삭제"));
    bcmdCtiappend = new QPushButton(QStringLiteral("추가"));
    bcmdCtisave = new QPushButton(QStringLiteral("저장"));
    h->addWidget(sbHangup);
    h->addWidget(sbPlay);
    h->addStretch(1);
    h->addWidget(bcmdCtidelete);
    h->addWidget(bcmdCtiappend);
    h->addWidget(bcmdCtisave);
    connect(sbHangup, &QToolButton::clicked, this, &TfrmCtiLog::sbHangupClick);
    connect(sbPlay, &QToolButton::clicked, this, &TfrmCtiLog::nnPlayClick);
    connect(bcmdCtidelete, &QPushButton::clicked, this, &TfrmCtiLog::bcmdCtideleteClick);
    connect(bcmdCtiappend, &QPushButton::clicked, this, &TfrmCtiLog::bcmdCtiappendClick);
    connect(bcmdCtisave, &QPushButton::clicked, this, [this] { bcmdCtisaveClick(); });
}

void TfrmCtiLog::buildGrid()
{
    rdgLog = new QTableView;
    rdgLog->setObjectName(QStringLiteral("rdgLog"));
    rdgLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    rdgLog->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are not edited in place. Changes go through the panel, where onPanelEdited applies the
    // consultation rule.
    rdgLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rdgLog->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    rdgLog->verticalHeader()->setDefaultSectionSize(18);
    rdgLog->verticalHeader()->setVisible(false);
    rdgLog->horizontalHeader()->setSectionsMovable(true);
    rdgLog->setContextMenuPolicy(Qt::CustomContextMenu);
    rdgLog->setItemDelegate(new TCtiLogGridDelegate(m_env.look, rdgLog));
    rdgLog->setModel(m_rows.get());
    rdgLog->installEventFilter(this);
    connect(rdgLog->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) {
            // Ignores the selection that bcmdCtiappendClick makes under m_loading, a selection
            // that has been cleared, and a row the model already stands on, which needs no reload.
            if (m_loading || !current.isValid() || current.row() == m_rows->currentRow()) {
                return;
            }
            if (!m_rows->setCurrentRow(current.row())) {
                inform(m_rows->lastFailure());
            }
            // loadPanel reads the model's current row and not the grid's, so after a failed move
            // the panel still shows the row that edits would go to.
            loadPanel();
        });
    connect(rdgLog, &QTableView::doubleClicked, this, [this] { rdgLogDblClick(); });
    // setupColumns moves sections with the header's signals blocked, so a move that arrives here
    // is not one of its own and can be saved at once.
    connect(rdgLog->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        m_columnMoved = true;
        saveLayout();
    });
    connect(rdgLog->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] {
        if (m_columnMoved) {
            saveLayout();
        }
        m_columnMoved = false;
    });
}

void TfrmCtiLog::buildEditPanel()
{
    pnCtibottom = new QWidget;
    pnCtibottom->setObjectName(QStringLiteral("pnCtibottom"));
    auto *v = new QVBoxLayout(pnCtibottom);
    v->setContentsMargins(2, 2, 2, 2);
    auto *g = new QGridLayout;
    labCstime = new QLabel;
    dbclDamdang = makeCombo(20, false);
    dbclState = makeCombo(10);
    dbclAsdoc = makeCombo(80);
    dbclAsstate = makeCombo(20);
    dbcbAsddname = makeCombo(20);
    edAspdatetime = new QLineEdit;
    edAsdatetime = new QLineEdit;
    edAsmoney = new QLineEdit;
    edAsinmoney = new QLineEdit;
    labMisoo = new QLabel;
    labMisoo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labMisoo->setFrameShape(QFrame::StyledPanel);
    for (QLineEdit *e : { edAsmoney, edAsinmoney }) {
        e->setAlignment(Qt::AlignRight);
        // Takes an optional minus and up to 15 digits or commas, such as "-1,000". Fifteen digits
        // fit a qint64, so moneyValue cannot overflow on typed text.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9,]{0,15}")), e));
    }
    // The date edits are read-only, so the user changes them only through the button. The field
    // name is copied into the lambda, which ties each button to its own column.
    auto dateRow = [this](QLineEdit *edit, const QString &field) {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        edit->setReadOnly(true);
        auto *b = new QToolButton;
        b->setText(QStringLiteral("…"));
        h->addWidget(edit, 1);
        h->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, field] { pickVisitDate(field); });
        return w;
    };
    auto *labState = new QPushButton(QStringLiteral("접수구분 ▼"));
    auto *labAsdoc = new QPushButton(QStringLiteral("주요내용 ▼"));
    auto *labAsstate = new QPushButton(QStringLiteral("처리상태 ▼"));
    for (QPushButton *b : { labState, labAsdoc, labAsstate }) {
        b->setFlat(true);
    }
    // The numbers 13, 18 and 17 must match the kinds fillLists loads into the same boxes, or the
    // editor would open on another list than the one beside the button.
    connect(labState, &QPushButton::clicked, this, [this] { editItemKind(13); });
    connect(labAsdoc, &QPushButton::clicked, this, [this] { editItemKind(18); });
    connect(labAsstate, &QPushButton::clicked, this, [this] { editItemKind(17); });
    const QList<std::pair<QWidget *, QWidget *>> cells { { new QLabel(QStringLiteral("접수일자")), labCstime },
        { new QLabel(QStringLiteral("상담자")), dbclDamdang }, { labState, dbclState }, { labAsdoc, dbclAsdoc },
        { labAsstate, dbclAsstate }, { new QLabel(QStringLiteral("A/S 담당자")), dbcbAsddname },
        { new QLabel(QStringLiteral("방문예정일")), dateRow(edAspdatetime, QStringLiteral("ASPDATETIME")) },
        { new QLabel(QStringLiteral("방문일자")), dateRow(edAsdatetime, QStringLiteral("ASDATETIME")) },
        { new QLabel(QStringLiteral("발생금액")), edAsmoney }, { new QLabel(QStringLiteral("입금액")), edAsinmoney },
        { new QLabel(QStringLiteral("미수금")), labMisoo } };
    // Six pairs go down, then the next block starts two columns further right. Cell 7, 방문일자, has
    // row 7 % 6 = 1 and columns 2 and 3.
    for (int i = 0; i < cells.size(); ++i) {
        g->addWidget(cells[i].first, i % 6, (i / 6) * 2);
        g->addWidget(cells[i].second, i % 6, (i / 6) * 2 + 1);
    }
    auto *memos = new QHBoxLayout;
    const QColor light = ToQColor(LightenColor(m_env.look.selectBColor, m_env.userInfo.GRID_BORDER_LIGHT_RATIO));
    // The list holds the addresses of the two members, so the assignment in the loop sets dbmMemo1
    // and dbmMemo2 themselves.
    for (const auto &[caption, memo] : { std::pair { u"접\n수\n내\n용", &dbmMemo1 }, std::pair { u"처\n리\n결\n과", &dbmMemo2 } }) {
        auto *cap = new QLabel(QString::fromUtf16(caption));
        cap->setAutoFillBackground(true);
        QPalette p = cap->palette();
        p.setColor(QPalette::Window, light);
        cap->setPalette(p);
        cap->setAlignment(Qt::AlignCenter);
        *memo = new QPlainTextEdit;
        memos->addWidget(cap);
        memos->addWidget(*memo, 1);
    }
    auto *h = new QHBoxLayout;
    h->addLayout(g);
    h->addLayout(memos, 1);
    v->addLayout(h);

    dbclDamdang->setEnabled(m_env.canChangeManager);
    const QList<std::pair<QComboBox *, const char *>> combos { { dbclDamdang, "DDNAME" }, { dbclState, "STATE" },
        { dbclAsdoc, "DOC" }, { dbclAsstate, "ASSTATE" }, { dbcbAsddname, "ASDDNAME" } };
    for (const auto &[box, field] : combos) {
        const QString f = QLatin1String(field);
        // currentTextChanged also fires when loadPanel sets the text; onPanelEdited drops those
        // calls by testing m_loading.
        connect(box, &QComboBox::currentTextChanged, this, [this, f](const QString &t) { onPanelEdited(f, t); });
    }
    connect(dbmMemo1, &QPlainTextEdit::textChanged, this, [this] { onPanelEdited(QStringLiteral("MEMO1"), dbmMemo1->toPlainText()); });
    connect(dbmMemo2, &QPlainTextEdit::textChanged, this, [this] { onPanelEdited(QStringLiteral("MEMO2"), dbmMemo2->toPlainText()); });
    // textEdited fires for typing only, so the commas loadPanel puts in do not come back as an
    // edit. The row gets the number, not the text.
    connect(edAsmoney, &QLineEdit::textEdited, this, [this](const QString &t) { onPanelEdited(QStringLiteral("ASMONEY"), moneyValue(t)); });
    connect(edAsinmoney, &QLineEdit::textEdited, this, [this](const QString &t) { onPanelEdited(QStringLiteral("ASINMONEY"), moneyValue(t)); });
}

void TfrmCtiLog::buildMenu()
{
    pmLog = new QMenu(this);
    // The slot type is left open because the entries pass both member functions and lambdas. The
    // action is returned for those that need a shortcut or are switched on and off later.
    auto add = [this](const QString &text, auto slot) {
        QAction *a = pmLog->addAction(text);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("연결된 고객정보 확인"), &TfrmCtiLog::rdgLogDblClick);
    pmLog->addSeparator();
    add(QStringLiteral("녹취 자료 듣기"), &TfrmCtiLog::nnPlayClick);
    add(QStringLiteral("녹취 파일 다른이름으로 저장"), &TfrmCtiLog::nnRenameClick);
    pmLog->addSeparator();
    nnSms = add(QStringLiteral("휴대폰 문자 발송"), &TfrmCtiLog::nnSmsClick);
    // Without a message window callback there is nothing to open, so the entry stays grey.
    nnSms->setEnabled(bool(m_env.openSms));
    nnHangup = add(QStringLiteral("전화 걸기"), &TfrmCtiLog::sbHangupClick);
    nnHangup->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    pmLog->addSeparator();
    nnDelete = add(QStringLiteral("삭제"), &TfrmCtiLog::bcmdCtideleteClick);
    nnDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    pmLog->addSeparator();
    QAction *print = add(QStringLiteral("인쇄"), &TfrmCtiLog::bcmdPrintClick);
    print->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
    pmLog->addSeparator();
    add(QStringLiteral("구버젼 데이터 등록일자  재설정"), &TfrmCtiLog::nnCtime_fixClick);
    add(QStringLiteral("필드 정보 설정( 숨김/보이기)"), [this] {
        // A true result means the column file may have changed, so it is applied to the grid again
        // straight away.
        if (ShowFieldInfo(rdgLog, columnFilePath(), this)) {
            LoadGridLayout(rdgLog, columnFilePath());
        }
    });
    add(QStringLiteral("위치저장"), &TfrmCtiLog::saveLayout);
    pmLog->addSeparator();
    pmLog->addAction(QStringLiteral("모두보기"));
    // A menu's shortcuts do not work for the form while the menu is closed, so these actions are
    // added to the form too. The context limits them to the form and its children; otherwise Del
    // would act throughout the main window.
    for (QAction *a : pmLog->actions()) {
        if (!a->shortcut().isEmpty()) {
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
    }
    connect(rdgLog, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        pmLog->popup(rdgLog->viewport()->mapToGlobal(p));
    });
}

QString TfrmCtiLog::columnFilePath() const
{
    return m_env.settings.systemFile(QLatin1String(kCallLogColumnFile));
}

// Holds the header state and is separate from the column file that ShowFieldInfo works on.
// RunLogQuery applies this one first and the column file after it.
QString TfrmCtiLog::placementPath() const
{
    return m_env.settings.systemFile(QStringLiteral("gridctilog.ini"));
}

// Fills the search boxes and the panel boxes from the same lists. Each read is guarded on its own,
// so when one fails the user sees the message and the remaining lists are still read.
void TfrmCtiLog::fillLists()
{
    TDbContext &ctx = m_env.ctx;
    const auto guarded = [this](const std::function<void()> &fill) {
        try {
            fill();
        } catch (const db::Error &e) {
            inform(e.message());
        }
    };
    QStringList items;
    guarded([&] { FillManagerList(ctx, items, QString()); });
    setItems(cblDamdang, items);
    setItems(dbclDamdang, items);
    items.clear();
    guarded([&] { FillDistinctValues(ctx, QStringLiteral("CONCERN1"), QStringLiteral("CONCERN1"), items, false, QString()); });
    setItems(cblConcern1, items);
    const QList<std::pair<int, std::pair<QComboBox *, QComboBox *>>> kinds { { 13, { cblState, dbclState } },
        { 17, { cblAsstate, dbclAsstate } }, { 18, { cblAsdoc, dbclAsdoc } } };
    for (const auto &[kind, boxes] : kinds) {
        // Emptied before the read, so a failure does not put the items of the previous kind into
        // these boxes.
        items.clear();
        guarded([&] { LoadItems(ctx.db, items, kind, QString()); });
        setItems(boxes.first, items);
        setItems(boxes.second, items);
    }
    // Needs no guard: AfterSalesStaff catches the database error itself and returns one empty
    // item.
    items = AfterSalesStaff(ctx);
    setItems(cblAsddname, items);
    setItems(dbcbAsddname, items);
    labConcern1->setText(FieldTitle(m_env.userInfo.FieldTitles, u"CONCERN1", nullptr, {}, u"관계1"));
    labConcern2->setText(FieldTitle(m_env.userInfo.FieldTitles, u"CONCERN2", nullptr, {}, u"관계2"));
}

// Hides all columns first, then shows those named in CtiLogColumns in that order. A column the
// query returns but the list does not name stays hidden, while m_rows can still read its value.
void TfrmCtiLog::setupColumns()
{
    QHeaderView *h = rdgLog->horizontalHeader();
    // moveSection reports each move through sectionMoved, and that handler would save this
    // built-in order over the user's own.
    h->blockSignals(true);
    for (int c = 0; c < m_rows->columnCount(); ++c) {
        rdgLog->setColumnHidden(c, true);
    }
    int visual = 0;
    for (const TCtiColumn &col : CtiLogColumns()) {
        const QString field = QLatin1String(col.field);
        const int c = m_rows->columnIndex(field);
        // A listed field the query does not return is passed over and takes up no position.
        if (c < 0) {
            continue;
        }
        QString title = QString::fromUtf16(col.title);
        QString user;
        FieldTitle(m_env.userInfo.FieldTitles, field, &user);
        // A title the user has given replaces the built-in one, except for DDNAME, which keeps the
        // title from the list.
        if (!user.isEmpty() && field != QLatin1String("DDNAME")) {
            title = user;
        }
        if (field == QLatin1String("CSTIME")) {
            title += cbCtisort->isChecked() ? QStringLiteral(" [▼]") : QStringLiteral(" [▲]");
        }
        m_rows->setColumnTitle(field, title);
        rdgLog->setColumnHidden(c, false);
        // moveSection takes visual positions. Those below visual are already settled and the
        // column comes from further right, so they do not shift. With model columns A, B, C and
        // the list C, A, the first step gives C, A, B and the second leaves it so.
        h->moveSection(h->visualIndex(c), visual++);
        const int width = field == QLatin1String("CSTIME") ? 150
            : field == QLatin1String("TELNO")                ? 115
            : field == QLatin1String("DOC") || field.startsWith(QLatin1String("MEMO")) ? 180
            : field == QLatin1String("TIMES") || field == QLatin1String("SUBAL") ? 55
                                                                                  : 95;
        // The visit dates get 140 in place of the 95 the chain above ends with, since they may
        // carry a time as well.
        rdgLog->setColumnWidth(c, field.startsWith(QLatin1String("ASP")) || field == QLatin1String("ASDATETIME") ? 140 : width);
    }
    h->blockSignals(false);
}

// The header state is binary, so it is written as hex text to fit in an ini line; restoreLayout
// turns it back.
void TfrmCtiLog::saveLayout()
{
    TIniFile ini(placementPath());
    ini.writeString(QLatin1String(kPlacementSection), QStringLiteral("rdgLog_state"),
        QString::fromLatin1(rdgLog->horizontalHeader()->saveState().toHex()));
    ini.updateFile();
}

void TfrmCtiLog::restoreLayout()
{
    const TIniFile ini(placementPath());
    const QByteArray state = QByteArray::fromHex(
        ini.readString(QLatin1String(kPlacementSection), QStringLiteral("rdgLog_state")).toLatin1());
    // With no saved state the order and widths from setupColumns stay.
    if (!state.isEmpty()) {
        rdgLog->horizontalHeader()->restoreState(state);
    }
}

// ---- showing and closing -----------------------------------------------------------------

void TfrmCtiLog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The set-up below belongs to the first show only; hiding the form and showing it again keeps
    // the rows and the search.
    if (m_shown) {
        return;
    }
    m_shown = true;
    bcmdExcel->setVisible(m_env.canExport);
    // The dial button of the devices that can call back.
    const int device = m_env.cti.device_offset;
    sbHangup->setVisible(QList<int> { 4, 1, 2, 7, 11, 13 }.contains(device) || m_env.cti.device_offset_out == 1);
    bcmdCtidelete->setVisible(m_env.ctx.user.deleteOk);
    nnDelete->setVisible(m_env.ctx.user.deleteOk);
    // This action also carries the Del key, so it is disabled as well as hidden for users who may
    // not delete.
    nnDelete->setEnabled(m_env.ctx.user.deleteOk);
    if (m_env.reloadCti) {
        m_env.cti = m_env.reloadCti();
    }
    fillLists();
    // The rights of the user become the kinds of change the rows accept: writing allows Modify and
    // Insert, deleting allows Delete. onPanelEdited and bcmdCtiappendClick report a missing right
    // when edit() or append() fails.
    m_rows->setUpdateKinds((m_env.ctx.user.writeOk ? db::UpdateKind::Modify | db::UpdateKind::Insert : db::UpdateKinds())
        | (m_env.ctx.user.deleteOk ? db::UpdateKind::Delete : db::UpdateKinds()));
    pnCtibottom->setMinimumHeight(120);
    // With a height of 800 and a stored 300 the grid gets 500 and the panel 300. Neither is asked
    // for less than 200, even if the window is too low for both.
    m_split->setSizes({ std::max(200, height() - m_layout.cti_pnbottom_height), std::max(200, m_layout.cti_pnbottom_height) });
    // Runs after fillLists because the search reads the current text of the boxes, and the fixed
    // counsellor box has none before its list is there.
    bcmdSeekClick();
    SetupGrid(rdgLog, m_env.look);
}

// True means the caller may go on: nothing was pending, the row was posted, or the user agreed to
// lose the input. In the last case the edit is still open, so callers follow up with
// m_rows->cancel().
bool TfrmCtiLog::postPending()
{
    if (!m_rows->isEditing()) {
        return true;
    }
    if (m_rows->post()) {
        return true;
    }
    return ask(m_rows->lastFailure() + QStringLiteral("\n입력한 상담 내용이 저장되지 않았습니다. 저장하지 않고 닫을까요?"));
}

void TfrmCtiLog::closeEvent(QCloseEvent *event)
{
    if (!postPending()) {
        event->ignore();
        return;
    }
    // Drops the edit the user has just agreed to lose.
    m_rows->cancel();
    TSeekStartDates dates;
    // The record is read before it is written, so that only the start date of this form changes
    // and the other values in it are kept.
    LoadSeekStartDates(dates, m_env.settings);
    dates.seek_cti_startdate = dtpStart->date().toString(QStringLiteral("yyyy-MM-dd"));
    SaveSeekStartDates(dates, m_env.settings);
    m_rows->clear();
    QWidget::closeEvent(event);
}

bool TfrmCtiLog::eventFilter(QObject *watched, QEvent *event)
{
    // The list is read when the box gets the focus, not when the first relation changes, so the
    // database is asked only once the user turns to it. SecondRelations returns one empty item on
    // a database error, so no exception leaves the event filter.
    if (watched == cblConcern2 && event->type() == QEvent::FocusIn) {
        // The second relation list, limited by the first.
        setItems(cblConcern2, SecondRelations(m_env.ctx, cblConcern1->currentText()));
        cblConcern2->setCurrentIndex(0);
    }
    if (watched == rdgLog && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        QScrollBar *bar = rdgLog->horizontalScrollBar();
        // With per-item scrolling one step of the bar is one column. Returning true keeps the
        // table from also moving its current cell.
        if (key->key() == Qt::Key_Left) {
            bar->setValue(bar->value() - 1);
            return true;
        }
        if (key->key() == Qt::Key_Right) {
            bar->setValue(bar->value() + 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- search ------------------------------------------------------------------------------

TCtiLogSearch TfrmCtiLog::searchInput() const
{
    TCtiLogSearch s;
    s.start = QDateTime(dtpStart->date(), dtpStart->time());
    s.end = QDateTime(dtpEnd->date(), dtpEnd->time());
    // The direction travels as the caption of the button, so the texts in AddSubalChoice are
    // search values too and cannot be reworded on their own.
    s.subal = rgSubal->checkedButton() ? rgSubal->checkedButton()->text() : QString();
    s.state = cblState->currentText();
    s.name = edName->text();
    s.tel = edTel->text();
    s.damdang = cblDamdang->currentText();
    s.concern1 = cblConcern1->currentText();
    s.concern2 = cblConcern2->currentText();
    s.asdoc = cblAsdoc->currentText();
    s.asstate = cblAsstate->currentText();
    s.asddname = cblAsddname->currentText();
    return s;
}

// Sets an input by its name. Line edits are found by object name; the table below adds the two
// combo boxes, which are given no object name in the constructor. For an unknown name nothing
// happens.
void TfrmCtiLog::setSearchText(const QString &control, const QString &text)
{
    if (auto *e = findChild<QLineEdit *>(control)) {
        e->setText(text);
    }
    const QHash<QString, QWidget *> inputs { { QStringLiteral("edName"), edName }, { QStringLiteral("edTel"), edTel },
        { QStringLiteral("cblState"), cblState }, { QStringLiteral("cblAsddname"), cblAsddname } };
    QWidget *w = inputs.value(control);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(text);
    } else if (auto *b = qobject_cast<QComboBox *>(w)) {
        b->setEditText(text);
    }
}

QString TfrmCtiLog::periodText() const
{
    const TCtiLogSearch s = searchInput();
    return QStringLiteral("%1 부터 %2 까지").arg(CtiTimeText(s.start), CtiTimeText(s.end));
}

void TfrmCtiLog::bcmdSeekClick()
{
    // BuildLogConditions gets the user's number settings along with the input, as it has no access
    // to the form's environment.
    TPhoneForm phone;
    phone.telAutoform = m_env.userInfo.is_tel_autoform;
    phone.defaultArea = m_env.userInfo.default_ddd;
    RunLogQuery(BuildLogConditions(searchInput(), phone));
}

void TfrmCtiLog::RunLogQuery(const SqlCondition &conditions)
{
    // Answering No keeps the pending edit and the old result; the search is given up before
    // m_conditions changes.
    if (!postPending()) {
        return;
    }
    m_rows->cancel();
    m_conditions = conditions;
    const TSqlText q = LogSelect(m_conditions, m_env.ctx.user, cbCtisort->isChecked());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_rows->setQuery(m_env.ctx.db, q.sql, q.params);
    } catch (const db::Error &e) {
        // The cursor is restored before the message opens, or the user would face a wait cursor
        // over the box. The return leaves columns and panel as they are.
        QApplication::restoreOverrideCursor();
        inform(QStringLiteral("통화 내역을 읽지 못했습니다.\n") + e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    // The order counts: the columns exist only once the query has run, the defaults come first,
    // and the saved layouts are laid over them.
    setupColumns();
    if (!m_columnMoved) {
        restoreLayout();
    }
    LoadGridLayout(rdgLog, columnFilePath());
    if (m_rows->rowCount() > 0) {
        rdgLog->selectRow(0);
        // selectRow normally moves the model through currentRowChanged, but that signal is not
        // sent when the view already stands on row 0, so the model is set here as well.
        m_rows->setCurrentRow(0);
    }
    // Also called for an empty result: with no current row it blanks the fields and disables the
    // panel.
    loadPanel();
    if (m_env.showRecordCount) {
        m_env.showRecordCount(m_rows.get(), QStringLiteral("읽음/전체"), m_rows->rowCount());
    }
    rdgLog->setFocus();
}

// Puts the inputs back but runs no query, which lets the constructor use it before the lists
// exist; bcmdClearClick adds the search.
void TfrmCtiLog::ResetLogSearch()
{
    TSeekStartDates dates;
    LoadSeekStartDates(dates, m_env.settings);
    const TLogPeriod p = InitialLogPeriod(dates.seek_cti_startdate, m_env.settings.today());
    dtpStart->setDateTime(p.start);
    dtpEnd->setDateTime(p.end);
    rgSubal->button(0)->setChecked(true);
    for (QComboBox *b : { cblState, cblConcern1, cblConcern2, cblDamdang, cblAsstate, cblAsdoc }) {
        // An empty list takes index -1. A fixed list ends on its first entry, an editable box on
        // blank text.
        b->setCurrentIndex(b->count() > 0 ? 0 : -1);
        if (b->isEditable()) {
            b->setEditText(QString());
        }
    }
    edName->clear();
    edTel->clear();
}

void TfrmCtiLog::bcmdClearClick()
{
    ResetLogSearch();
    bcmdSeekClick();
}

// ---- the consultation panel ----------------------------------------------------------------

void TfrmCtiLog::loadPanel()
{
    // Setting the boxes and memos sends the same signals as typing does. Without the flag, showing
    // a row would open it for editing.
    m_loading = true;
    const bool has = m_rows->currentRow() >= 0;
    auto text = [this, has](const char *f) { return has ? m_rows->fieldText(QLatin1String(f)) : QString(); };
    labCstime->setText(text("CSTIME"));
    const QList<std::pair<QComboBox *, const char *>> combos { { dbclDamdang, "DDNAME" }, { dbclState, "STATE" },
        { dbclAsdoc, "DOC" }, { dbclAsstate, "ASSTATE" }, { dbcbAsddname, "ASDDNAME" } };
    for (const auto &[box, field] : combos) {
        const QString v = text(field);
        if (box->isEditable()) {
            box->setEditText(v);
        } else {
            const int i = box->findText(v);
            // The counsellor of an old call may no longer be in the list. The name is added,
            // because a fixed list cannot show a text it does not hold.
            if (i < 0 && !v.isEmpty()) {
                box->addItem(v);
            }
            box->setCurrentIndex(box->findText(v));
        }
    }
    // setPlainText moves the cursor to the start and clears the undo history, so a memo that
    // already shows the right text is left alone.
    if (dbmMemo1->toPlainText() != text("MEMO1")) {
        dbmMemo1->setPlainText(text("MEMO1"));
    }
    if (dbmMemo2->toPlainText() != text("MEMO2")) {
        dbmMemo2->setPlainText(text("MEMO2"));
    }
    edAspdatetime->setText(text("ASPDATETIME"));
    edAsdatetime->setText(text("ASDATETIME"));
    // onPanelEdited reloads the panel after each keystroke in an amount. Rewriting "1500" as
    // "1,500" under the user's hands would move the cursor, so the box with the focus is skipped.
    if (!edAsmoney->hasFocus()) {
        edAsmoney->setText(has ? moneyText(m_rows->field(QStringLiteral("ASMONEY")).toLongLong()) : QString());
    }
    if (!edAsinmoney->hasFocus()) {
        edAsinmoney->setText(has ? moneyText(m_rows->field(QStringLiteral("ASINMONEY")).toLongLong()) : QString());
    }
    labMisoo->setText(has ? moneyText(m_rows->field(QStringLiteral("ASMISOOMONEY")).toLongLong()) : QString());
    // The play button appears when the row names a recording file or its GUBUN says 녹취.
    const bool recorded = has && (!text("RECFILE").isEmpty() || text("GUBUN") == QStringLiteral("녹취"));
    sbPlay->setVisible(recorded);
    pnCtibottom->setEnabled(has);
    // DialService() is tested before it is used, so a missing service just leaves dialling
    // disabled.
    const bool canDial = has && DialService() && DialService()->CanDial();
    sbHangup->setEnabled(canDial);
    nnHangup->setEnabled(canDial);
    m_loading = false;
}

// The first change puts the row into edit mode, later ones add to the same edit. Nothing reaches
// the database from here; that is left to bcmdCtisaveClick or postPending.
void TfrmCtiLog::onPanelEdited(const QString &field, const QVariant &value)
{
    if (m_loading || m_rows->currentRow() < 0) {
        return;
    }
    if (!m_rows->isEditing() && !m_rows->edit()) {
        inform(QStringLiteral("자료를 수정할 권한이 없습니다."));
        // Puts the stored value back into the control, which already shows what the user typed.
        loadPanel();
        return;
    }
    m_rows->setField(field, value);
    ApplyConsultationRule(*m_rows, field, [this](const QString &name) {
        try {
            // A failed staff lookup counts as no staff data, so the typed name stays in the row
            // and no exception leaves the slot.
            return LookupStaff(m_env.ctx.db, name);
        } catch (const db::Error &) {
            return TStaffOf {};
        }
    });
    // The rule works on the whole row and may set further fields, which the reload brings into the
    // panel. Memo typing skips it to spare a full reload at each key.
    if (field != QLatin1String("MEMO1") && field != QLatin1String("MEMO2")) {
        loadPanel();
    }
}

void TfrmCtiLog::onStateChanged()
{
    updateRowButtons();
}

// While a row is being edited only saving is offered; adding and deleting wait until it is posted
// or cancelled.
void TfrmCtiLog::updateRowButtons()
{
    const bool editing = m_rows->isEditing();
    bcmdCtiappend->setEnabled(!editing && m_env.ctx.user.writeOk);
    bcmdCtidelete->setEnabled(!editing);
    bcmdCtisave->setEnabled(editing);
}

void TfrmCtiLog::pickVisitDate(const QString &field)
{
    if (m_rows->currentRow() < 0) {
        return;
    }
    QString current = m_rows->fieldText(field);
    // A bare date such as "2024-05-01" has ten characters and gets midnight added, so the dialog
    // receives a full date and time.
    if (current.size() == 10) {
        current += QStringLiteral(" 00:00:00");
    }
    QString picked;
    if (PickDateTime(this, current, picked) == 1) {
        // Takes the same way as typed input, so the edit right and the consultation rule apply to
        // a picked date too.
        onPanelEdited(field, picked);
    }
}

void TfrmCtiLog::editItemKind(int kind)
{
    // The captions look the same to everyone, but for other users the click does nothing.
    if (!m_env.isAdmin) {
        return;
    }
    TItemKind k;
    InitItemKind(k, kind);
    TGubunEditor::User user;
    user.scope = m_env.ctx.user;
    user.isAdmin = true;
    TfrmGetgubun editor(m_env.ctx.db, k, user, this);
    editor.exec();
    // Refilled however the dialog was closed. The refill puts the fixed counsellor list on its
    // first entry, so loadPanel has to follow to show the row's own value.
    fillLists();
    loadPanel();
}

void TfrmCtiLog::bcmdCtiappendClick()
{
    if (m_rows->isEmpty() || !postPending()) {
        return;
    }
    m_rows->cancel();
    QString oid;
    try {
        // The id is fetched before append(), so a database failure here leaves no half-made row in
        // the list.
        oid = NewOid(m_env.ctx.db, m_env.settings.now());
    } catch (const db::Error &e) {
        inform(e.message());
        return;
    }
    if (!m_rows->append()) {
        inform(QStringLiteral("자료를 추가할 권한이 없습니다."));
        return;
    }
    TOwnerScope writer = m_env.ctx.user;
    // writer is a copy, so replacing the id leaves the user in the context unchanged. An empty
    // m_env.userId keeps the id from the context.
    writer.userId = m_env.userId.isEmpty() ? writer.userId : m_env.userId;
    FillNewCallRow(*m_rows, writer, oid, m_env.settings.now());
    // The model already stands on the new row, so the selection handler must not react; loadPanel
    // is called once afterwards. The row stays pending until it is saved.
    m_loading = true;
    rdgLog->selectRow(m_rows->currentRow());
    m_loading = false;
    loadPanel();
    dbmMemo1->setFocus();
}

// Returns true when the row was posted or there was nothing to save. On false the user has seen
// the reason and the input is still in the row.
bool TfrmCtiLog::bcmdCtisaveClick()
{
    if (!m_rows->isEditing()) {
        return true;
    }
    if (!m_rows->post()) {
        QString why;
        // Called only for its reason text, which is shown when the model gives no failure message
        // of its own.
        ConsultationPostAllowed(*m_rows, &why);
        inform(m_rows->lastFailure().isEmpty() ? QStringLiteral("통화 내역은 저장할 수 없습니다. (%1)").arg(why)
                                               : m_rows->lastFailure());
        return false;
    }
    if (m_env.showRecordCount) {
        m_env.showRecordCount(m_rows.get(), QStringLiteral("읽음/전체"), m_rows->rowCount());
    }
    loadPanel();
    return true;
}
