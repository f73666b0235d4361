// The customer page of the record form: its fields, captions and pick lists.
#include "dbRowSetBinder.h"
#include "unEditdata.h"

#include "unDateFunctions.h"
#include "unFormHelpers.h"
#include "unGetdate.h"
#include "unGetzip.h"
#include "unEditdataDialogs.h"
#include "unMemoview.h"
#include "unCodepage.h"
#include "unSubfunction.h"

#include <QCheckBox>
#include <QCursor>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcEditdataPage, "vudovor.customers.editdata")

namespace
{
// Caption of each field when the user set no title for it.
struct TFieldCaption {
    const char *column;
    const char16_t *caption;
    // When set, the answer of the environment's fieldTitle replaces the caption above. The EXT
    // columns start with an empty caption and show nothing until they have a title.
    bool titled; // the user may rename it (field-title table)
};

const TFieldCaption kCaptions[] = {
    { "NAMECODE", u"관리번호", true },
    { "NAME", u"이름", false },
    { "JUMINNO", u"주민번호", false },
    { "IPIN", u"I-PIN", true },
    { "BIRTHDAY", u"생일", false },
    { "MARRYDAY", u"기념일", false },
    { "CONCERN1", u"관계", true },
    { "CONCERN2", u"분류", true },
    { "JONCHING", u"존칭", false },
    { "HPHONE", u"휴대폰", false },
    { "TEL1", u"자택전화", false },
    { "ZIP1", u"우편번호", false },
    { "ADD11", u"자택주소", false },
    { "ADD12", u"상세주소", false },
    { "EMAIL", u"E-Mail", false },
    { "HPAGE", u"홈페이지", false },
    { "OFFICE", u"회사명", true },
    { "BRANCH", u"부서", true },
    { "DUTY", u"직위", true },
    { "UPMOO", u"업무", true },
    { "TEL2", u"직통전화", false },
    { "TEL301", u"내선", false },
    { "TEL3", u"대표전화", false },
    { "FAX2", u"팩스", false },
    { "ZIP2", u"우편번호", false },
    { "ADD21", u"직장주소", false },
    { "ADD22", u"상세주소", false },
    { "SEEKSTR", u"검색어", true },
    { "PRN_ADR", u"우편물", false },
    { "DDNAME", u"담당자", true },
    { "EXTSTR1", u"", true },
    { "EXTSTR2", u"", true },
    { "EXTSTR3", u"", true },
    { "EXTSTR4", u"", true },
    { "EXTSTR5", u"", true },
    { "EXT1", u"", true },
    { "EXT2", u"", true },
};

QString S(const char *text)
{
    return QString::fromLatin1(text);
}
} // namespace

// Makes the editor, binds it to the column and registers it in m_fields, where the rest of the
// form finds it by column name. NAMECODE, for example, becomes the object "dbenamecode". A column
// may be added once only, as a second call would replace the entry. The widget has no parent until
// the caller puts it in a layout.
QLineEdit *TfrmEditdata::addEdit(const QString &column, int maxChars)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("dbe") + column.toLower());
    edit->setMaxLength(maxChars);
    m_binder->bind(edit, column);
    m_fields[column] = edit;
    return edit;
}

QComboBox *TfrmEditdata::addCombo(const QString &column, bool editable)
{
    auto *box = new QComboBox;
    box->setObjectName(QStringLiteral("dbc") + column.toLower());
    // An editable box accepts values missing from its list. A fixed one, used for PRN_ADR and
    // DDNAME, takes only its entries.
    box->setEditable(editable);
    m_binder->bind(box, column);
    m_fields[column] = box;
    return box;
}

