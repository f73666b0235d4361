/*
 * Builds the search form, fills its pick lists from the database each time it is shown, and turns
 * the inputs into one condition. The search button gathers the widgets into a TSeekInput, has
 * BuildSeekCondition check and translate it, and leaves the outcome in SeekWhere and SeekLimit,
 * with SeekOk set just before the dialog closes. The group condition takes a path of its own: it
 * is built when groups are picked and kept in ConcernsWhere until the search. Callers should read
 * SeekOk first, since the other results keep their values from an earlier search.
 */
#include "unSeekdata.h"

#include "unDateFunctions.h"
#include "unGetdate.h"
#include "unItems.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace
{

QLineEdit *lineEdit(QWidget *parent, const QString &name, int maxLength, bool upper = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    if (upper) {
        // textEdited fires for the user's typing but not for setText, so the replacement does not
        // call itself. setText moves the cursor to the end, hence the saved position: typing in
        // the middle of a word would otherwise jump.
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            const int at = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(at);
        });
    }
    return e;
}

QComboBox *combo(QWidget *parent, const QString &name, bool editable, int maxLength = 0)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    // A combo box has a line edit only when it is editable, so the length limit can be set only
    // then.
    if (editable && maxLength > 0) {
        c->lineEdit()->setMaxLength(maxLength);
    }
    // The blank first row stands for no choice. cbExtstr relies on it, as its index 0 means that
    // no field is picked.
    c->addItem(QString());
    return c;
}

// Makes one exclusive set of buttons whose ids are the positions of the captions, from 0. input()
// casts these ids straight to TSexChoice and TMaskChoice, so the order of the captions must match
// those enums. The list must not be empty, because the first button is checked at the end.
QButtonGroup *radios(QWidget *parent, QHBoxLayout *row, const QStringList &captions)
{
    auto *group = new QButtonGroup(parent);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions.at(i), parent);
        group->addButton(b, i);
        row->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return group;
}

} // namespace

