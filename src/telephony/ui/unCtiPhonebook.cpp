/*
 * Shows a flat list of phone book nodes as a tree of groups and members, and lets the user edit,
 * dial, load and save it. The editor object holds the real data; each tree row carries only its
 * index into that list, so every change goes to the editor first and the tree is then rebuilt with
 * an index to select. The detail labels follow the current row, and the dial and message buttons
 * read their numbers from those labels. What the window needs from the program comes in through an
 * environment struct, and its dialogs run through replaceable function members.
 */
#include "unCtiPhonebook.h"

#include "unCtiInfo.h"
#include "unDm.h"
#include "unGetdoc.h"
#include "unLogin.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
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
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Auto-default is switched off so that Enter in a dialog does not press whichever button happens
// to come first; the entry editor uses Enter to move between fields.
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint = {})
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Collects the list path, the owner ids and the device offsets at the time of the call; later
// changes to them are not seen by an open window. The sms and clock members stay empty, which
// disables the message button and makes new keys use the system time.
TPhonebookEnv PhonebookEnvFor(TDm &dm,
    std::function<void(const QStringList &numbers, int selected, const QString &name)> dial)
{
    TPhonebookEnv env;
    env.path = dm.UserInfo.phonebook_name;
    env.defaultPath = dm.context().programPath(QStringLiteral("Database/phonebook.trv"));
    const TOwnerScope user = dm.SessionUser.ownerScope();
    env.officeId = user.officeId;
    env.userId = user.userId;
    TCtiInfo cti;
    LoadCtiInfo(cti, dm.context());
    env.deviceOffset = cti.device_offset;
    env.deviceOffsetOut = cti.device_offset_out;
    env.dial = std::move(dial);
    // The lambda keeps a reference to dm, so dm must outlive the returned environment and every
    // copy of it.
    env.storePath = [&dm](const QString &path) {
        dm.UserInfo.phonebook_name = path;
        SaveUserInfo(dm.UserInfo, dm.SessionUser, dm.context());
    };
    return env;
}

// ---- the entry editor -------------------------------------------------------------------

TfrmCtiPhonebook_edit::TfrmCtiPhonebook_edit(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmCtiPhonebook_edit"));
    setWindowTitle(QStringLiteral("추가"));
    auto edit = [this](const QString &name, int length) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(length);
        // Routes the key presses of this field through eventFilter, which turns Enter into a step
        // to the next field.
        e->installEventFilter(this);
        return e;
    };
    edName = edit(QStringLiteral("edName"), 40);
    edTelno = edit(QStringLiteral("edTelno"), 15);
    edPhoneno = edit(QStringLiteral("edPhoneno"), 10);
    edHphone = edit(QStringLiteral("edHphone"), 15);
    mmDoc = new QPlainTextEdit(this);
    mmDoc->setObjectName(QStringLiteral("mmDoc"));
    mmDoc->setMaximumHeight(90);
    // QPlainTextEdit has no length limit of its own, so the text is cut here. With 300 pasted
    // characters the first 250 are put back; setPlainText raises textChanged again, but that
    // nested call sees 250, which is not above the limit, and the recursion ends. The cursor is
    // then moved to the end because setPlainText resets it to the start.
    connect(mmDoc, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = mmDoc->toPlainText();
        if (text.size() > 250) {
            mmDoc->setPlainText(text.left(250));
            mmDoc->moveCursor(QTextCursor::End);
        }
    });
    bcmdOk = makeButton(this, QStringLiteral("bcmdOk"), QStringLiteral("등록"));
    bcmdCancel = makeButton(this, QStringLiteral("bcmdCancel"), QStringLiteral("취소"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("성명+직급"), edName);
    form->addRow(QStringLiteral("직통전화"), edTelno);
    form->addRow(QStringLiteral("내선번호"), edPhoneno);
    form->addRow(QStringLiteral("휴 대 폰"), edHphone);
    form->addRow(QStringLiteral("참고사항"), mmDoc);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bcmdOk);
    buttons->addWidget(bcmdCancel);
    auto *root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addLayout(buttons);
    connect(bcmdOk, &QPushButton::clicked, this, &TfrmCtiPhonebook_edit::bcmdOkClick);
    connect(bcmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A member rather than a direct call, so that a caller can replace the modal box, for instance
    // with a script.
    message = [this](const QString &t) { QMessageBox::information(this, QStringLiteral("확인"), t); };
    if (parent) {
        move(parent->geometry().center() - rect().center());
    }
}

