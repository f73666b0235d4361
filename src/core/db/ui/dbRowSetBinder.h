#pragma once
// Widgets bound to the fields of a row set, as the old platform's data-aware
// controls were: each shows its field of the current row and follows the row
// set as it moves, is posted or cancelled; what the user types goes into the
// field at once (starting an edit when the row set allows it), and a change
// the row set refuses is undone in the widget. setReadOnly switches every
// bound control at once by the user's rights.
//
// Bound kinds: QLineEdit, QPlainTextEdit, QTextEdit (plain text), QComboBox
// (its text), QSpinBox, QDateEdit (a DATE column or "yyyy-MM-dd" text),
// QCheckBox (two stored values, 'T'/'F' by default) and QLabel (display only).

#include "dbRowSet.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

class QCheckBox;

namespace db
{

class RowSetBinder : public QObject
{
    Q_OBJECT
public:
    explicit RowSetBinder(RowSet *rows, QObject *parent = nullptr);
    ~RowSetBinder() override;

    // False when the widget's kind is not one of the bound kinds.
    bool bind(QWidget *widget, const QString &field);
    void bindCheck(QCheckBox *box, const QString &field, const QString &checkedValue = QStringLiteral("T"),
        const QString &uncheckedValue = QStringLiteral("F"));
    void unbind(QWidget *widget);

    // Every bound control read-only (true) or writable; controls without a
    // read-only mode (check boxes, combo lists) are disabled instead.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // Loads every widget from the current row.
    void refresh();

private:
    struct Binding {
        QPointer<QWidget> widget;
        QString field;
        QString checkedValue;
        QString uncheckedValue;
    };

    void connectWidget(const Binding &b);
    void load(const Binding &b);
    void store(QWidget *widget, const QVariant &value);
    QVariant widgetValue(const Binding &b) const;
    const Binding *find(QWidget *widget) const;
    void applyReadOnly(const Binding &b);

    QPointer<RowSet> m_rows;
    std::vector<Binding> m_bindings;
    bool m_readOnly = false;
    bool m_loading = false;
};

} // namespace db