TfrmSeekdata::TfrmSeekdata(TSeekEnv env, QWidget *parent)
    : QDialog(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmSeekdata"));
    setWindowTitle(QStringLiteral("자료찾기"));
    inform = [this](const QString &t) { QMessageBox::warning(this, QStringLiteral("확인"), t); };
    // The picker returns the names as one text with line breaks; "A\r\nB" becomes A and B, and a
    // text left empty gives an empty list. Both this and inform are set first and can be replaced
    // once the dialog is built.
    pickGroups = [] {
        QString names;
        PickConcerns({ QStringLiteral("CONCERNS"), QString() }, nullptr, &names);
        return names.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    };
    auto *grid = new QGridLayout(this);
    int row = 0;
    // Places a caption and its widget in one of two halves of the grid: col 0 takes grid columns 0
    // and 1, col 1 takes 2 and 3. The row advances only after the right half, so each left entry
    // needs a right one after it or a step of `row` by hand.
    auto add = [&](const QString &caption, QWidget *w, int col = 0, QLabel **label = nullptr) {
        auto *l = new QLabel(caption, this);
        if (label) {
            *label = l;
        }
        grid->addWidget(l, row, col * 2);
        grid->addWidget(w, row, col * 2 + 1);
        if (col == 1) {
            ++row;
        }
    };
    auto pair = [&](QLineEdit *a, QLineEdit *b) {
        auto *w = new QWidget(this);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a);
        h->addWidget(new QLabel(QStringLiteral("~"), w));
        h->addWidget(b);
        return w;
    };
    edName = lineEdit(this, QStringLiteral("edName"), 20);
    edIpin = lineEdit(this, QStringLiteral("edIpin"), 20, true);
    edNamecode = lineEdit(this, QStringLiteral("edNamecode"), 20, true);
    edOffice = lineEdit(this, QStringLiteral("edOffice"), 26);
    edBranch = lineEdit(this, QStringLiteral("edBranch"), 20);
    edDuty = lineEdit(this, QStringLiteral("edDuty"), 20);
    edTel = lineEdit(this, QStringLiteral("edTel"), 4);
    edTel->setPlaceholderText(QStringLiteral("끝에서 4자리만 입력합니다"));
    edEmail = lineEdit(this, QStringLiteral("edEmail"), 40);
    cblUser = combo(this, QStringLiteral("cblUser"), false);
    cblSosock = combo(this, QStringLiteral("cblSosock"), false);
    cblConcern1 = combo(this, QStringLiteral("cblConcern1"), true, 10);
    cblConcern2 = combo(this, QStringLiteral("cblConcern2"), true, 20);
    edDong = lineEdit(this, QStringLiteral("edDong"), 20);
    edZip = lineEdit(this, QStringLiteral("edZip"), 7);
    edSeekstr = lineEdit(this, QStringLiteral("edSeekstr"), 20);
    edMemo = lineEdit(this, QStringLiteral("edMemo"), 20);
    cbPic = new QCheckBox(QStringLiteral("사진등록된 고객"), this);

    add(QStringLiteral("이름"), edName);
    add(FieldTitle(m_env.titles, u"IPIN", nullptr, {}, u"I/My-PIN"), edIpin, 1);
    add(FieldTitle(m_env.titles, u"NAMECODE", nullptr, {}, u"관리번호"), edNamecode);
    add(FieldTitle(m_env.titles, u"OFFICE", nullptr, {}, u"회사명"), edOffice, 1);
    add(FieldTitle(m_env.titles, u"BRANCH", nullptr, {}, u"부서"), edBranch);
    add(FieldTitle(m_env.titles, u"DUTY", nullptr, {}, u"직책"), edDuty, 1);
    auto *sexRow = new QWidget(this);
    auto *sexLayout = new QHBoxLayout(sexRow);
    sexLayout->setContentsMargins(0, 0, 0, 0);
    // The buttons are grouped by a QButtonGroup, which keeps this choice independent of the mask
    // choice built the same way below.
    rgSex = radios(this, sexLayout, { "모두", "남자", "여자", "기타" });
    add(QStringLiteral("성별"), sexRow);
    add(QStringLiteral("전화"), edTel, 1);
    add(QStringLiteral("E-Mail"), edEmail);
    add(FieldTitle(m_env.titles, u"DDNAME", nullptr, {}, u"담당자"), cblUser, 1);
    add(QStringLiteral("소속"), cblSosock);
    auto *groups = new QWidget(this);
    auto *gl = new QHBoxLayout(groups);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->addWidget(cblConcern1);
    auto *sbSeekConcerns = new QToolButton(groups);
    sbSeekConcerns->setText(QStringLiteral("…"));
    sbSeekConcerns->setToolTip(QStringLiteral("다중 소속(그룹) 에서 검색"));
    gl->addWidget(sbSeekConcerns);
    labConcerns = new QLabel(groups);
    gl->addWidget(labConcerns);
    add(FieldTitle(m_env.titles, u"CONCERN1", nullptr, {}, u"관계"), groups, 1);
    add(QStringLiteral("관계(2)"), cblConcern2);
    add(QStringLiteral("주소"), edDong, 1);
    add(QStringLiteral("우편번호"), edZip);
    add(QString(), cbPic, 1);
    auto *maskRow = new QWidget(this);
    auto *maskLayout = new QHBoxLayout(maskRow);
    maskLayout->setContentsMargins(0, 0, 0, 0);
    rgMask = radios(this, maskLayout, { "모든 자료", "☞ 표시된 자료만 검색", "☞ 표시된 자료 제외" });
    grid->addWidget(maskRow, row++, 0, 1, 4);

    edBirthdays = dateEdit(this, QStringLiteral("edBirthdays"));
    edBirthdaye = dateEdit(this, QStringLiteral("edBirthdaye"));
    add(QStringLiteral("생  일"), pair(edBirthdays, edBirthdaye), 0, &labBirthday);
    auto *modes = new QWidget(this);
    auto *ml = new QHBoxLayout(modes);
    ml->setContentsMargins(0, 0, 0, 0);
    // These two are in no button group; they exclude each other because they share the parent
    // `modes`.
    rbBirthmode0 = new QRadioButton(QStringLiteral("생일로 검색 (나이 불문)"), modes);
    rbBirthmode1 = new QRadioButton(QStringLiteral("출생일로 검색 (나이 적용)"), modes);
    rbBirthmode0->setChecked(true);
    ml->addWidget(rbBirthmode0);
    ml->addWidget(rbBirthmode1);
    // Fills the right half beside the birthday without going through add(), so the row is advanced
    // by hand.
    grid->addWidget(modes, row, 2, 1, 2);
    ++row;
    edMarrydays = dateEdit(this, QStringLiteral("edMarrydays"));
    edMarrydaye = dateEdit(this, QStringLiteral("edMarrydaye"));
    add(QStringLiteral("결혼기념일"), pair(edMarrydays, edMarrydaye));
    add(FieldTitle(m_env.titles, u"SEEKSTR", nullptr, {}, u"검색어"), edSeekstr, 1);
    grid->addWidget(
        new QLabel(QStringLiteral("생일및 결혼 기념일은 음력으로 입력된 자료도 함께 검색됩니다."), this),
        row++, 0, 1, 4);
    edWdates = dateEdit(this, QStringLiteral("edWdates"));
    edWdatee = dateEdit(this, QStringLiteral("edWdatee"));
    add(QStringLiteral("등록일"), pair(edWdates, edWdatee));
    edEdates = dateEdit(this, QStringLiteral("edEdates"));
    edEdatee = dateEdit(this, QStringLiteral("edEdatee"));
    add(QStringLiteral("수정일"), pair(edEdates, edEdatee), 1);
    edUserdate0s = dateEdit(this, QStringLiteral("edUserdate0s"));
    edUserdate0e = dateEdit(this, QStringLiteral("edUserdate0e"));
    add(FieldTitle(m_env.titles, u"EXT1", nullptr, {}, u"사용자지정 1"), pair(edUserdate0s, edUserdate0e));
    edUserdate1s = dateEdit(this, QStringLiteral("edUserdate1s"));
    edUserdate1e = dateEdit(this, QStringLiteral("edUserdate1e"));
    add(FieldTitle(m_env.titles, u"EXT2", nullptr, {}, u"사용자지정 2"), pair(edUserdate1s, edUserdate1e), 1);
    cbExtstr = combo(this, QStringLiteral("cbExtstr"), false);
    // The fields land on rows 1 to 5 after the blank one; input() passes that row number on as
    // extstrField.
    for (const char16_t *f : { u"EXTSTR1", u"EXTSTR2", u"EXTSTR3", u"EXTSTR4", u"EXTSTR5" }) {
        cbExtstr->addItem(FieldTitle(m_env.titles, f, nullptr, {}, f));
    }
    cbExtstrDoc = combo(this, QStringLiteral("cbExtstrDoc"), true, 30);
    cbExtstrDoc->hide();
    auto *ext = new QWidget(this);
    auto *el = new QHBoxLayout(ext);
    el->setContentsMargins(0, 0, 0, 0);
    el->addWidget(cbExtstr);
    el->addWidget(cbExtstrDoc);
    add(QStringLiteral("사용자 필드"), ext);
    add(QStringLiteral("메모"), edMemo, 1);
    cblLimit = combo(this, QStringLiteral("cblLimit"), true, 20);
    for (const char *n :
        { "100", "200", "300", "400", "500", "1000", "1500", "2000", "2500", "3000", "3500", "4000", "4500",
            "5000", "10000", "20000", "30000", "40000", "50000", "60000", "70000", "80000", "90000" }) {
        cblLimit->addItem(QLatin1String(n));
    }
    add(QStringLiteral("검색 건수"), cblLimit);

    auto *buttons = new QDialogButtonBox(this);
    // The action role does not accept the dialog by itself, so btnOkClick can keep it open when
    // the input is wrong.
    QPushButton *ok = buttons->addButton(QStringLiteral("검색"), QDialogButtonBox::ActionRole);
    ok->setObjectName(QStringLiteral("bcmdOk"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    // The row limit above sits in a left half and did not advance the row, hence the + 1.
    grid->addWidget(buttons, row + 1, 0, 1, 4);
    connect(ok, &QPushButton::clicked, this, &TfrmSeekdata::btnOkClick);
    connect(cancel, &QPushButton::clicked, this, [this] {
        SeekOk = false;
        reject();
    });
    // One connection serves both modes, since toggled also fires when the button is switched off
    // by its partner.
    connect(rbBirthmode0, &QRadioButton::toggled, this,
        [this](bool on) { labBirthday->setText(on ? QStringLiteral("생  일") : QStringLiteral("출생일")); });
    connect(cbExtstr, &QComboBox::currentIndexChanged, this, &TfrmSeekdata::cbExtstrChange);
    connect(sbSeekConcerns, &QToolButton::clicked, this, &TfrmSeekdata::sbSeekConcernsClick);
    cblConcern2->installEventFilter(this);
    cblConcern2->lineEdit()->installEventFilter(this);
    // Runs after all widgets exist, so it also reaches the line edits inside the editable combo
    // boxes. Installing the same filter twice on cblConcern2's edit is harmless, as Qt keeps it
    // only once.
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        e->installEventFilter(this);
    }
}