void TfrmCtiPhonebook_edit::setRecord(const TPhonebookRecord &r)
{
    edName->setText(r.name);
    edTelno->setText(r.direct);
    edPhoneno->setText(r.extension);
    edHphone->setText(r.mobile);
    // Works on a copy because replace() changes the string in place. Records keep line breaks as
    // CR LF while the text widget uses LF; record() converts them back.
    QString remark = r.remark;
    mmDoc->setPlainText(remark.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Overwrites the five fields that the dialog shows and returns the rest of base untouched. Pass
// the record being edited as base, or its key, kind, group and owner ids are lost.
TPhonebookRecord TfrmCtiPhonebook_edit::record(TPhonebookRecord base) const
{
    base.name = edName->text();
    base.direct = edTelno->text();
    base.extension = edPhoneno->text();
    base.mobile = edHphone->text();
    base.remark = mmDoc->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return base;
}

void TfrmCtiPhonebook_edit::bcmdOkClick()
{
    // Trimming serves the test alone: a name of spaces is refused, but spaces around a real name
    // are stored as typed.
    if (edName->text().trimmed().isEmpty()) {
        message(QStringLiteral("이름은 필수 입력 항목 입니다."));
        edName->setFocus();
        return;
    }
    accept();
}

// Installed on the four line edits but not on the remark, where Enter still starts a new line.
// Returning true swallows the key, so neither the field nor the dialog handles it a second time.
bool TfrmCtiPhonebook_edit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the book ---------------------------------------------------------------------------

TfrmCtiPhonebook::TfrmCtiPhonebook(TPhonebookEnv env, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmCtiPhonebook"));
    setWindowTitle(QStringLiteral("구내(내선) 전화번호부"));
    tvPhonebook = new QTreeWidget(this);
    tvPhonebook->setObjectName(QStringLiteral("tvPhonebook"));
    tvPhonebook->setHeaderHidden(true);
    tvPhonebook->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvPhonebook->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvPhonebook->setStyleSheet(QStringLiteral("QTreeWidget::item:selected { background: blue; color: white; }"));
    tvPhonebook->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("새로운 그룹 등록"), this, &TfrmCtiPhonebook::nnNewgroupClick);
    menu->addAction(QStringLiteral("새로운 항목 등록"), this, &TfrmCtiPhonebook::nnNewitemClick);
    menu->addAction(QStringLiteral("현재 라인 삭제"), this, &TfrmCtiPhonebook::nnDeleteitemClick);
    // For a scroll area the requested position is in viewport coordinates, so it is mapped from
    // the viewport and not from the tree widget itself.
    connect(tvPhonebook, &QWidget::customContextMenuRequested, this,
        [this, menu](const QPoint &at) { menu->popup(tvPhonebook->viewport()->mapToGlobal(at)); });
    // Keeps the labels in step with the current row. The dial and message buttons take their
    // numbers from the labels, so they depend on this connection.
    connect(tvPhonebook, &QTreeWidget::currentItemChanged, this, &TfrmCtiPhonebook::showDetail);
    connect(tvPhonebook, &QTreeWidget::itemDoubleClicked, this, &TfrmCtiPhonebook::tvPhonebookDblClick);

    auto label = [this](const QString &name) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        l->setMinimumWidth(140);
        l->setStyleSheet(QStringLiteral("background: white; border: 1px solid #b0b8c0; padding: 2px;"));
        return l;
    };
    labName = label(QStringLiteral("labName"));
    labTelno = label(QStringLiteral("labTelno"));
    labPhoneno = label(QStringLiteral("labPhoneno"));
    labHphone = label(QStringLiteral("labHphone"));
    mmDoc = new QPlainTextEdit(this);
    mmDoc->setObjectName(QStringLiteral("mmDoc"));
    mmDoc->setReadOnly(true);
    sbTel = makeButton(this, QStringLiteral("sbTel"), QStringLiteral("☎ 전화"), QStringLiteral("전화/휴대폰\r\n걸기"));
    sbInphone = makeButton(this, QStringLiteral("sbInphone"), QStringLiteral("☎ 내선"), QStringLiteral("내선\r\n전화걸기"));
    sbHphone = makeButton(this, QStringLiteral("sbHphone"), QStringLiteral("☎ 휴대폰"), QStringLiteral("휴대폰 \r\n전화걸기"));
    sbSms = makeButton(this, QStringLiteral("sbSms"), QStringLiteral("✉ 문자"), QStringLiteral("휴대폰\r\n 문자발송"));
    sbLoad = makeButton(this, QStringLiteral("sbLoad"), QStringLiteral("열기"), QStringLiteral("리스트 불러오기"));
    sbSave = makeButton(this, QStringLiteral("sbSave"), QStringLiteral("저장"), QStringLiteral("리스트 저장하기"));
    mmAddGroup = makeButton(this, QStringLiteral("mmAddGroup"), QStringLiteral("등록"), QStringLiteral("그룹 등록"));
    mmAddUser = makeButton(this, QStringLiteral("mmAddUser"), QStringLiteral("등록"), QStringLiteral("구성원 등록"));
    bcmdDelete = makeButton(this, QStringLiteral("bcmdDelete"), QStringLiteral("삭제"), QStringLiteral("현제 항목 삭제"));
    bcmdClose = makeButton(this, QStringLiteral("bcmdClose"), QStringLiteral("닫기"));
    connect(sbTel, &QPushButton::clicked, this, [this] { dialClick(1); });
    connect(sbInphone, &QPushButton::clicked, this, [this] { dialClick(2); });
    connect(sbHphone, &QPushButton::clicked, this, [this] { dialClick(3); });
    connect(sbSms, &QPushButton::clicked, this, [this] {
        if (m_env.sms) {
            const QString mobile = labHphone->text().trimmed();
            // A mobile number of nine characters or fewer is passed on as an empty string, while
            // ten or more go through unchanged. The callback is still called with the name in both
            // cases.
            m_env.sms(labName->text(), mobile.size() > 9 ? mobile : QString());
        }
    });
    sbSms->setEnabled(bool(m_env.sms));
    connect(mmAddGroup, &QPushButton::clicked, this, &TfrmCtiPhonebook::nnNewgroupClick);
    connect(mmAddUser, &QPushButton::clicked, this, &TfrmCtiPhonebook::nnNewitemClick);
    connect(bcmdDelete, &QPushButton::clicked, this, &TfrmCtiPhonebook::nnDeleteitemClick);
    connect(bcmdClose, &QPushButton::clicked, this, &TfrmCtiPhonebook::bcmdCloseClick);
    connect(sbLoad, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("리스트 불러오기"),
            QFileInfo(m_path).absolutePath(), QStringLiteral("내선번호 리스트 (*.trv)"));
        // A cancelled dialog returns an empty name; the current book and the stored path then stay
        // as they are.
        if (!file.isEmpty()) {
            load(file);
            if (m_env.storePath) {
                m_env.storePath(file);
            }
        }
    });
    connect(sbSave, &QPushButton::clicked, this, [this] {
        QString file = QFileDialog::getSaveFileName(
            this, QStringLiteral("리스트 저장하기"), m_path, QStringLiteral("내선번호 리스트 (*.trv)"));
        if (file.isEmpty()) {
            return;
        }
        // The name may come back without the extension: "book" becomes "book.trv", while
        // "book.TRV" is kept because the test ignores case.
        if (!file.endsWith(QLatin1String(".trv"), Qt::CaseInsensitive)) {
            file += QStringLiteral(".trv");
        }
        // The order matters: the path goes into the user settings only after the write has
        // succeeded, so a failed save does not change which list is opened next time.
        if (save(file) && m_env.storePath) {
            m_env.storePath(file);
        }
    });

    auto *detail = new QFormLayout;
    detail->addRow(QStringLiteral("이름+직급"), labName);
    detail->addRow(QStringLiteral("전화번호"), labTelno);
    detail->addRow(QStringLiteral("내선번호"), labPhoneno);
    detail->addRow(QStringLiteral("휴 대 폰"), labHphone);
    auto *dials = new QGridLayout;
    dials->addWidget(sbTel, 0, 0);
    dials->addWidget(sbInphone, 0, 1);
    dials->addWidget(sbHphone, 1, 0);
    dials->addWidget(sbSms, 1, 1);
    auto *right = new QVBoxLayout;
    right->addLayout(detail);
    right->addWidget(mmDoc, 1);
    right->addLayout(dials);
    auto *body = new QHBoxLayout;
    body->addWidget(tvPhonebook, 3);
    body->addLayout(right, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sbLoad);
    buttons->addWidget(sbSave);
    buttons->addWidget(new QLabel(QStringLiteral("♣ 자료의 수정 : 더블클릭"), this), 1);
    buttons->addWidget(new QLabel(QStringLiteral("그룹"), this));
    buttons->addWidget(mmAddGroup);
    buttons->addWidget(new QLabel(QStringLiteral("구성원"), this));
    buttons->addWidget(mmAddUser);
    buttons->addWidget(bcmdDelete);
    buttons->addWidget(bcmdClose);
    auto *root = new QVBoxLayout(this);
    root->addLayout(body, 1);
    root->addLayout(buttons);
    resize(640, 420);

    // The dial buttons only where a device of this PC can place the call.
    const int k = m_env.deviceOffset;
    // An outgoing offset other than 0 is enough by itself. Offset 3 with outgoing 0 hides the
    // three dial buttons, and offset 3 with outgoing 5 shows them. The message button is not
    // affected, as it depends on its callback.
    const bool dials_ = k == 1 || k == 2 || k == 4 || k == 7 || k == 11 || k == 13 || m_env.deviceOffsetOut != 0;
    for (QPushButton *b : { sbTel, sbInphone, sbHphone }) {
        b->setVisible(dials_);
    }

    // An empty text that was confirmed still counts as an answer; nullopt is returned when ok() is
    // not 1. Callers must test the optional and not the string.
    askText = [this](const QString &help, const QString &text) -> std::optional<QString> {
        TfrmGetdoc d(this);
        d.setHelpText(help);
        d.setMaxLength(60);
        d.setText(text);
        d.exec();
        return d.ok() == 1 ? std::optional<QString>(d.text()) : std::nullopt;
    };
    // The original record goes in twice: to fill the fields, and as the base of the result, so
    // that what the dialog does not show survives the edit.
    editEntry = [this](const TPhonebookRecord &r) -> std::optional<TPhonebookRecord> {
        TfrmCtiPhonebook_edit d(this);
        d.setRecord(r);
        if (d.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return d.record(r);
    };
    confirm = [this](const QString &t) {
        return QMessageBox::question(this, QStringLiteral("확인"), t, QMessageBox::Ok | QMessageBox::Cancel)
            == QMessageBox::Ok;
    };
    message = [this](const QString &t) { QMessageBox::information(this, QStringLiteral("확인"), t); };
    // Must stay after the creation of the widgets, because load() ends in rebuild(), which writes
    // to the tree and the detail labels.
    load(m_env.path);
}

