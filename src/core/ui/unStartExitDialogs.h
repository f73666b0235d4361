#pragma once
// The small dialogs of the main window: the backup reminder, the update
// question, the exit confirmation and the system information.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;

// "자료 백업": the choice is 1 after "백업시작".
class TfrmSelectBackup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectBackup(QWidget *owner = nullptr);
    void setBackupDate(const QString &text);
    QString backupDate() const;
    int choice() const { return m_choice; }

private:
    QLabel *m_date = nullptr;
    int m_choice = 0;
};

// "업그레이드": the choice is 1 after "업그레이드 시작".
class TfrmSelect_upgrade : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelect_upgrade(QWidget *owner = nullptr);
    int choice() const { return m_choice; }

private:
    int m_choice = 0;
};

// "종료 확인": the choice is 1 for ending; any other close goes on working.
class TfrmExit_program : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExit_program(QWidget *owner = nullptr);
    int choice() const { return m_choice; }

private:
    int m_choice = 0;
};

// "현재 시스템 정보 알아보기": filled at once by its constructor.
class TfrmGet_system_info : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGet_system_info(QWidget *owner = nullptr);
    // Replaces the bus-type query of the program's drive (DriveBusType); an
    // empty function restores it.
    static void SetBusTypeProvider(std::function<int()> provider);
    void bcmdInfoClick();
    QString labelText(const QString &name) const;
};