QLineEdit *TfrmSeekdata::dateEdit(QWidget *parent, const QString &name)
{
    auto *e = lineEdit(parent, name, 10);
    // Enter never reaches this edit, because eventFilter turns it into a move of the focus; losing
    // the focus is then what emits editingFinished.
    e->setMaximumWidth(100);
    // A date that is no date is emptied when the user leaves it.
    connect(e, &QLineEdit::editingFinished, e, [e] { e->setText(NormalizeDateText(e->text())); });
    QAction *pick = e->addAction(QIcon(), QLineEdit::TrailingPosition);
    pick->setText(QStringLiteral("…"));
    connect(pick, &QAction::triggered, e, [this, e] {
        QString picked;
        // Any result other than 1 leaves the typed text alone.
        if (PickDate(this, e->text(), picked) == 1) {
            e->setText(picked);
        }
    });
    m_dateEdits << e;
    return e;
}

// Prepares a reused dialog for another search: the flag is cleared, so leaving with Escape reports
// no search, and the four database lists are loaded anew. The refill drops the earlier choice in
// those lists, while the plain edits keep their text.
void TfrmSeekdata::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    SeekOk = false;
    if (!m_env.fontName.isEmpty()) {
        setFont(QFont(m_env.fontName, 9));
    }
    fillLists();
}

