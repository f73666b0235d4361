/*
 * Builds a two-tab dialog with one text box per tool link, fills the boxes from the user record
 * and writes them back on saving. The row table drives the construction: a row's position is its
 * slot, and the same slot number indexes the boxes and the stored links. The environment handed to
 * the constructor supplies the records, the settings and optional replacements for the file
 * chooser and the error message. Saving works on copies, so a record in memory is replaced only
 * after its own file was written, and the dialog closes only when everything succeeded.
 */
#include "unToolbutton.h"

#include "unWebMailButtons.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// `page` is the tab index, 0 or 1, and is used unchecked to pick the layout. `browse` is false for
// the mail row, which takes a web address instead of a file.
struct TLinkRow {
    int page;
    const char16_t *caption;
    bool browse;
};
// In slot order.
const TLinkRow kRows[kToolButtonLinks] = {
    { 0, u"워드 프로세스", true },
    { 0, u"엑셀", true },
    { 0, u"인터넷 브라우즈", true },
    { 0, u"파일 관리자", true },
    { 1, u"메모장", true },
    { 1, u"E-Mail ( Hanmail 등 웹메일을 사용하시는 분은 홈페이지를 입력해 주세요! )", false },
    { 1, u"음악", true },
    { 1, u"압축파일 관리자", true },
};
// Limits both typed text and a path taken from the file chooser.
constexpr int kLinkChars = 100;

} // namespace

TfrmToolbutton::TfrmToolbutton(TToolbuttonEnv env, QWidget *parent)
    : QDialog(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmToolbutton"));
    setWindowTitle(QStringLiteral("외부 프로그램 연결"));
    tabs = new QTabWidget(this);
    QVBoxLayout *pages[2] = {};
    for (const char16_t *title : { u"응용 프로그램 (1)", u"응용 프로그램 (2)" }) {
        auto *page = new QWidget(tabs);
        // The count is read before addTab raises it, so the first title fills pages[0] and the
        // second pages[1]. A third title would need a larger array.
        pages[tabs->count()] = new QVBoxLayout(page);
        tabs->addTab(page, QString::fromUtf16(title));
    }
    for (int slot = 0; slot < kToolButtonLinks; ++slot) {
        const TLinkRow &row = kRows[slot];
        auto *group = new QGroupBox(QString::fromUtf16(row.caption), tabs->widget(row.page));
        auto *grid = new QGridLayout(group);
        auto *box = new QLineEdit(group);
        box->setObjectName(QStringLiteral("edLink%1").arg(slot));
        box->setMaxLength(kLinkChars);
        box->installEventFilter(this);
        m_boxes[size_t(slot)] = box;
        grid->addWidget(box, 0, 0);
        if (row.browse) {
            auto *browse = new QPushButton(QStringLiteral("찾아보기"), group);
            browse->setObjectName(QStringLiteral("sbBrowse%1").arg(slot));
            browse->setAutoDefault(false);
            connect(browse, &QPushButton::clicked, this, [this, slot] { Browse(slot); });
            grid->addWidget(browse, 0, 1);
        }
        // The mail row has no browse button; its preset buttons go on a second grid row across
        // both columns, working on the same box.
        if (slot == kToolButtonMailSlot) {
            QHBoxLayout *presets
                = WebMailPageButtons(group, ToolLinkWebMailPages(), box, QStringLiteral("labMail"));
            grid->addLayout(presets, 1, 0, 1, 2);
        }
        pages[row.page]->addWidget(group);
    }
    for (QVBoxLayout *page : pages) {
        page->addStretch(1);
        page->addWidget(new QLabel(QStringLiteral("툴바 메뉴에 단축키를 이용하여 외부 프로그램을 실행합니다.")));
    }

    auto *save = new QPushButton(QStringLiteral("저장"), this);
    save->setObjectName(QStringLiteral("bcmdSave"));
    auto *cancel = new QPushButton(QStringLiteral("취소"), this);
    cancel->setObjectName(QStringLiteral("bcmdCancel"));
    for (QPushButton *b : { save, cancel }) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of them.
        b->setAutoDefault(false);
    }
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *root = new QVBoxLayout(this);
    root->addWidget(tabs);
    root->addLayout(buttons);

    // Without a user record the boxes stay empty, and Save returns false without a message.
    if (m_env.info) {
        for (int slot = 0; slot < kToolButtonLinks; ++slot) {
            m_boxes[size_t(slot)]->setText(m_env.info->tb_link[size_t(slot)]);
        }
    }
    // A chooser supplied by the caller is kept. This fallback ignores the current text, starts at
    // the root folder and returns an empty string on cancel, which Browse takes as "leave the box
    // alone".
    if (!m_env.chooseFile) {
        m_env.chooseFile = [](QWidget *owner, const QString &) {
            QFileDialog dialog(owner, QStringLiteral("찾아보기"), QDir::rootPath());
            dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.setOption(QFileDialog::ReadOnly, false);
            return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        };
    }
    resize(560, 460);
}

void TfrmToolbutton::Browse(int slot)
{
    QLineEdit *box = m_boxes[size_t(slot)];
    const QString file = m_env.chooseFile(this, box->text());
    if (!file.isEmpty()) {
        box->setText(QDir::toNativeSeparators(file).left(kLinkChars));
    }
}

bool TfrmToolbutton::Save()
{
    if (!m_env.info) {
        return false;
    }
    // The program's records change only when their files took the change.
    TUserInfo info = *m_env.info;
    for (int slot = 0; slot < kToolButtonLinks; ++slot) {
        info.tb_link[size_t(slot)] = m_boxes[size_t(slot)]->text().trimmed();
    }
    // Without a session user a default-constructed one is passed on.
    bool ok = SaveUserInfo(info, m_env.user ? *m_env.user : TSessionUser(), m_env.settings);
    if (ok) {
        *m_env.info = info;
    }
    // The web record is written only after the user record succeeded. If this second write fails,
    // the links already saved stay saved and the dialog remains open for another try.
    if (ok && m_env.web) {
        TWebLinkInfo web = *m_env.web;
        web.www_email = info.tb_link[kToolButtonMailSlot];
        ok = SaveWebLinkInfo(web, m_env.webBasePath, m_env.settings);
        if (ok) {
            *m_env.web = web;
        }
    }
    if (!ok) {
        const QString text = QStringLiteral("설정 파일을 저장하지 못했습니다. 폴더의 쓰기 권한을 확인해 주세요.");
        if (m_env.inform) {
            m_env.inform(text);
        } else {
            QMessageBox::warning(this, windowTitle(), text);
        }
        return false;
    }
    accept();
    return true;
}

// Installed on the link boxes only. Return and Enter move the focus to the next widget, and
// returning true keeps the key from reaching the box or the dialog.
bool TfrmToolbutton::eventFilter(QObject *watched, QEvent *event)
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
