#pragma once
// The splash of the start-up: a borderless, always-on-top picture that a
// click or any key closes. The main window frees it at its first show.

#include <QWidget>

class QLabel;

class TfrmLogo : public QWidget
{
    Q_OBJECT
public:
    // `picture` is pic_logo in the System folder; a missing or broken file
    // leaves an empty splash of the designed size.
    explicit TfrmLogo(const QString &picture, QWidget *parent = nullptr);

    bool pictureLoaded() const { return m_loaded; }
    // To the bottom-right corner of the screen's work area.
    void moveToWorkAreaCorner();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *imgLogo = nullptr;
    bool m_loaded = false;
};
