#pragma once
// The one-line input dialog. Callers set the caption, the help text and the
// length limit, show it modally and read the text when ok() is 1.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmGetdoc : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGetdoc(QWidget *parent = nullptr);

    void setHelpText(const QString &text);
    // At most 80 characters; a caller may set less.
    void setMaxLength(int length);
    void setText(const QString &text);
    QString text() const;

    // 1 after OK, 0 otherwise.
    int ok() const { return m_ok; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QLabel *labHelp = nullptr;
    QLineEdit *edDoc = nullptr;
    QPushButton *bcmdOk = nullptr;
    QPushButton *bcmdCancel = nullptr;
    int m_ok = 0;
};