void TfrmSeekdata::fillLists()
{
    // Each list is loaded under its own try, so one failing query leaves that box with a single
    // blank row and the others still fill. An empty result gets the blank row too.
    auto fill = [](QComboBox *box, const std::function<void(QStringList &)> &load) {
        QStringList items;
        try {
            load(items);
        } catch (const db::Error &) {
            items = QStringList { QString() };
        }
        box->clear();
        box->addItems(items.isEmpty() ? QStringList { QString() } : items);
    };
    TDbContext &ctx = m_env.ctx;
    fill(cblUser, [&](QStringList &i) { FillManagerList(ctx, i, QString()); });
    fill(cblSosock, [&](QStringList &i) { FillTeamList(ctx, i); });
    fill(cblConcern1, [&](QStringList &i) {
        FillDistinctValues(ctx, QStringLiteral("CONCERN1"), QStringLiteral("CONCERN1"), i, false, QString());
    });
    fill(cblConcern2, [&](QStringList &i) {
        FillDistinctValues(ctx, QStringLiteral("CONCERN2"), QStringLiteral("CONCERN2"), i, false, QString());
    });
}

bool TfrmSeekdata::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter moves to the next input instead of starting the search. Returning true consumes
        // the key, so neither the edit nor the dialog acts on it.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    // The second relation's list depends on the first, so it is queried when the box gets the
    // focus, not when the first changes. Focus returning from a closed popup is left out: a refill
    // then would throw away the entry just picked. The combo and its line edit are both watched,
    // as either may receive the event.
    if (event->type() == QEvent::FocusIn && (watched == cblConcern2 || watched == cblConcern2->lineEdit())
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        const QString first = cblConcern1->currentText();
        QStringList items;
        try {
            FillListFromQuery(m_env.ctx, QStringLiteral("SELECT DISTINCT CONCERN2 FROM CONCERN2"),
                first.isEmpty() ? SqlCondition {}
                                : SqlCondition { QStringLiteral("CONCERN1 = ?"), { first } },
                QStringLiteral(" ORDER BY CONCERN2"), false, QString(), items, QStringLiteral("CONCERN2"));
        } catch (const db::Error &) {
            items = QStringList { QString() };
        }
        // Clearing and refilling would emit index changes for the intermediate states, so the
        // signals are held back.
        const QSignalBlocker block(cblConcern2);
        cblConcern2->clear();
        cblConcern2->addItems(items);
        cblConcern2->setCurrentIndex(0);
    }
    return QDialog::eventFilter(watched, event);
}

