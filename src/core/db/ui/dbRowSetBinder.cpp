/*
 * Keeps widgets and the current row of a row set in step, in both directions. Signals from the row
 * set lead to refresh(), where load() puts the field's value into each bound widget. A widget's
 * own change signal leads to store(), which writes to the row set and calls load() again when the
 * write is refused. m_loading separates the two paths: load() holds it true while it sets a
 * widget, and store() returns at once when it sees it, so a load is not written back as an edit.
 */
#include "dbRowSetBinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

namespace db
{

namespace
{

    // store() writes dates into text columns with this format and load() parses them with it, so
    // both directions must go on sharing it.
    const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

    bool boundKind(QWidget *w)
    {
        return qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)
            || qobject_cast<QTextEdit *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QCheckBox *>(w)
            || qobject_cast<QLabel *>(w);
    }

} // namespace

RowSetBinder::RowSetBinder(RowSet *rows, QObject *parent)
    : QObject(parent)
    , m_rows(rows)
{
    connect(rows, &RowSet::currentRowChanged, this, &RowSetBinder::refresh);
    connect(rows, &RowSet::stateChanged, this, &RowSetBinder::refresh);
    connect(rows, &QAbstractItemModel::modelReset, this, &RowSetBinder::refresh);
    // Only a change that covers the current row matters here: with row 3 current, a change of rows
    // 2 to 5 reloads the widgets and a change of rows 4 to 5 does not.
    connect(
        rows, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
            if (m_rows && from.row() <= m_rows->currentRow() && m_rows->currentRow() <= to.row()) {
                refresh();
            }
        });
}

RowSetBinder::~RowSetBinder() = default;

bool RowSetBinder::bind(QWidget *widget, const QString &field)
{
    // Check boxes are sent through bindCheck() to get its default pair of stored values; the
    // general path below leaves both values empty.
    if (!widget || !boundKind(widget) || qobject_cast<QCheckBox *>(widget)) {
        if (auto *box = qobject_cast<QCheckBox *>(widget)) {
            bindCheck(box, field);
            return true;
        }
        return false;
    }
    // Binding a widget again replaces its former binding. Without this it would be connected
    // twice, and find() would go on returning the older entry.
    unbind(widget);
    m_bindings.push_back(Binding { widget, field, {}, {} });
    connectWidget(m_bindings.back());
    applyReadOnly(m_bindings.back());
    load(m_bindings.back());
    return true;
}

void RowSetBinder::bindCheck(
    QCheckBox *box, const QString &field, const QString &checkedValue, const QString &uncheckedValue)
{
    unbind(box);
    m_bindings.push_back(Binding { box, field, checkedValue, uncheckedValue });
    connectWidget(m_bindings.back());
    applyReadOnly(m_bindings.back());
    load(m_bindings.back());
}

void RowSetBinder::unbind(QWidget *widget)
{
    for (auto it = m_bindings.begin(); it != m_bindings.end(); ++it) {
        if (it->widget == widget) {
            // Drops every connection from the widget to this object, including the lambdas,
            // because they were connected with this object as their context.
            disconnect(widget, nullptr, this, nullptr);
            m_bindings.erase(it);
            return;
        }
    }
}

// The lambdas capture the widget and not the Binding: m_bindings may move its elements when it
// grows or loses one, so store() looks the binding up again at each signal.
void RowSetBinder::connectWidget(const Binding &b)
{
    QWidget *w = b.widget;
    // Only the user's edits are stored: programmatic loads run with m_loading set.
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // textEdited is emitted for the user's typing but not for setText(). The signals used for
        // the other kinds also fire on programmatic changes, which is why store() needs the
        // m_loading test.
        connect(e, &QLineEdit::textEdited, this, [this, e](const QString &t) { store(e, t); });
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        connect(p, &QPlainTextEdit::textChanged, this, [this, p] { store(p, p->toPlainText()); });
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        connect(t, &QTextEdit::textChanged, this, [this, t] { store(t, t->toPlainText()); });
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        connect(c, &QComboBox::currentTextChanged, this, [this, c](const QString &s) { store(c, s); });
    } else if (auto *d = qobject_cast<QDateEdit *>(w)) {
        connect(d, &QDateEdit::dateChanged, this, [this, d](QDate date) { store(d, date); });
    } else if (auto *s = qobject_cast<QSpinBox *>(w)) {
        connect(s, &QSpinBox::valueChanged, this, [this, s](int v) { store(s, v); });
    } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
        connect(box, &QCheckBox::toggled, this, [this, box](bool) {
            if (const Binding *b = find(box)) {
                store(box, widgetValue(*b));
            }
        });
    }
}

