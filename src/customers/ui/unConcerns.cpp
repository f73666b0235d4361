/*
 * Lets the user tick relation names and turns the ticks into an SQL condition and a list of names.
 * The names come from the customer table, the stored ones are ticked first, and the answer is
 * built when the user confirms. Registration hands the dialog to the picker as a callback, so
 * callers need not know this class.
 */
#include "unConcerns.h"

#include "unListQuery.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QString GroupsConditionText(const QString &field, const QStringList &names)
{
    QString text;
    for (const QString &name : names) {
        // Two names a and b give " ( F LIKE '%a%' OR F LIKE '%b%' ) ", and no names give an empty
        // text, not an empty bracket. The field enters as it is, so the caller must have checked
        // it.
        text += (text.isEmpty() ? QStringLiteral(" ( ") : QStringLiteral(" OR ")) + field
            + QStringLiteral(" LIKE ") + SqlLiteral(ContainsPattern(name));
    }
    return text.isEmpty() ? text : text + QStringLiteral(" ) ");
}

TfrmConcerns::TfrmConcerns(TDbContext ctx, const TConcernsRequest &request, QWidget *parent)
    : QDialog(parent)
    , m_request(request)
{
    setObjectName(QStringLiteral("frmConcerns"));
    setWindowTitle(QStringLiteral("소속 단체( 그룹 선택)"));
    resize(300, 420);
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("소속 단체(그룹) 선택"), this));
    clbConcerns = new QListWidget(this);
    v->addWidget(clbConcerns);
    QStringList names;
    try {
        FillDistinctValues(ctx, QStringLiteral("CONCERN1"), QStringLiteral("CONCERN1"), names, false);
    } catch (const db::Error &) {
        // The dialog still opens after a failed read, with an empty list instead of a partly
        // filled one.
        names.clear();
    }
    const QStringList stored
        = request.currentText.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        if (name.trimmed().isEmpty()) {
            continue;
        }
        auto *item = new QListWidgetItem(name, clbConcerns);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Whole names are compared, without outer blanks or case, so a stored "ab" does not tick
        // "abc". A stored name that is not in the list gets no entry and is therefore missing from
        // the answer.
        const bool tick = std::any_of(stored.begin(), stored.end(),
            [&](const QString &s) { return s.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0; });
        item->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
    }
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(QStringLiteral("적용"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    v->addWidget(buttons);
    connect(save, &QPushButton::clicked, this, [this] {
        // The answer must be complete before accept() ends exec(), since the caller reads it right
        // after. Cancelling leaves it as constructed.
        apply();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList TfrmConcerns::checkedNames() const
{
    QStringList out;
    for (int i = 0; i < clbConcerns->count(); ++i) {
        if (clbConcerns->item(i)->checkState() == Qt::Checked) {
            out << clbConcerns->item(i)->text();
        }
    }
    return out;
}

void TfrmConcerns::apply()
{
    const QStringList names = checkedNames();
    // The name goes into the SQL text unquoted, so anything but a plain identifier is replaced by
    // CONCERNS.
    const QString field
        = IsSqlIdentifier(m_request.fieldName) ? m_request.fieldName : QStringLiteral("CONCERNS");
    m_answer.accepted = true;
    m_answer.condition = GroupsConditionText(field, names);
    // Joined with the line breaks at which the constructor splits the stored text.
    m_answer.names = names.join(QStringLiteral("\r\n"));
}

void RegisterConcernsDialog(std::function<TDbContext()> context)
{
    SetConcernsDialog([context](const TConcernsRequest &request) {
        // The context is asked for at each opening, so the dialog works on the connection that is
        // current then.
        TfrmConcerns dialog(context(), request, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted) {
            return TConcernsAnswer {};
        }
        return dialog.answer();
    });
}
