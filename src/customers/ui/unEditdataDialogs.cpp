/*
 * Builds three small modal dialogs in code, plus two helpers that give a memo field a length limit
 * and a context menu. The cash editor works directly on the caller's row set: a binder carries
 * day, item and description, while amount and payment method reach the row in Save. Closing it
 * with a row still in edit asks first and then either saves through the same Save or cancels the
 * row. The attachment dialogs touch no data; the caller runs them and reads their getters after
 * they are accepted.
 */
#include "unEditdataDialogs.h"

#include "dbRowSetBinder.h"
#include "unFormHelpers.h"
#include "unSubfunction.h"

#include <QDateTime>
#include <QMenu>
#include <QPlainTextEdit>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// Latin-1 decoding suits the ASCII column and object names passed here. Korean texts must use
// QStringLiteral.
QString S(const char *text)
{
    return QString::fromLatin1(text);
}

QPushButton *AddButton(QBoxLayout *layout, const QString &text, const char *name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default, so without this Enter in a line edit would press
    // one of them.
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}
} // namespace

// A note editor that takes no more characters than the column holds, so a
// pasted or typed text is never cut at the save.
void LimitMemoChars(QPlainTextEdit *memo, int maxChars)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxChars] {
        // The lengths are UTF-16 units, the same unit the cursor position uses, so both can be
        // compared with maxChars.
        const QString text = memo->toPlainText();
        if (text.size() > maxChars) {
            QTextCursor cursor = memo->textCursor();
            // The caret is kept where it was, or at the new end if it stood in the part cut off.
            // With a limit of 10, a text of 13 and the caret at 12, it lands at 10.
            const int position = std::min<int>(cursor.position(), maxChars);
            // setPlainText fires textChanged again. The nested call finds the text exactly at the
            // limit and does nothing, which ends the recursion. It also moves the caret to the
            // start, hence the steps after it.
            memo->setPlainText(text.left(maxChars));
            cursor = memo->textCursor();
            cursor.setPosition(position);
            memo->setTextCursor(cursor);
        }
    });
}

// The memo menu: date and time stamps at the caret, and the clipboard.
void AddMemoMenu(QPlainTextEdit *memo, const std::function<bool()> &mayWrite)
{
    // Qt emits customContextMenuRequested only under this policy; with the default one the editor
    // would show its own menu.
    memo->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(memo, &QWidget::customContextMenuRequested, memo, [memo, mayWrite](const QPoint &at) {
        QMenu menu(memo);
        // The right is asked for at each opening, so a change of rights or of the read-only state
        // takes effect without building the menu again. Copy is the one entry that stays enabled
        // without it.
        const bool write = mayWrite() && !memo->isReadOnly();
        // The time is taken once, when the menu opens, and not when an entry is clicked.
        const QDateTime now = QDateTime::currentDateTime();
        auto stamp = [&](const QString &text, const QString &format) {
            QAction *a = menu.addAction(text, memo, [memo, now, format] {
                InsertDateStamp(memo, now.toString(format), QString());
            });
            a->setEnabled(write);
        };
        // The blanks at both ends of the formats keep a stamp apart from the text around it: the
        // first gives " 2024-03-05 ", the second " 14:05:09 ".
        stamp(QStringLiteral("현재 위치에 날짜 삽입"), QStringLiteral(" yyyy-MM-dd "));
        stamp(QStringLiteral("현재 위치에 시각 삽입"), QStringLiteral(" hh:mm:ss "));
        stamp(QStringLiteral("현재 위치에 날짜+시각 삽입"), QStringLiteral(" yyyy-MM-dd hh:mm:ss "));
        menu.addSeparator();
        menu.addAction(QStringLiteral("복사"), QKeySequence::Copy, memo, &QPlainTextEdit::copy);
        menu.addAction(QStringLiteral("붙여넣기"), QKeySequence::Paste, memo, &QPlainTextEdit::paste)->setEnabled(write);
        menu.addAction(QStringLiteral("삭제"), QKeySequence(Qt::CTRL | Qt::Key_D), memo, [memo] {
            // textCursor() returns a copy, but removing through it still edits the document.
            // Without a selection nothing happens.
            memo->textCursor().removeSelectedText();
        })->setEnabled(write);
        menu.addAction(QStringLiteral("잘라내기"), QKeySequence::Cut, memo, &QPlainTextEdit::cut)->setEnabled(write);
        // exec() blocks until the menu closes, so the menu can live on the stack and its entries
        // run while it still exists.
        menu.exec(memo->mapToGlobal(at));
    });
}

// ---- cash entry ------------------------------------------------------------------

