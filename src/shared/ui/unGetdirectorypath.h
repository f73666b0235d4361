#pragma once
// The folder picker: a folder tree, the chosen path below it, Apply and
// Cancel. With a required file name, Apply refuses a folder that does not
// hold that file.

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

class TfrmGetDirectoryPath : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGetDirectoryPath(QWidget *parent = nullptr);

    // The file the chosen folder must hold (up to 79 characters); empty:
    // any folder.
    void setRequiredFileName(const QString &fileName);
    // Opens the tree at this folder.
    void setStartFolder(const QString &folder);

    // 1 after Apply.
    int ok() const { return m_ok; }
    // The chosen folder (up to 254 characters).
    QString selectedPath() const { return m_path; }

    // The refusal for `folder`, or an empty text when it may be applied. The
    // file is found whatever its case.
    static QString checkFolder(const QString &folder, const QString &requiredFileName);

    // Selects a folder as a click in the tree would.
    void selectFolder(const QString &folder);
    // What Apply does; false when the folder was refused (the message shown).
    bool apply();

private:
    void onCurrentChanged();

    QFileSystemModel *m_model = nullptr;
    QTreeView *stTree = nullptr;
    QLabel *pnFilename = nullptr;
    QPushButton *bcmdApply = nullptr;
    QPushButton *bcmdCancel = nullptr;
    QString m_requiredFile;
    QString m_path;
    int m_ok = 0;
};
