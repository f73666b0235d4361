#pragma once
// The telephony settings window with its tab "폰리스트": the line titles of
// PHONELIST in a grid, a number and its text to add or change, delete. Rows
// are written when posted; the main window reloads its copy afterwards.

#include "unPhoneList.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

class TfrmPhoneListEditor : public QDialog
{
    Q_OBJECT
public:
    // `ask` answers a yes/no question, `message` shows a refusal (boxes in the program).
    TfrmPhoneListEditor(TPhoneListStore store, QWidget *parent = nullptr);

    void setAsk(std::function<bool(const QString &)> ask) { m_ask = std::move(ask); }
    void setMessage(std::function<void(const QString &)> message) { m_message = std::move(message); }

    void reload();
    void bcmdAppendClick();
    void bcmdDeleteClick();
    void bcmdSave2Click();

    enum class State { Browse, Insert, Edit };
    State state() const { return m_state; }

    QTabWidget *pcCticonfig;
    QTableWidget *rdgCti;
    QLineEdit *dbePhone, *dbeCalltitle;
    QPushButton *bcmdAppend, *bcmdDelete, *bcmdSave2, *bcmdClose;

private:
    void setState(State s);
    void showCurrent();

    TPhoneListStore m_store;
    QList<TPhoneListRow> m_rows;
    State m_state = State::Browse;
    bool m_filling = false;
    std::function<bool(const QString &)> m_ask;
    std::function<void(const QString &)> m_message;
};
