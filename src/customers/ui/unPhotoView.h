#pragma once
// The picture viewer TfrmPhotoView ("이미지 보기"): one picture file in seven
// zoom steps, fitted to the window at the middle step, and a copy handed to
// the desktop's picture program for printing.

#include <QDialog>
#include <QImage>
#include <QSize>

class QButtonGroup;
class QLabel;
class QScrollArea;

// The seven steps: 25 %, 50 %, 75 %, fitted, 150 %, 200 %, 400 %.
inline constexpr int kPhotoFitStep = 3;
double PhotoZoomScale(int step);
// The size the picture is shown at: fitted into `room` keeping its
// proportions at the fit step (never enlarged past the room), else scaled.
QSize PhotoZoomedSize(const QSize &picture, const QSize &room, int step);

class TfrmPhotoView : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPhotoView(const QString &photoFileName, QWidget *parent = nullptr);

    void RadioButton1Click(int step);
    void bcmdPrintClick();
    void bcmdSaveasClick();

    const QImage &picture() const { return m_picture; }
    QLabel *imgView = nullptr;
    QButtonGroup *zooms() const { return m_zooms; }
    QScrollArea *scroller() const { return m_scroll; }
    // A file that is there but is no picture says so here.
    QString problem() const { return m_problem; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showZoom();

    QString m_file;
    QImage m_picture;
    QString m_problem;
    QButtonGroup *m_zooms = nullptr;
    QScrollArea *m_scroll = nullptr;
};