// Offers the stored values of the chosen user field. The query counts fields from 0 while the
// combo counts from 1 after its blank row, so EXTSTR3 at index 3 reads the rows with SORTNO
// "USERFLD2".
void TfrmSeekdata::cbExtstrChange()
{
    cbExtstrDoc->clear();
    // Covers the blank row and the -1 of no selection. The hidden box is put back to a blank text,
    // so input() passes no leftover value along with field 0.
    if (cbExtstr->currentIndex() <= 0) {
        cbExtstrDoc->addItems({ QString(), QString::fromUtf16(kSeekBlankValue) });
        cbExtstrDoc->hide();
        return;
    }
    QStringList items;
    try {
        FillListFromQuery(m_env.ctx, QStringLiteral("SELECT DOC FROM USERFLD"),
            { QStringLiteral("SORTNO = ?"),
                { QStringLiteral("USERFLD%1").arg(cbExtstr->currentIndex() - 1) } },
            QStringLiteral(" ORDER BY DOC"), false, QString(), items, QStringLiteral("DOC"));
    } catch (const db::Error &) {
        items = QStringList { QString() };
    }
    // kSeekBlankValue takes the second place here as well, behind the first row. After a failed
    // query that first row is the blank one set in the catch.
    items.insert(1, QString::fromUtf16(kSeekBlankValue));
    cbExtstrDoc->addItems(items);
    cbExtstrDoc->setCurrentIndex(0);
    cbExtstrDoc->show();
}

void TfrmSeekdata::sbSeekConcernsClick()
{
    const QStringList names = pickGroups ? pickGroups() : QStringList {};
    QString shown;
    const SqlCondition where = GroupsCondition(QStringLiteral("CONCERNS"), names, &shown);
    // A pick that gives no condition keeps the earlier one. The condition and its text change
    // together, so the label tells what will be searched.
    if (!where.isEmpty()) {
        ConcernsWhere = where;
        ConcernsText = shown;
    }
    labConcerns->setText(ConcernsText);
}

// Copies the inputs as they stand, without checking them; that is left to BuildSeekCondition. The
// group condition comes from the member set by the picker, because the label beside it only shows
// its text.
TSeekInput TfrmSeekdata::input() const
{
    TSeekInput in;
    in.name = edName->text();
    in.ipin = edIpin->text();
    in.namecode = edNamecode->text();
    in.office = edOffice->text();
    in.branch = edBranch->text();
    in.duty = edDuty->text();
    // checkedId is -1 when no button is checked; qMax turns that into the first choice.
    in.sex = TSexChoice(qMax(0, rgSex->checkedId()));
    in.tel = edTel->text();
    in.email = edEmail->text();
    in.user = cblUser->currentText();
    in.sosock = cblSosock->currentText();
    in.concern1 = cblConcern1->currentText();
    in.concernsWhere = ConcernsWhere;
    in.concern2 = cblConcern2->currentText();
    in.dong = edDong->text();
    in.zip = edZip->text();
    in.withPicture = cbPic->isChecked();
    in.mask = TMaskChoice(qMax(0, rgMask->checkedId()));
    in.birthday = { edBirthdays->text(), edBirthdaye->text() };
    in.birthByAge = rbBirthmode1->isChecked();
    in.marryday = { edMarrydays->text(), edMarrydaye->text() };
    in.seekstr = edSeekstr->text();
    in.wdate = { edWdates->text(), edWdatee->text() };
    in.edate = { edEdates->text(), edEdatee->text() };
    in.userdate0 = { edUserdate0s->text(), edUserdate0e->text() };
    in.userdate1 = { edUserdate1s->text(), edUserdate1e->text() };
    in.extstrField = qMax(0, cbExtstr->currentIndex());
    in.extstrValue = cbExtstrDoc->currentText();
    in.memo = edMemo->text();
    in.limit = cblLimit->currentText();
    return in;
}

void TfrmSeekdata::btnOkClick()
{
    // A changeable copy, because BuildSeekCondition may exchange the bounds of a range in it. They
    // are written back before the result is tested, so the user also sees them beside an error
    // message.
    TSeekInput in = input();
    const TSeekResult r = BuildSeekCondition(in, m_env.options);
    // Exchanged bounds show in the edits.
    edBirthdays->setText(in.birthday.start);
    edBirthdaye->setText(in.birthday.end);
    edMarrydays->setText(in.marryday.start);
    edMarrydaye->setText(in.marryday.end);
    if (!r.ok) {
        SeekOk = false;
        if (inform) {
            inform(r.error);
        }
        return;
    }
    // The results are stored before accept(), since closing hands control back to the caller that
    // reads them. On the error path above, SeekWhere and SeekLimit are left untouched.
    SeekWhere = r.where;
    SeekLimit = r.limit;
    SeekOk = true;
    accept();
}