// Lays out the page group by group with a few local helpers that share `grid` and `row`. The
// labels stay empty until applyFieldTitles and most lists stay empty until fillLists, so both have
// to run after it. Handlers that need fields from several groups are connected at the end, when
// m_fields holds them.
QWidget *TfrmEditdata::buildDataPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    int row = 0;
    QGridLayout *grid = nullptr;
    auto caption = [&](const QString &column) {
        auto *label = new QLabel;
        label->setObjectName(QStringLiteral("lab") + column.toLower());
        m_captions[column] = label;
        return label;
    };
    // Each logical column takes two grid columns, caption then field: col 1 puts the caption in 2
    // and the field in 3. The span counts grid columns, so a field at col 0 with span 3 covers 1
    // to 3 and fills the whole row. group() must have run before, since it creates the grid.
    auto put = [&](const QString &column, QWidget *w, int col, int span = 1) {
        grid->addWidget(caption(column), row, col * 2);
        grid->addWidget(w, row, col * 2 + 1, 1, span);
    };
    auto group = [&](const QString &title) {
        auto *box = new QGroupBox(title);
        grid = new QGridLayout(box);
        // Only the field columns stretch, so the captions keep their natural width when the form
        // grows.
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        row = 0;
        layout->addWidget(box);
    };

    auto addressRow = [this](const QString &column, const char *button, const QString &text, bool office) {
        auto *box = new QWidget;
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(addEdit(column, 60), 1);
        auto *search = new QToolButton;
        search->setObjectName(QLatin1String(button));
        search->setText(text);
        h->addWidget(search);
        // The button is filed under its address column, so code that switches pickers on and off
        // can find it by column.
        m_pickers[column] = search;
        connect(search, &QToolButton::clicked, this, [this, office] {
            LookupAddress(office, QString());
            // The focus moves on to the detail line whether or not an address was chosen.
            m_fields[office ? S("ADD22") : S("ADD12")]->setFocus();
        });
        return box;
    };
    // A field in a row of its own, so buttons can sit beside it.
    auto inRow = [](QWidget *w) {
        auto *box = new QWidget;
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(w, 1);
        return box;
    };
    group(QStringLiteral("개인정보"));
    put(S("NAMECODE"), addEdit(S("NAMECODE"), 10), 0);
    put(S("IPIN"), addEdit(S("IPIN"), 20), 1);
    ++row;
    put(S("NAME"), addEdit(S("NAME"), 20), 0);
    {
        auto *box = new QWidget;
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        dbtJuminmask = new QLabel;
        dbtJuminmask->setObjectName(QStringLiteral("dbtJuminmask"));
        // The number is shown masked in a label and not bound to the row. eventFilter opens the
        // entry dialog on a double click here or a single click on the caption.
        dbtJuminmask->installEventFilter(this);
        h->addWidget(dbtJuminmask, 1);
        auto *sex = new QCheckBox(QStringLiteral("남"));
        m_binder->bindCheck(sex, S("SEX"), S("+"), S("-"));
        m_fields[S("SEX")] = sex;
        h->addWidget(sex);
        put(S("JUMINNO"), box, 1);
        // put() creates the caption label, so it can be fetched only after that call.
        labJuminno = m_captions[S("JUMINNO")];
        labJuminno->installEventFilter(this);
    }
    ++row;
    {
        auto *box = new QWidget;
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(addEdit(S("BIRTHDAY"), 10), 1);
        auto *lunar = new QCheckBox(QStringLiteral("음"));
        // The lunar boxes pass "-" before "+", the reverse of the SEX box above. Swapping them
        // would invert the meaning of stored rows.
        m_binder->bindCheck(lunar, S("BIRTHCHK"), S("-"), S("+"));
        m_fields[S("BIRTHCHK")] = lunar;
        h->addWidget(lunar);
        put(S("BIRTHDAY"), box, 0);
    }
    {
        auto *box = new QWidget;
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        dcbMarrychk = new QCheckBox(QStringLiteral("결혼"));
        m_binder->bindCheck(dcbMarrychk, S("MARRYCHK"), S("T"), S("F"));
        m_fields[S("MARRYCHK")] = dcbMarrychk;
        // Follows changes made by the user as well as those made when another row is loaded into
        // the box.
        connect(dcbMarrychk, &QCheckBox::toggled, this, &TfrmEditdata::marriedChanged);
        h->addWidget(dcbMarrychk);
        h->addWidget(addEdit(S("MARRYDAY"), 10), 1);
        auto *lunar = new QCheckBox(QStringLiteral("음"));
        m_binder->bindCheck(lunar, S("MARRDCHK"), S("-"), S("+"));
        m_fields[S("MARRDCHK")] = lunar;
        h->addWidget(lunar);
        put(S("MARRYDAY"), box, 1);
    }
    ++row;
    put(S("CONCERN1"), addCombo(S("CONCERN1")), 0);
    put(S("CONCERN2"), addCombo(S("CONCERN2")), 1);
    ++row;
    put(S("HPHONE"), inRow(addEdit(S("HPHONE"), 14)), 0);
    put(S("TEL1"), addEdit(S("TEL1"), 14), 1);
    ++row;
    put(S("ZIP1"), addEdit(S("ZIP1"), 7), 0);
    put(S("JONCHING"), addCombo(S("JONCHING")), 1);
    ++row;
    put(S("ADD11"), addressRow(S("ADD11"), "sbAddrhome", QStringLiteral(" (집)"), false), 0, 3);
    ++row;
    put(S("ADD12"), addEdit(S("ADD12"), 60), 0, 3);
    ++row;
    put(S("EMAIL"), inRow(addEdit(S("EMAIL"), 40)), 0);
    put(S("HPAGE"), inRow(addEdit(S("HPAGE"), 60)), 1);

    group(QStringLiteral("직장정보"));
    put(S("OFFICE"), addEdit(S("OFFICE"), 40), 0);
    put(S("BRANCH"), addEdit(S("BRANCH"), 30), 1);
    ++row;
    put(S("DUTY"), addEdit(S("DUTY"), 20), 0);
    put(S("UPMOO"), addEdit(S("UPMOO"), 80), 1);
    ++row;
    put(S("TEL2"), addEdit(S("TEL2"), 14), 0);
    put(S("TEL301"), addEdit(S("TEL301"), 4), 1);
    ++row;
    put(S("TEL3"), addEdit(S("TEL3"), 14), 0);
    put(S("FAX2"), inRow(addEdit(S("FAX2"), 14)), 1);
    ++row;
    put(S("ZIP2"), addEdit(S("ZIP2"), 7), 0);
    {
        QComboBox *prn = addCombo(S("PRN_ADR"), false);
        // The choices are fixed here, and fillLists leaves this box alone.
        prn->addItems({ QStringLiteral("집"), QStringLiteral("직장"), QStringLiteral("No") });
        put(S("PRN_ADR"), prn, 1);
    }
    ++row;
    put(S("ADD21"), addressRow(S("ADD21"), "sbAddrOffice", QStringLiteral(" (회)"), true), 0, 3);
    ++row;
    put(S("ADD22"), addEdit(S("ADD22"), 60), 0, 3);

    group(QStringLiteral("기타"));
    put(S("SEEKSTR"), addEdit(S("SEEKSTR"), 60), 0);
    put(S("DDNAME"), addCombo(S("DDNAME"), false), 1);
    ++row;
    put(S("EXTSTR1"), addCombo(S("EXTSTR1")), 0);
    put(S("EXTSTR2"), addCombo(S("EXTSTR2")), 1);
    ++row;
    put(S("EXTSTR3"), addCombo(S("EXTSTR3")), 0);
    put(S("EXTSTR4"), addCombo(S("EXTSTR4")), 1);
    ++row;
    put(S("EXTSTR5"), addCombo(S("EXTSTR5")), 0);
    {
        auto *userField = new QPushButton(QStringLiteral("사용자 필드"));
        userField->setObjectName(S("sbUserfield"));
        userField->setAutoDefault(false);
        // The button needs both the admin flag and an editor supplied by the environment.
        // sbUserfieldClick tests both again.
        userField->setVisible(m_env.isAdmin && bool(m_env.editUserFields));
        connect(userField, &QPushButton::clicked, this, &TfrmEditdata::sbUserfieldClick);
        // Grid column 3 is the field cell of the right half, which EXTSTR5 leaves free in this
        // row.
        grid->addWidget(userField, row, 3, Qt::AlignLeft);
    }
    ++row;
    // 19 characters hold a date with a time, 10 + 1 + 8 as in "2024-03-05 14:05:09". BIRTHDAY and
    // MARRYDAY hold a date alone and stop at 10.
    put(S("EXT1"), inRow(addEdit(S("EXT1"), 19)), 0);
    put(S("EXT2"), inRow(addEdit(S("EXT2"), 19)), 1);

    // Leaving a date field writes it in its normal form.
    for (const char *column : { "BIRTHDAY", "MARRYDAY", "EXT1", "EXT2" }) {
        auto *edit = qobject_cast<QLineEdit *>(m_fields[S(column)]);
        // `column` points to a string literal and so stays valid after the loop ends.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, column] {
            db::RowSet &rows = m_session->rows();
            const QString normal = NormalizeDateText(edit->text());
            // Text for which no normal form is found is left as typed. When no row is being edited
            // nothing is written, so simply passing through a field does not start an edit.
            if (rows.isEditing() && normal != edit->text() && !normal.isEmpty()) {
                rows.setField(S(column), normal);
                edit->setText(normal);
            }
        });
    }
    // The date pickers store only a confirmed choice.
    for (const auto &[column, withTime] : { std::pair { "BIRTHDAY", false }, std::pair { "MARRYDAY", false },
             std::pair { "EXT1", true }, std::pair { "EXT2", true } }) {
        QWidget *edit = m_fields[S(column)];
        auto *pick = new QToolButton;
        pick->setObjectName(QStringLiteral("sb") + S(column).toLower());
        pick->setText(QStringLiteral("…"));
        // The button joins the layout of the field's own row box. A date field therefore has to be
        // wrapped, by inRow or by a box of its own; put straight into the grid, its button would
        // end up in the group's grid instead.
        edit->parentWidget()->layout()->addWidget(pick);
        m_pickers[S(column)] = pick;
        // The init-captures make copies, because structured bindings cannot be captured by plain
        // name before C++20.
        connect(pick, &QToolButton::clicked, this,
            [this, column = S(column), withTime = withTime] { pickDate(column, withTime); });
    }
    // The box is editable, so this fires while the user types too, and each change reads the
    // sub-categories again.
    connect(qobject_cast<QComboBox *>(m_fields[S("CONCERN1")]), &QComboBox::currentTextChanged, this,
        [this] { fillConcern2(); });
    // Leaving the fax field of a stored row writes the number formatted.
    connect(qobject_cast<QLineEdit *>(m_fields[S("FAX2")]), &QLineEdit::editingFinished, this, [this] {
        db::RowSet &rows = m_session->rows();
        // The test is for Edit and not isEditing(), so the fax number of a new row is left as
        // typed at this point.
        if (rows.state() == db::RowSet::State::Edit) {
            rows.setField(
                S("FAX2"), FormatPhone(rows.fieldText(S("FAX2")).trimmed(), m_env.settings.telAutoform));
            m_binder->refresh();
        }
    });
    auto *memo = new QPlainTextEdit;
    memo->setObjectName(QStringLiteral("dbmMemo"));
    memo->setMinimumHeight(50);
    m_binder->bind(memo, S("MEMO"));
    m_fields[S("MEMO")] = memo;
    // The right is passed as a function and asked at each opening of the menu, not once when the
    // page is built.
    AddMemoMenu(memo, [this] { return m_session->mayWrite(); });
    auto *memoRow = new QHBoxLayout;
    memoRow->addWidget(memo, 1);
    auto *zoom = new QToolButton;
    zoom->setObjectName(S("sbMemozoom"));
    zoom->setText(QStringLiteral("확대"));
    zoom->setToolTip(QStringLiteral("메모창\r\n열기\r\n(확대)"));
    connect(zoom, &QToolButton::clicked, this, [this] {
        TfrmMemoview viewer(m_session->rows(), S("MEMO"), true, m_session->mayWrite(), this);
        viewer.exec();
        // The viewer works on the same row set, so the page is redrawn afterwards to show what was
        // changed there.
        m_binder->refresh();
    });
    auto *stamp = new QToolButton;
    stamp->setObjectName(S("sbTimeadd"));
    stamp->setText(QStringLiteral("시각"));
    stamp->setToolTip(QStringLiteral("날짜 및 시간 추가"));
    // The memo's own menu, at the mouse.
    connect(stamp, &QToolButton::clicked, memo,
        [memo] { Q_EMIT memo->customContextMenuRequested(memo->mapFromGlobal(QCursor::pos())); });
    auto *memoButtons = new QVBoxLayout;
    memoButtons->addWidget(zoom);
    memoButtons->addWidget(stamp);
    memoButtons->addStretch(1);
    memoRow->addLayout(memoButtons);
    layout->addLayout(memoRow, 1);
    return page;
}

