/*
 * Loads one picture file when the dialog is built and shows it in a scroll area at one of seven
 * zoom steps. The radio buttons carry the step as their id, and each click or fitted resize goes
 * through showZoom, which scales the loaded picture afresh. Print and save work on that full-size
 * picture, not on the scaled one.
 */
#include "unPhotoView.h"

#include "unFormHelpers.h"

#include <QButtonGroup>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

double PhotoZoomScale(int step)
{
    // The entry at the fit step is 1.0, but PhotoZoomedSize handles that step before it gets here.
    // Steps outside 0 to 6 are clamped to the nearest end.
    static const double scales[7] = { 0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 4.0 };
    return scales[std::clamp(step, 0, 6)];
}

QSize PhotoZoomedSize(const QSize &picture, const QSize &room, int step)
{
    if (picture.isEmpty()) {
        return {};
    }
    // A small picture keeps its own size; 1600x1200 in a room of 800x700 becomes 800x600. The room
    // is raised to at least 1x1 because a tiny viewport less its margin can be zero or negative.
    if (step == kPhotoFitStep) {
        if (picture.width() <= room.width() && picture.height() <= room.height()) {
            return picture;
        }
        return picture.scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio);
    }
    const double s = PhotoZoomScale(step);
    // Adding 0.5 rounds to the nearest pixel, and the floor of 1 keeps tiny pictures visible: a
    // width of 1 at 25 % gives int(0.75) = 0, raised to 1.
    return QSize(std::max(1, int(picture.width() * s + 0.5)), std::max(1, int(picture.height() * s + 0.5)));
}

TfrmPhotoView::TfrmPhotoView(const QString &photoFileName, QWidget *parent)
    : QDialog(parent)
    , m_file(photoFileName)
{
    setObjectName(QStringLiteral("frmPhotoView"));
    setWindowTitle(photoFileName);
    auto *root = new QVBoxLayout(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    imgView = new QLabel(m_scroll);
    imgView->setObjectName(QStringLiteral("imgView"));
    imgView->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(imgView);
    root->addWidget(m_scroll, 1);
    auto *bottom = new QHBoxLayout;
    m_zooms = new QButtonGroup(this);
    const char16_t *labels[7] = { u"-4.0", u"-2.0", u"-1.5", u"최적", u"1.5", u"2.0", u"4.0" };
    for (int i = 0; i < 7; ++i) {
        auto *r = new QRadioButton(QString::fromUtf16(labels[i]), this);
        r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        m_zooms->addButton(r, i);
        bottom->addWidget(r);
    }
    // Checking a button from code does not emit idClicked, so the constructor calls showZoom
    // itself at the end.
    m_zooms->button(kPhotoFitStep)->setChecked(true);
    bottom->addStretch(1);
    auto *bcmdPrint = new QPushButton(QStringLiteral("Print"), this);
    bcmdPrint->setObjectName(QStringLiteral("bcmdPrint"));
    auto *bcmdSaveas = new QPushButton(QStringLiteral("다른이름으로 저장"), this);
    bcmdSaveas->setObjectName(QStringLiteral("bcmdSaveas"));
    auto *bcmdClose = new QPushButton(QStringLiteral("닫기"), this);
    bcmdClose->setObjectName(QStringLiteral("bcmdClose"));
    bottom->addWidget(bcmdPrint);
    bottom->addWidget(bcmdSaveas);
    bottom->addWidget(bcmdClose);
    root->addLayout(bottom);
    connect(m_zooms, &QButtonGroup::idClicked, this, &TfrmPhotoView::RadioButton1Click);
    connect(bcmdPrint, &QPushButton::clicked, this, &TfrmPhotoView::bcmdPrintClick);
    connect(bcmdSaveas, &QPushButton::clicked, this, &TfrmPhotoView::bcmdSaveasClick);
    connect(bcmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // A missing file leaves the view empty; one that is no picture says so.
    if (QFile::exists(m_file)) {
        QImageReader reader(m_file);
        // Applies the orientation stored in the file, so a photo taken sideways is shown, printed
        // and saved upright.
        reader.setAutoTransform(true);
        m_picture = reader.read();
        if (m_picture.isNull()) {
            m_problem = QStringLiteral("그림 파일을 읽을 수 없습니다.\n") + m_file;
            imgView->setText(m_problem);
        }
    }
    bcmdPrint->setEnabled(!m_picture.isNull());
    bcmdSaveas->setEnabled(!m_picture.isNull());
    resize(820, 640);
    showZoom();
}

void TfrmPhotoView::RadioButton1Click(int step)
{
    // A click has already checked the button; this serves callers that pass a step directly. An
    // unknown step leaves the choice as it was.
    if (QAbstractButton *b = m_zooms->button(step)) {
        b->setChecked(true);
    }
    showZoom();
}

void TfrmPhotoView::showZoom()
{
    if (m_picture.isNull()) {
        return;
    }
    const int step = std::max(0, m_zooms->checkedId());
    // The 4 pixels keep a fitted picture inside the viewport, so that it needs no scroll bars.
    const QSize room = m_scroll->viewport()->size() - QSize(4, 4);
    const QSize size = PhotoZoomedSize(m_picture.size(), room, step);
    imgView->setPixmap(QPixmap::fromImage(m_picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // The scroll area does not resize its widget by itself, so the label must be given the new
    // size.
    imgView->resize(size);
}

void TfrmPhotoView::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Only the fit step depends on the window's size; the fixed scales need no redraw.
    if (m_zooms->checkedId() == kPhotoFitStep) {
        showZoom();
    }
}

void TfrmPhotoView::bcmdPrintClick()
{
    if (!m_picture.isNull() && !OpenImageCopy(m_picture)) {
        QMessageBox::information(this, QStringLiteral("확인"), QStringLiteral("인쇄용 그림 파일을 만들지 못했습니다."));
    }
}

void TfrmPhotoView::bcmdSaveasClick()
{
    const QString target = QFileDialog::getSaveFileName(this, QStringLiteral("다른이름으로 저장"),
        QFileInfo(m_file).fileName(), QStringLiteral("그림 파일 (*.jpg *.jpeg *.png *.bmp)"));
    if (target.isEmpty()) {
        return;
    }
    // The file format follows from the name's extension, so a name without a known one fails and
    // ends in the message.
    if (!m_picture.save(target)) {
        QMessageBox::information(this, QStringLiteral("확인"), QStringLiteral("파일을 저장하지 못했습니다.\n") + target);
    }
}