// Tries the given path, then the default file. When the default is used it also becomes the
// current path, so a later save on closing goes there and not to the missing file.
void TfrmCtiPhonebook::load(const QString &path)
{
    QString use = path;
    if (use.isEmpty() || !QFileInfo::exists(use)) {
        use = m_env.defaultPath;
        if (!QFileInfo::exists(use)) {
            // With neither file present the window starts with an empty book but still needs a
            // target for saving. That is the requested path, or the default one if the request was
            // empty; a path set by an earlier load or save is kept.
            if (m_path.isEmpty()) {
                m_path = path.isEmpty() ? m_env.defaultPath : path;
            }
            m_editor.setBook({});
            rebuild(-1);
            return;
        }
    }
    m_path = use;
    TPhonebook book;
    LoadPhonebook(use, book);
    m_editor.setBook(book);
    rebuild(-1);
}

// On failure the current path and the modified flag stay unchanged, so closing the window tries to
// save again. On success the written file becomes the current one.
bool TfrmCtiPhonebook::save(const QString &path)
{
    if (!SavePhonebook(path, m_editor.book())) {
        message(QStringLiteral("전화번호부를 저장하지 못했습니다.\n%1").arg(path));
        return false;
    }
    m_path = path;
    m_editor.setModified(false);
    return true;
}

