#pragma once
// A private writable root for one test: VUDOVOR_HOME points at a fresh
// temporary folder for the test's lifetime, so cases never share settings.
#include <QTemporaryDir>
#include <QString>

class ScratchRoot {
public:
    ScratchRoot();
    ~ScratchRoot();
    QString path() const { return m_dir.path(); }
    QString file(const QString &relative) const { return m_dir.filePath(relative); }
    // Writes bytes to a file under the root, creating folders.
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    bool m_hadHome = false;
};