// Writes the captions into the labels buildDataPage made; detailCaptions later reads them from
// there for the print. Columns without a label are skipped. It can be called again after the
// titles change, since each text is rebuilt from the table.
void TfrmEditdata::applyFieldTitles()
{
    for (const TFieldCaption &c : kCaptions) {
        const QString column = QLatin1String(c.column);
        auto it = m_captions.find(column);
        if (it == m_captions.end()) {
            continue;
        }
        QString text = QString::fromUtf16(c.caption);
        if (c.titled && m_env.fieldTitle) {
            const QString title = m_env.fieldTitle(column);
            // For titled columns an empty answer leaves the caption blank. DDNAME is the exception
            // and falls back to its built-in text.
            text = title.isEmpty() && column == S("DDNAME") ? text : title;
        }
        if (column == S("CONCERN1")) {
            // The mark is added after the title is chosen, so a renamed field keeps it: "관계" is
            // shown as "관계[▼]".
            text = QStringLiteral("%1[▼]").arg(text);
        }
        it->second->setText(text);
    }
}

void TfrmEditdata::sbUserfieldClick()
{
    if (!m_env.isAdmin || !m_env.editUserFields) {
        return;
    }
    m_env.editUserFields(this);
    // The editor may have changed both the choices and the titles of the user fields, so lists and
    // captions are read again.
    fillLists();
    applyFieldTitles();
}