// Returns the row's index into the editor's book, which is not its position within the group, or
// -1 when no row is current.
int TfrmCtiPhonebook::current() const
{
    const QTreeWidgetItem *item = tvPhonebook->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

// Rows carry indexes from 0 up, so -1 matches none and clears the current row, as does an index
// past the end.
void TfrmCtiPhonebook::select(int index)
{
    QTreeWidgetItemIterator it(tvPhonebook);
    while (*it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == index) {
            tvPhonebook->setCurrentItem(*it);
            return;
        }
        ++it;
    }
    tvPhonebook->setCurrentItem(nullptr);
}

// Turns the flat list into a tree by order alone: a node of level 0 opens a group and the
// following nodes hang below it. Levels 0, 1, 1, 0, 1 give one group with two members and one with
// a single member. Nodes ahead of the first group become top rows themselves. Adding or removing a
// node shifts the indexes behind it, so the whole tree is rebuilt instead of patched.
void TfrmCtiPhonebook::rebuild(int selectIndex)
{
    tvPhonebook->clear();
    QTreeWidgetItem *group = nullptr;
    const TPhonebook &book = m_editor.book();
    for (int i = 0; i < book.size(); ++i) {
        const TPhonebookNode &n = book.at(i);
        auto *item = (n.level == 0 || !group) ? new QTreeWidgetItem(tvPhonebook) : new QTreeWidgetItem(group);
        item->setText(0, n.caption);
        item->setData(0, Qt::UserRole, i);
        item->setIcon(0, style()->standardIcon(n.record.kind != 0 || n.level == 0 ? QStyle::SP_DirIcon
                                                                                  : QStyle::SP_FileIcon));
        if (n.level == 0) {
            group = item;
        }
    }
    tvPhonebook->expandAll();
    select(selectIndex);
    // Called explicitly because select() raises no change signal when the current row stays the
    // same, such as no row before and after; the labels would keep old text.
    showDetail();
}

