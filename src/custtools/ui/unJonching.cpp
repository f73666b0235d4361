/*
 * Edits the list of honorifics and the default one in a single dialog. The rows live in a
 * TNameListPanel, which gets its table, rights and hooks in the constructor and its query when the
 * dialog is shown. The default is a plain text held in the environment: it is loaded into its
 * field on show, and a change goes to the saveDefault callback when the dialog closes. Both fields
 * share one byte limit.
 */
#include "unJonching.h"

#include "unCodepage.h"
#include "unConcernStore.h"
#include "unNameListPanel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QValidator>
#include <QVBoxLayout>

namespace
{

// Refuses input past the bytes the column holds, before a bound row sees it.
class TByteLimit : public QValidator
{
public:
    TByteLimit(int maxBytes, QObject *parent)
        : QValidator(parent)
        , m_max(maxBytes)
    {
    }
    // Length is measured in CP949 bytes, not characters: a Korean syllable takes two, so a limit
    // of 6 admits three syllables or six ASCII letters. Returning Invalid makes the line edit
    // reject the keystroke that would go over.
    State validate(QString &input, int &) const override
    {
        return cp949::byteLength(input) > m_max ? Invalid : Acceptable;
    }

private:
    int m_max;
};

void LimitBytes(QLineEdit *edit, int maxBytes)
{
    // A line edit does not take ownership of its validator, so the edit is made its parent and
    // frees it.
    edit->setValidator(new TByteLimit(maxBytes, edit));
}

} // namespace

TfrmJonching::TfrmJonching(TJonchingEnv env, QWidget *parent)
    : QDialog(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("frmJonching"));
    setWindowTitle(QStringLiteral("존칭"));
    resize(360, 460);
    auto *v = new QVBoxLayout(this);
    auto *header = new QLabel(QStringLiteral("라벨 프린트 할때 함께\n출력되는 존칭을 관리합니다."), this);
    header->setObjectName(QStringLiteral("labHeader"));
    v->addWidget(header);
    m_list = new TNameListPanel(QStringLiteral("ITEM"), QStringLiteral("dgJonching"), QStringLiteral("dbeJonching"),
        QString(), this);
    m_list->caption()->hide();
    m_list->setColumnTitle(QStringLiteral("존칭(3자리)"));
    m_list->setLook(m_env.look);
    m_list->rows().setTable(QStringLiteral("JONCHING"));
    m_list->setRights(m_env.ctx.user);
    LimitBytes(m_list->edit(), kJonchingBytes);
    v->addWidget(m_list, 1);

    auto *box = new QGroupBox(QStringLiteral("기본값"), this);
    auto *bv = new QHBoxLayout(box);
    bv->addWidget(new QLabel(QStringLiteral("기본값으로 사용 할\n존칭을 입력해 주세요"), box));
    edJonching = new QLineEdit(box);
    edJonching->setObjectName(QStringLiteral("edJonching"));
    edJonching->installEventFilter(this);
    LimitBytes(edJonching, kJonchingBytes);
    bv->addWidget(edJonching);
    v->addWidget(box);

    AddCloseRow(this, v);

    const db::RowSetHooks hooks = m_list->nameRowHooks(m_env.ctx.db, m_env.ctx.user);
    m_list->rows().setHooks(hooks);
    // Honorifics go without a question.
    m_list->deleteRequested = [this] {
        db::RowSet &rows = m_list->rows();
        // The tests run in order: an empty list does nothing, a successful removal stays silent,
        // and a failed one speaks up if it left a reason.
        if (!rows.isEmpty() && !rows.remove() && !rows.lastFailure().isEmpty()) {
            inform(rows.lastFailure());
        }
    };
    inform = [this](const QString &text) { QMessageBox::information(this, windowTitle(), text); };
    // Forwarding through the dialog's own member, instead of copying it, lets a later replacement
    // of inform reach the panel too.
    m_list->inform = [this](const QString &text) { inform(text); };
}

void TfrmJonching::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edJonching->setText(m_env.defaultTitle);
    m_list->open(m_env.ctx.db, QStringLiteral("SELECT OID, USERID, OFFICEID, ITEM FROM JONCHING ORDER BY ITEM"));
}

bool TfrmJonching::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edJonching && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves the focus on, and returning true keeps the key from the dialog, which
            // could otherwise press its default button.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Accepting and rejecting a dialog both pass through here, so a changed default is stored however
// it is closed. The kept copy is updated after storing, so a second call with the same text stores
// nothing.
void TfrmJonching::done(int result)
{
    if (edJonching->text() != m_env.defaultTitle && m_env.saveDefault) {
        m_env.saveDefault(edJonching->text());
        m_env.defaultTitle = edJonching->text();
    }
    QDialog::done(result);
}

void ShowJonchingEditor(QWidget *owner, TJonchingEnv env)
{
    TfrmJonching dialog(std::move(env), owner);
    dialog.exec();
}