// Reloads the pick lists while keeping what each box shows. The boxes are used without a null
// check, so buildDataPage must have run before.
void TfrmEditdata::fillLists()
{
    auto fill = [this](const QString &column, const std::function<void(QStringList &)> &load) {
        auto *box = qobject_cast<QComboBox *>(m_fields[column]);
        QStringList items;
        try {
            load(items);
        } catch (const db::Error &e) {
            // A list that cannot be read is logged and the others are still filled, so the form
            // stays usable with a short or empty list.
            qCInfo(lcEditdataPage) << "list of" << column << "not read:" << e.message();
        }
        const QString current = box->currentText();
        // Clearing and refilling changes the current text. With signals on, CONCERN1 would start
        // fillConcern2 on the way, and other listeners would take the passing values for input.
        box->blockSignals(true);
        box->clear();
        box->addItems(items);
        // An editable box takes the old text back even if it is no longer listed. A fixed box
        // accepts it only if it is among the new entries.
        box->setCurrentText(current);
        box->blockSignals(false);
    };
    TDbContext &ctx = m_env.ctx;
    fill(S("DDNAME"), [&](QStringList &items) { FillManagerList(ctx, items, QString()); });
    fill(S("CONCERN1"), [&](QStringList &items) {
        FillDistinctValues(ctx, S("CONCERN1"), S("CONCERN1"), items, false, QString());
    });
    fill(S("CONCERN2"), [&](QStringList &items) {
        FillDistinctValues(ctx, S("CONCERN2"), S("CONCERN2"), items, false, QString());
    });
    fill(S("JONCHING"), [&](QStringList &items) {
        FillDistinctValues(ctx, S("JONCHING"), S("ITEM"), items, false, QString());
    });
    for (int i = 0; i < 5; ++i) {
        // The column names count from 1 and the SORTNO keys from 0, so EXTSTR1 reads USERFLD0 and
        // EXTSTR5 reads USERFLD4.
        fill(QStringLiteral("EXTSTR%1").arg(i + 1), [&](QStringList &items) {
            SqlCondition where;
            where.text = QStringLiteral("SORTNO = ?");
            where.params = { QStringLiteral("USERFLD%1").arg(i) };
            FillListFromQuery(ctx, QStringLiteral("SELECT DOC FROM USERFLD"), where,
                QStringLiteral("ORDER BY DOC"), false, QString(), items, S("DOC"));
        });
    }
    // The manager lists ignore signals while filling, so the current row's
    // manager survives the refill.
    m_binder->refresh();
}