void TfrmCtiPhonebook::showDetail()
{
    const int i = current();
    // The editor's book changes before the tree is rebuilt, so a row can briefly carry an index
    // past the end. Such an index, like no row at all, shows an empty record and blanks the
    // labels.
    const bool has = i >= 0 && i < m_editor.book().size();
    const TPhonebookRecord r = has ? m_editor.book().at(i).record : TPhonebookRecord {};
    labName->setText(r.name);
    labTelno->setText(r.direct);
    labPhoneno->setText(r.extension);
    labHphone->setText(r.mobile);
    QString remark = r.remark;
    mmDoc->setPlainText(remark.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Starts a record with its kind, owner ids and a key made of the time to the second plus a
// six-digit counter. The counter keeps records made within the same second apart: with the counter
// at 7 the key ends in ":000007". After 999999 it wraps to 0 on the next call. It starts at 0 in
// each window.
TPhonebookRecord TfrmCtiPhonebook::newRecord(int kind)
{
    TPhonebookRecord r;
    r.kind = kind;
    m_counter %= 1000000;
    const QDateTime now = m_env.clock ? m_env.clock() : QDateTime::currentDateTime();
    r.key = QStringLiteral("%1:%2").arg(now.toString(QStringLiteral("yyMMdd:hhmmss"))).arg(m_counter, 6, 10, QLatin1Char('0'));
    ++m_counter;
    r.OFFICEID = m_env.officeId;
    r.USERID = m_env.userId;
    return r;
}

void TfrmCtiPhonebook::nnNewgroupClick()
{
    const auto name = askText(QStringLiteral("새로운 그룹명을 입력해 주세요"), {});
    if (!name) {
        return;
    }
    TPhonebookRecord r = newRecord(1);
    // The cut repeats the limit of the input dialog, because askText can be replaced by a runner
    // that does not enforce one.
    r.group = name->left(60);
    rebuild(m_editor.addGroup(r));
}

void TfrmCtiPhonebook::nnNewitemClick()
{
    // The new member is placed relative to the current row, so one must be selected. A member row
    // serves as well as a group row.
    if (current() < 0) {
        message(QStringLiteral("그룹이 선택되지 않았습니다.\n그룹을 선택해 주세요."));
        return;
    }
    const auto entry = editEntry(TPhonebookRecord {});
    if (!entry) {
        return;
    }
    // The identity comes from newRecord() and just the typed fields are copied over; the editor
    // was opened on a blank record, so its key and owner ids hold nothing of use. The key is made
    // after the dialog closes, so a cancelled entry uses up no counter value.
    TPhonebookRecord r = newRecord(0);
    r.name = entry->name;
    r.direct = entry->direct;
    r.extension = entry->extension;
    r.mobile = entry->mobile;
    r.remark = entry->remark;
    rebuild(m_editor.addMember(current(), r));
}

void TfrmCtiPhonebook::tvPhonebookDblClick()
{
    const int i = current();
    if (i < 0) {
        return;
    }
    const TPhonebookNode &n = m_editor.book().at(i);
    if (n.level == 0) {
        const auto name = askText(QStringLiteral("수정할 그룹명을 입력해 주세요"), n.record.group);
        if (!name) {
            return;
        }
        // The copy keeps the key, kind and owner ids and replaces the group name alone. A member
        // needs no such step, since its editor already returns the old record with the shown
        // fields changed.
        TPhonebookRecord r = n.record;
        r.group = name->left(60);
        m_editor.change(i, r);
    } else {
        const auto entry = editEntry(n.record);
        if (!entry) {
            return;
        }
        m_editor.change(i, *entry);
    }
    rebuild(i);
}

void TfrmCtiPhonebook::nnDeleteitemClick()
{
    const int i = current();
    if (i < 0) {
        return;
    }
    // A group can go only once it is empty; this test comes before the question so that the user
    // is not asked about a deletion that will be refused.
    if (m_editor.hasChildren(i)) {
        message(QStringLiteral("하위에 다른 항목이 존재 합니다. 하위 항목을 먼져 삭제해 주세요!"));
        return;
    }
    if (!confirm(QStringLiteral("현재 선택된 자료를 삭제 하시겠습니까 ?"))) {
        return;
    }
    m_editor.remove(i);
    // Selects the row that moved into the gap, or the new last row. From five rows, removing index
    // 2 selects 2 and removing index 4 selects min(4, 3) = 3. Removing the sole row gives -1,
    // which selects nothing.
    rebuild(std::min(i, int(m_editor.book().size()) - 1));
}

void TfrmCtiPhonebook::dialClick(int tag)
{
    if (!m_env.dial) {
        return;
    }
    // Entry 0 is a blank placeholder, so real numbers start at index 1 and the -1 of a missing
    // number can never be mistaken for one.
    QStringList numbers { QString() };
    int direct = -1, extension = -1, mobile = -1;
    auto add = [&numbers](const QString &text, int &at) {
        if (!text.trimmed().isEmpty()) {
            at = int(numbers.size());
            numbers << text.trimmed();
        }
    };
    add(labTelno->text(), direct);
    add(labHphone->text(), mobile);
    add(labPhoneno->text(), extension);
    int selected = 0;
    // Picks the number that belongs to the button, or the first one present if that kind is
    // missing. With a mobile and an extension but no direct number the list is blank, mobile,
    // extension: tag 1 finds no direct number and falls back to 1, the mobile, while tag 2 selects
    // 2. With no numbers at all the callback still runs, with selection 0.
    if (numbers.size() >= 2) {
        const int wanted = tag == 1 ? direct : tag == 2 ? extension : mobile;
        selected = wanted > 0 ? wanted : 1;
    }
    m_env.dial(numbers, selected, labName->text());
}

void TfrmCtiPhonebook::bcmdCloseClick()
{
    // An unchanged book is not written. When a save fails, save() has already shown the message.
    if (m_editor.modified() && !save(m_path)) {
        return; // nothing is lost: the window stays open
    }
    accept();
}
