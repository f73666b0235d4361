#pragma once
// The editable row set of the forms: a grid model (lazy, as CursorTableModel)
// with a current row, browse/insert/edit states, post and cancel, the hooks
// the forms hang their rules on, and the update kinds a user's rights allow.
//
// Every post and delete is written at once in a short write transaction of
// its own: INSERT/UPDATE/DELETE statements are generated from the target
// table, the key column (default OID) and the fields that changed, with every
// value a parameter. A failed write is rolled back, the edit stays open with
// what the user typed, and post() answers false with lastFailure() saying
// that nothing was saved.
//
// Only columns that the engine reports as coming from the target table are
// written; joined or computed columns are shown and never posted. When a
// self-join shows a field of the table twice, the first one is the row's own. A text set
// into a CHAR/VARCHAR column is cut to what the column holds (whole
// characters only), as the old data-access layer's fields did.

#include "dbCursorTableModel.h"

#include <QBitArray>
#include <QFlags>

#include <functional>

namespace db
{

class RowSet;

struct RowSetHooks {
    // A before-hook answering false stops the action, as the old layer's Abort did.
    std::function<bool(RowSet &)> beforeInsert;
    std::function<bool(RowSet &)> beforeEdit;
    std::function<bool(RowSet &)> beforePost;
    std::function<bool(RowSet &)> beforeDelete;
    std::function<void(RowSet &)> afterInsert;
    std::function<void(RowSet &)> afterEdit;
    std::function<void(RowSet &)> afterPost;
    std::function<void(RowSet &)> afterDelete;
    std::function<void(RowSet &)> afterCancel;
    // A new row's defaults (key, owner columns); runs inside insert()/append().
    std::function<void(RowSet &)> newRecord;
    std::function<void(RowSet &, const QString &field)> fieldChanged;
    std::function<void(RowSet &)> stateChanged;
};

enum class UpdateKind { Modify = 0x1, Insert = 0x2, Delete = 0x4 };
Q_DECLARE_FLAGS(UpdateKinds, UpdateKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(UpdateKinds)

class RowSet : public CursorTableModel
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Insert, Edit };

    explicit RowSet(QObject *parent = nullptr);
    ~RowSet() override;

    // The table that posts and deletes write: a plain identifier.
    void setTable(const QString &table) { m_table = table; }
    const QString &table() const { return m_table; }
    void setUpdateKinds(UpdateKinds kinds) { m_kinds = kinds; }
    UpdateKinds updateKinds() const { return m_kinds; }
    // Editing a bound widget's value in Browse starts an edit (default on).
    void setAutoEdit(bool on) { m_autoEdit = on; }
    bool autoEdit() const { return m_autoEdit; }
    RowSetHooks &hooks() { return m_hooks; }
    void setHooks(RowSetHooks hooks) { m_hooks = std::move(hooks); }

    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Insert || m_state == State::Edit; }
    bool isEmpty() const { return rowCount() == 0; }
    int currentRow() const; // -1 when there is no row
    // Moves to another row; an open edit is posted first, and when that fails
    // the row set stays where it is and answers false.
    bool setCurrentRow(int row);

    bool edit(); // false: not allowed, stopped by a hook, or no row
    bool insert(); // a new row before the current one
    bool append(); // a new row after the rows fetched so far
    bool post(); // true when written or when there was nothing to write
    void cancel();
    // Deletes the current row; a row being inserted is only dropped, an open
    // edit is discarded first.
    bool remove();
    // Posts an open edit, runs the query again and stays on the current
    // row's key when it is still listed (else on the same position). False
    // when the open edit could not be posted (nothing re-run). Throws db::Error.
    bool requery();

    // The current row's field (the edit buffer while editing); null when absent.
    QVariant field(const QString &name) const;
    QString fieldText(const QString &name) const;
    // Sets a field of the row being edited; false when not editing or no such column.
    bool setField(const QString &name, const QVariant &value);
    bool isFieldChanged(const QString &name) const;
    bool isFieldWritable(const QString &name) const;

    // The user's text for the last failed post or delete, and its error.
    const QString &lastFailure() const { return m_failure; }
    const std::optional<Error> &lastWriteError() const { return m_writeError; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    void stateChanged(db::RowSet::State state);
    void currentRowChanged(int row);
    void fieldValueChanged(const QString &name);

protected:
    void queryReset() override;

private:
    bool beginNewRow(int position);
    void setState(State state);
    void emitRowChanged(int row);
    bool writeInsert(Transaction &tx);
    bool writeUpdate(Transaction &tx);
    bool writeDelete(Transaction &tx, int row);
    QVariant fitToColumn(int column, const QVariant &value) const;
    bool writable(int column) const;
    bool fail(const QString &what, const Error &error);
    QString quotedTable() const;

    QString m_table;
    UpdateKinds m_kinds = UpdateKind::Modify | UpdateKind::Insert | UpdateKind::Delete;
    bool m_autoEdit = true;
    RowSetHooks m_hooks;
    State m_state = State::Inactive;
    int m_current = 0;
    QVariantList m_buffer;
    QBitArray m_changed;
    QString m_failure;
    std::optional<Error> m_writeError;
    mutable const detail::RowLayout *m_writableLayout = nullptr;
    mutable QString m_writableTable;
    mutable QBitArray m_writable;
};

} // namespace db