void TfrmEditdata::pickDate(const QString &column, bool withTime)
{
    db::RowSet &rows = m_session->rows();
    if (!m_session->mayWrite()) {
        return;
    }
    QString picked;
    const QString current = rows.fieldText(column).trimmed();
    const int ok = withTime ? PickDateTime(this, current, picked) : PickDate(this, current, picked);
    // Any result but 1 leaves the row untouched. The row goes into edit only after this test, so a
    // cancelled picker does not leave a pending change behind.
    if (ok != 1) {
        return;
    }
    // With no row at all a new one is appended to take the date; otherwise the current row is
    // switched to edit. If neither works, nothing is stored.
    if (!rows.isEditing() && !(rows.isEmpty() ? rows.append() : rows.edit())) {
        return;
    }
    rows.setField(column, picked);
    m_binder->refresh();
}

// Narrows the sub-category list to the relation now shown in CONCERN1. The value already in
// CONCERN2 is kept even if the new list does not contain it, so changing the relation never erases
// it.
void TfrmEditdata::fillConcern2()
{
    auto *box = qobject_cast<QComboBox *>(m_fields[S("CONCERN2")]);
    const QString relation = qobject_cast<QComboBox *>(m_fields[S("CONCERN1")])->currentText().trimmed();
    QStringList items;
    SqlCondition where;
    // With no relation the condition stays empty and the sub-categories of every relation are
    // offered.
    if (!relation.isEmpty()) {
        where.text = QStringLiteral("CONCERN1 = ?");
        where.params = { relation };
    }
    try {
        FillListFromQuery(m_env.ctx, QStringLiteral("SELECT DISTINCT CONCERN2 FROM CONCERN2"), where,
            QStringLiteral("ORDER BY CONCERN2"), false, QString(), items, S("CONCERN2"));
    } catch (const db::Error &e) {
        qCInfo(lcEditdataPage) << "sub-categories not read:" << e.message();
    }
    const QString current = box->currentText();
    box->blockSignals(true);
    box->clear();
    box->addItems(items);
    box->setEditText(current);
    box->blockSignals(false);
}