TfrmCashEdit::TfrmCashEdit(db::RowSet &rows, bool expense, QWidget *parent)
    : QDialog(parent)
    , m_rows(rows)
    , m_expense(expense)
    , m_binder(std::make_unique<db::RowSetBinder>(&rows))
{
    setObjectName(S("frmCashEdit"));
    setWindowTitle(expense ? QStringLiteral("지출 등록") : QStringLiteral("수입 등록"));
    auto *form = new QFormLayout(this);
    auto *day = new QLineEdit;
    day->setObjectName(S("dbeInoutday"));
    day->setMaxLength(10);
    // Day, item and description are bound to the row set. The amount and the payment method are
    // not, and get their starting values from the row below.
    m_binder->bind(day, S("INOUTDAY"));
    form->addRow(QStringLiteral("일자"), day);
    auto *item = new QLineEdit;
    item->setObjectName(S("dbeCashitem"));
    item->setMaxLength(60);
    m_binder->bind(item, S("CASHITEM"));
    form->addRow(QStringLiteral("항목"), item);
    auto *doc = new QLineEdit;
    doc->setObjectName(S("dbeDoc"));
    doc->setMaxLength(80);
    m_binder->bind(doc, S("DOC"));
    form->addRow(QStringLiteral("내역"), doc);
    m_payMode = new QComboBox;
    m_payMode->setObjectName(S("cbCash"));
    m_payMode->addItems({ QStringLiteral("현금"), QStringLiteral("이체"), QStringLiteral("카드"),
        QStringLiteral("모바일"), QStringLiteral("기타") });
    const QString current = rows.fieldText(S("CASH")).trimmed();
    // When the row has no payment method the first entry, "현금", stays selected and Save writes it.
    if (!current.isEmpty()) {
        m_payMode->setCurrentText(current);
    }
    form->addRow(QStringLiteral("결제방법"), m_payMode);
    m_amount = new QLineEdit;
    m_amount->setObjectName(S("edMoney"));
    m_amount->setMaxLength(16);
    m_amount->setAlignment(Qt::AlignRight);
    const double amount = rows.field(expense ? S("OUTMONEY") : S("INMONEY")).toDouble();
    // A zero amount is shown as an empty field, and Save turns an empty field back into 0.
    m_amount->setText(amount == 0 ? QString() : QString::number(qint64(amount)));
    form->addRow(expense ? QStringLiteral("지출 금액") : QStringLiteral("수입 금액"), m_amount);
    auto *buttons = new QHBoxLayout;
    QPushButton *save = AddButton(buttons, QStringLiteral("저장"), "bcmdSave");
    QPushButton *close = AddButton(buttons, QStringLiteral("닫기"), "bcmdClose");
    form->addRow(buttons);
    // The dialog closes only after a successful post. On failure it stays open with the input
    // intact and shows the reason Save left in m_error.
    connect(save, &QPushButton::clicked, this, [this] {
        if (Save()) {
            accept();
        } else if (!m_error.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), m_error);
        }
    });
    connect(close, &QPushButton::clicked, this, &TfrmCashEdit::reject);
}

// Defined here because the header only forward-declares RowSetBinder, and unique_ptr needs the
// complete type to delete it.
TfrmCashEdit::~TfrmCashEdit() = default;

// Checks the amount before touching the row, so a mistyped number leaves the row as it was. Each
// false return sets m_error for the caller to show.
bool TfrmCashEdit::Save()
{
    m_error.clear();
    bool ok = false;
    const QString typed = QString(m_amount->text()).remove(QLatin1Char(',')).trimmed();
    const double amount = typed.isEmpty() ? 0 : typed.toDouble(&ok);
    if (!typed.isEmpty() && !ok) {
        m_error = QStringLiteral("금액은 숫자로 입력해 주세요.");
        return false;
    }
    if (!m_rows.isEditing() && !m_rows.edit()) {
        m_error = m_rows.lastFailure();
        return false;
    }
    // Only the column of this entry's direction is written; the other money column is left alone.
    m_rows.setField(m_expense ? S("OUTMONEY") : S("INMONEY"), amount);
    m_rows.setField(S("CASH"), m_payMode->currentText());
    if (!m_rows.post()) {
        m_error = m_rows.lastFailure();
        return false;
    }
    return true;
}

// Handles the close button and the Escape key alike. Yes saves, and a failed save keeps the dialog
// open; No discards the pending row. The dialog's result is Rejected even after a save made here,
// so the result does not tell whether the row was posted.
void TfrmCashEdit::reject()
{
    if (m_rows.isEditing()) {
        const auto answer = QMessageBox::question(this, windowTitle(),
            QStringLiteral("작업중인 내용이 있습니다\n작업한 내용을 저장 하시겠습니까 ? "),
            QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes) {
            if (!Save()) {
                QMessageBox::warning(this, windowTitle(), m_error);
                return;
            }
        } else {
            m_rows.cancel();
        }
    }
    QDialog::reject();
}

