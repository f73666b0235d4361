#pragma once
// "사용자 설정" (TfrmUserfield): the administrator names the customer's own
// fields (two dates, five texts) and keeps the values the record form offers
// for each text field. Titles are written as each box is left.

#include "unFieldTitle.h"
#include "unGridLayout.h"
#include "unUserFieldStore.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TfrmUserfield : public QDialog
{
    Q_OBJECT
public:
    // `titles` is the program's in-memory table: reloaded from ADDRINFO at
    // show and close, and given each text-field title as it is written.
    TfrmUserfield(TDbContext ctx, TFieldTitles *titles, const TGridLook &look = {}, QWidget *parent = nullptr);
    ~TfrmUserfield() override;

    // A title box was typed in since the form was shown.
    bool titlesTyped() const { return m_typed; }
    // A title was written while the form was open: the caller's captions
    // must be applied again.
    bool titlesChanged() const { return m_changed; }

    // The chosen text field, 0 to 4.
    int currentItem() const { return m_item; }
    void ChooseItem(int index);
    // The value list's commands ("추가", "저장", Esc, "삭제").
    void AppendValue();
    bool PostValue();
    void CancelValue();
    void DeleteValue();
    bool editing() const { return m_state != State::Browse; }
    QStringList values() const;

    // The title boxes' leave handling (also run by focus loss).
    void LeaveDateTitle(int which);
    void LeaveTextTitle();

    QLineEdit *edExt1 = nullptr, *edExt2 = nullptr, *edTitle = nullptr, *edValue = nullptr;
    QTableWidget *rdgValue = nullptr;
    QPushButton *bbAppend = nullptr, *bbDelete = nullptr, *bbSave = nullptr, *bbClose = nullptr;
    // Failures of the value list; a box unless replaced (tests).
    std::function<void(const QString &)> inform;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class State { Browse, Insert, Edit };
    void reloadTitles();
    void openValues(const QString &selectOid = {});
    void setState(State state);
    void showCurrentValue();
    void saveTitle(const QString &field, const QString &text);

    TDbContext m_ctx;
    TUserFieldStore m_store;
    TFieldTitles *m_titles;
    QList<TUserFieldValue> m_values;
    QButtonGroup *m_items = nullptr;
    State m_state = State::Browse;
    int m_item = 0;
    bool m_typed = false;
    bool m_changed = false;
    bool m_loading = false;
};