void TfrmEditdata::marriedChanged()
{
    const bool married = dcbMarrychk->isChecked();
    // The date is cleared only in a row being edited. Loading an unmarried customer also toggles
    // the box, and must not alter the stored row.
    if (!married && m_session->rows().isEditing() && !m_session->rows().fieldText(S("MARRYDAY")).isEmpty()) {
        m_session->rows().setField(S("MARRYDAY"), QString());
    }
    const bool writable = m_session->mayWrite();
    m_fields[S("MARRYDAY")]->setEnabled(married);
    m_fields[S("MARRDCHK")]->setEnabled(married && writable);
    if (auto it = m_pickers.find(S("MARRYDAY")); it != m_pickers.end()) {
        it->second->setEnabled(married && writable);
    }
}

// Runs the postal search and copies its result into the home or office address fields. `word` is
// the first search word, and `lookup`, when set, stands in for the dialog.
void TfrmEditdata::LookupAddress(bool office, const QString &word)
{
    db::RowSet &rows = m_session->rows();
    if (!m_session->mayWrite()) {
        return;
    }
    TZipChoice choice;
    choice.searchWord = word;
    bool picked = false;
    if (lookup) {
        picked = lookup(choice);
    } else {
        TfrmGetZip dialog(m_env.postal, this);
        // The dialog works on its own copy of the choice, so the search word is handed in before
        // it runs and the result is fetched afterwards.
        dialog.choice() = choice;
        dialog.exec();
        picked = dialog.ok();
        choice = dialog.choice();
    }
    if (!picked) {
        return; // a cancelled search changes nothing
    }
    if (!rows.isEditing() && !(rows.isEmpty() ? rows.append() : rows.edit())) {
        say(rows.lastFailure());
        return;
    }
    const QString zip = office ? S("ZIP2") : S("ZIP1");
    const QString address = office ? S("ADD21") : S("ADD11");
    const QString detail = office ? S("ADD22") : S("ADD12");
    rows.setField(zip, choice.zipcode);
    rows.setField(address, choice.address);
    // The detail line is combined with the remainder of the search and not simply overwritten. The
    // 60 matches the length of the ADD12 and ADD22 fields.
    rows.setField(detail, DetailAfterChoice(rows.fieldText(detail).trimmed(), choice.remainder, 60));
    m_binder->refresh();
}