// ---- attaching a document ----------------------------------------------------------------

TfrmOpen_document::TfrmOpen_document(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(S("frmOpen_document"));
    setWindowTitle(QStringLiteral("열기"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("불러 올 문서 또는 이미지 파일, URL을 선택해 주세요.")));
    auto *form = new QFormLayout;
    auto *fileRow = new QHBoxLayout;
    edFilename = new QLineEdit;
    edFilename->setObjectName(S("edFilename"));
    edFilename->setMaxLength(120);
    // The filter gives Enter in this field its own meaning, see eventFilter.
    edFilename->installEventFilter(this);
    fileRow->addWidget(edFilename, 1);
    auto *sbOpen = new QToolButton;
    sbOpen->setObjectName(S("sbOpen"));
    sbOpen->setText(QStringLiteral("찾기"));
    fileRow->addWidget(sbOpen);
    form->addRow(QStringLiteral("파일/URL"), fileRow);
    edTitle = new QLineEdit;
    edTitle->setObjectName(S("edTitle"));
    edTitle->setMaxLength(80);
    form->addRow(QStringLiteral("제목"), edTitle);
    edPassword = new QLineEdit;
    edPassword->setObjectName(S("edPassword"));
    edPassword->setMaxLength(10);
    edPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("비밀번호"), edPassword);
    v->addLayout(form);
    cbCopy = new QCheckBox(QStringLiteral("문서 파일 폴더에 자료를 복사합니다."));
    cbCopy->setObjectName(S("cbCopy"));
    v->addWidget(cbCopy);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *save = AddButton(buttons, QStringLiteral("저장(&S)"), "bcmdSave");
    QPushButton *close = AddButton(buttons, QStringLiteral("닫기(&X)"), "bcmdClose");
    v->addLayout(buttons);
    // The dialog accepts without checking its fields, so the caller has to deal with an empty file
    // name.
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(sbOpen, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, windowTitle(), QDir::homePath());
        if (!file.isEmpty()) {
            edFilename->setText(QDir::toNativeSeparators(file));
            // Picking a file replaces a title already typed, whereas Enter in the file field fills
            // only an empty one.
            edTitle->setText(TitleFor(file));
        }
    });
}

QString TfrmOpen_document::TitleFor(const QString &file)
{
    const QString text = file.trimmed();
    // A link has no file name to use, so the link itself, in lower case, becomes the title.
    if (text.toLower().startsWith(S("http"))) {
        return CutText(text.toLower(), 80);
    }
    const QFileInfo info(text);
    // completeBaseName drops only the last suffix: "Report.2023.pdf" gives "Report.2023". A name
    // without a suffix, such as "README", is taken whole.
    const QString name = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return CutText(name, 80);
}

bool TfrmOpen_document::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edFilename && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (edTitle->text().isEmpty() && !edFilename->text().trimmed().isEmpty()) {
                edTitle->setText(TitleFor(edFilename->text()));
            }
            edTitle->setFocus();
            // The key is swallowed here so that the dialog does not treat Enter as a button press.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString TfrmOpen_document::fileName() const
{
    return edFilename->text().trimmed();
}

QString TfrmOpen_document::title() const
{
    return edTitle->text();
}

QString TfrmOpen_document::password() const
{
    return edPassword->text();
}

bool TfrmOpen_document::copy() const
{
    return cbCopy->isChecked();
}

// ---- removing an attachment ----------------------------------------------------------------

TfrmCheck_delete::TfrmCheck_delete(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(S("frmCheck_delete"));
    setWindowTitle(QStringLiteral("확인"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("삭제된 자료는 복구가 되지 않습니다.\r\n항목을 목록에서 삭제 후 "
                                           "원본(이미지/문서파일) 자료도 삭제 하시겠습니까 ?")));
    cbFile_delete = new QCheckBox(QStringLiteral("목록에서 제거후 원본자료(이미지/문서파일)도 삭제함"));
    cbFile_delete->setObjectName(S("cbFile_delete"));
    v->addWidget(cbFile_delete);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton *ok = AddButton(buttons, QStringLiteral("확인"), "bcmdOk");
    QPushButton *cancel = AddButton(buttons, QStringLiteral("취소"), "bcmdCancel");
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Read this only after the dialog was accepted; cancelling does not clear the box.
bool TfrmCheck_delete::deleteFile() const
{
    return cbFile_delete->isChecked();
}
