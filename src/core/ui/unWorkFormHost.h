#pragma once
// The work-form dispatcher of the main window: opens the form of a command
// code in the view panel, reuses it when it is open, and closes every other
// work form, so one work form is open at a time. Each subsystem registers the
// factory of its forms; a code without a factory stays disabled.

#include "unWorkForms.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

struct TWorkFormFactory {
    // Makes the form with the view panel as parent; nullptr when it cannot be made.
    std::function<QWidget *(QWidget *parent)> create;
    // The message form only: shows the page that the code chooses.
    std::function<void(QWidget *form, TSmsPage page)> selectPage;
    // The message form only: the same form as a window of its own (owner the
    // main window, its name panel hidden, no customer list), for the modal use.
    std::function<QWidget *(QWidget *owner)> createWindow;
};

// The registry the subsystems fill at start-up (before the main window shows).
void RegisterWorkForm(int code, TWorkFormFactory factory);
void UnregisterWorkForm(int code);
bool IsWorkFormRegistered(int code);
TWorkFormFactory WorkFormFactory(int code);

// The dialogs of the main menu that other subsystems provide, by the menu
// item's object name ("nnConcern", "nnJonching", "N30", "nnConvert" ...):
// registered at start-up, before the main window is made. The window opens
// the dialog modally with itself as owner; an item with none stays greyed.
using TMenuDialog = std::function<void(QWidget *owner)>;
void RegisterMenuDialog(const QString &itemName, TMenuDialog dialog);
void UnregisterMenuDialog(const QString &itemName);
TMenuDialog MenuDialog(const QString &itemName);
QStringList RegisteredMenuDialogs();

class TWorkFormDispatcher : public QObject {
    Q_OBJECT
public:
    explicit TWorkFormDispatcher(QWidget *viewPanel, QObject *parent = nullptr);

    // Asked before a new bank and card book opens (the password question when
    // show_tongjang_pwd is 1); false opens nothing. Without a gate it never opens.
    void setPasswordGate(std::function<bool()> gate) { m_gate = std::move(gate); }

    // Whether the code's form can open (it is in the table and registered).
    bool isAvailable(int code) const;

    // The dispatcher: the form shown, or nullptr when nothing opened.
    QWidget *OpenWorkForm(int code);
    // The first open form of that class (a work form in the view panel or a
    // top-level window), or nullptr.
    QWidget *FindFormByClass(const QString &className) const;
    // Closes the open form of the code and opens it anew, so it reads the
    // settings again; nothing when it is not open (or refuses to close).
    QWidget *ReopenWorkForm(int code);
    // Closes every open work form but `keep`.
    void CloseOtherWorkForms(QWidget *keep = nullptr);

    QWidget *viewPanel() const { return m_view; }

    static QString FormClassName(const QWidget *form);

Q_SIGNALS:
    // Before anything opens: the result counter forgets its data set.
    void aboutToOpen(int code);
    void formOpened(int code, QWidget *form);

private:
    QPointer<QWidget> m_view;
    std::function<bool()> m_gate;
};