// Lets the user enter the resident number and shows it masked again. The dialog edits `stored` in
// place; that text goes into JUMINNO as it is and is unscrambled only to derive the birth date.
void TfrmEditdata::labJuminnoClick()
{
    db::RowSet &rows = m_session->rows();
    if (!m_session->mayWrite()) {
        return;
    }
    // Only users who may see resident numbers whole get the stored number.
    QString stored = m_env.settings.hiddenShow ? rows.fieldText(S("JUMINNO")).trimmed() : QString();
    if (!EditResidentNumber(this, stored, QStringLiteral("주민등록번호 입력"),
            QStringLiteral("주민등록번호를 입력해주세요."))) {
        return;
    }
    if (!rows.isEditing() && !(rows.isEmpty() ? rows.append() : rows.edit())) {
        return;
    }
    rows.setField(S("JUMINNO"), stored);
    // The birth date is filled in for a new row only, so correcting the number of a stored
    // customer does not change a birthday already recorded. A number that yields no valid date
    // leaves BIRTHDAY alone.
    if (rows.state() == db::RowSet::State::Insert) {
        QString birth = BirthDateFromResidentNumber(UnscrambleResidentNumber(stored));
        if (!TCustomerRowRules::CleanDate(birth).isEmpty()) {
            rows.setField(S("BIRTHDAY"), TCustomerRowRules::CleanDate(birth));
        }
    }
    // The label is not bound to the column, so it has to be updated by hand.
    dbtJuminmask->setText(m_session->rules().JuminMask(stored));
}

bool TfrmEditdata::eventFilter(QObject *watched, QEvent *event)
{
    // The caption reacts to a single click, but the number beside it needs a double click.
    const bool click = (watched == labJuminno && event->type() == QEvent::MouseButtonRelease)
        || (watched == dbtJuminmask && event->type() == QEvent::MouseButtonDblClick);
    if (click) {
        labJuminnoClick();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // Other clickable widgets register their action in m_clickActions. A handled click is
        // consumed; events that match nothing go on to QDialog.
        if (auto it = m_clickActions.find(watched); it != m_clickActions.end()) {
            it->second();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
