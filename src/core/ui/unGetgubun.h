#pragma once
// The code-list editor "구분 항목 관리": the entries of one list, an edit for
// the entry, up/down, and (for an administrator) add, delete and save.

#include "unItems.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLineEdit;
class QTableWidget;
class QToolButton;
class QWidget;

class TfrmGetgubun : public QDialog {
    Q_OBJECT
public:
    TfrmGetgubun(db::Database db, const TItemKind &kind, const TGubunEditor::User &user, QWidget *owner = nullptr);
    ~TfrmGetgubun() override;

    enum class State { Browse, Edit, Insert };
    State state() const { return m_state; }
    TGubunEditor &editor() { return *m_editor; }
    int currentRow() const;
    void setCurrentRow(int row);

    // The delete question; tests answer it.
    void setConfirm(std::function<bool(const QString &)> confirm) { m_confirm = std::move(confirm); }

    void sbAppendClick();
    void sbSaveClick();
    void sbDeleteClick();
    void sbUpClick();
    void sbDownClick();
    void bcmdCloseClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Fill(int current);
    void SetState(State state);
    void PlaceWindow();
    void Report(const std::exception &error);

    std::unique_ptr<TGubunEditor> m_editor;
    State m_state = State::Browse;
    bool m_filling = false;
    std::function<bool(const QString &)> m_confirm;

    QWidget *m_title = nullptr;
    QTableWidget *m_grid = nullptr;
    QLineEdit *m_doc = nullptr;
    QWidget *m_menu = nullptr;
    QToolButton *m_append = nullptr;
    QToolButton *m_delete = nullptr;
    QToolButton *m_save = nullptr;
    QToolButton *m_close = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
};

// Opens the editor on list `kind` for an administrator; false at once for
// anyone else. The editor offers no selection, so the answer is false.
bool EditItemKind(db::Database db, const TItemKind &kind, const TGubunEditor::User &user, QWidget *owner = nullptr);
// For an administrator: the list's kind afresh, the editor, then the items again.
void ReloadItemKind(db::Database db, TItemKinds &kinds, QStringList &items, int number,
                    const TGubunEditor::User &user, const std::optional<QString> &first, QWidget *owner = nullptr);