// The pointer goes into m_bindings, so it holds only until the next bind, bindCheck or unbind.
const RowSetBinder::Binding *RowSetBinder::find(QWidget *widget) const
{
    for (const Binding &b : m_bindings) {
        if (b.widget == widget) {
            return &b;
        }
    }
    return nullptr;
}

void RowSetBinder::store(QWidget *widget, const QVariant &value)
{
    if (m_loading || !m_rows) {
        return;
    }
    const Binding *b = find(widget);
    if (!b) {
        return;
    }
    const int row = m_rows->currentRow();
    const int column = m_rows->columnIndex(b->field);
    QVariant stored = value;
    if (value.typeId() == QMetaType::QDate && m_rows->columnType(column) != QMetaType::QDate) {
        stored = value.toDate().toString(kDateFormat); // a text column keeps "yyyy-mm-dd"
    }
    // No current row (row < 0) and an unknown field (column < 0) end like a refusal by setData();
    // the order of the tests keeps setData() from being called for them.
    if (row < 0 || column < 0 || !m_rows->setData(m_rows->index(row, column), stored)) {
        load(*b); // refused: the widget shows the field again
    }
}

QVariant RowSetBinder::widgetValue(const Binding &b) const
{
    if (auto *box = qobject_cast<QCheckBox *>(b.widget)) {
        return box->isChecked() ? b.checkedValue : b.uncheckedValue;
    }
    // The other kinds hand their value over with their signal, so only check boxes need this
    // lookup.
    return {};
}

void RowSetBinder::load(const Binding &b)
{
    QWidget *w = b.widget;
    // A widget destroyed elsewhere leaves a null QPointer in its entry; the entry stays in the
    // list and is skipped here.
    if (!w || !m_rows) {
        return;
    }
    const QString text = m_rows->fieldText(b.field);
    // The former value is put back at the end instead of false, so a load that runs inside another
    // one does not lift the outer one's guard.
    const bool wasLoading = m_loading;
    m_loading = true;
    // A widget already showing the value is left alone (the one being typed in).
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        if (e->text() != text) {
            e->setText(text);
        }
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        if (p->toPlainText() != text) {
            p->setPlainText(text);
        }
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        if (t->toPlainText() != text) {
            t->setPlainText(text);
        }
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (c->currentText() != text) {
            // A listed text is selected; an unlisted one is typed into an editable box. In a fixed
            // list the selection is cleared, so that the box does not go on showing the previous
            // row's item.
            const int i = c->findText(text);
            if (i >= 0) {
                c->setCurrentIndex(i);
            } else if (c->isEditable()) {
                c->setEditText(text);
            } else {
                c->setCurrentIndex(-1);
            }
        }
    } else if (auto *d = qobject_cast<QDateEdit *>(w)) {
        const QVariant v = m_rows->field(b.field);
        // A date column delivers a QDate directly, other columns are parsed from their text. A
        // date edit cannot be empty, so an empty or unreadable value shows as the minimum date;
        // m_loading keeps that substitute out of the field.
        const QDate date = v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(text, kDateFormat);
        d->setDate(date.isValid() ? date : d->minimumDate());
    } else if (auto *s = qobject_cast<QSpinBox *>(w)) {
        // Text that is not a whole number gives 0, so " 12 " shows 12 while an empty field shows
        // 0; setValue() then limits the result to the spin box's range.
        s->setValue(text.trimmed().toInt());
    } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
        // Any text other than the checked value shows as unchecked, an empty field included. The
        // field itself keeps its text until the user toggles the box.
        box->setChecked(text == b.checkedValue);
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        l->setText(text);
    }
    m_loading = wasLoading;
}

void RowSetBinder::refresh()
{
    for (const Binding &b : m_bindings) {
        load(b);
    }
}

void RowSetBinder::setReadOnly(bool readOnly)
{
    // Remembered as well as applied, because bind() and bindCheck() pass widgets added later
    // through applyReadOnly() too.
    m_readOnly = readOnly;
    for (const Binding &b : m_bindings) {
        applyReadOnly(b);
    }
}

void RowSetBinder::applyReadOnly(const Binding &b)
{
    QWidget *w = b.widget;
    if (!w) {
        return;
    }
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setReadOnly(m_readOnly);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        p->setReadOnly(m_readOnly);
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        t->setReadOnly(m_readOnly);
    } else if (auto *s = qobject_cast<QAbstractSpinBox *>(w)) {
        // Covers date edits as well as spin boxes, since both derive from QAbstractSpinBox.
        s->setReadOnly(m_readOnly);
    } else if (qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w)) {
        w->setEnabled(!m_readOnly);
    }
}

} // namespace db
