#pragma once
// The modal dialog shown when the database cannot be reached: a fixed help
// text with the failed connection text at its foot.

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmDatabase_connect_error : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDatabase_connect_error(const QString &connectionText, QWidget *parent = nullptr);

    // The help text, line by line, as the dialog shows it.
    static QStringList helpLines();
    QString connectionText() const;

private:
    QLabel *labDbpath = nullptr;
    QPushButton *bcmdClose = nullptr;
};

// Shows the dialog modally, one form height above the screen's centre.
void ShowConnectError(const QString &connectionText);
