/*
 * Helpers that forms call with their own widgets, strings and images; they keep no state between
 * calls. Combo box lists and resident numbers go through the load, save and scramble functions of
 * other units, while stamps and pictures are prepared here and passed to Qt.
 */
#include "unFormHelpers.h"

#include "unGetdoc.h"
#include "unPaths.h"
#include "unSubfunction.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

void SetDefaultFormBounds(QWidget *form)
{
    if (!form) {
        return;
    }
    // Clears only these three bits, so other state such as being active is kept; a maximised
    // window would not take the normal size and position.
    form->setWindowState(form->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    form->setFixedSize(1000, 700);
    const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    // A child widget's position is relative to its parent, so screen coordinates apply to windows
    // only.
    if (screen && form->isWindow()) {
        const QRect s = screen->availableGeometry();
        form->move(s.left() + (s.width() - 1000) / 2, s.top() + (s.height() - 700) / 2);
    }
}

void CaretToEnd(QComboBox *box)
{
    // A box that is not editable has no line edit.
    if (box && box->lineEdit()) {
        box->lineEdit()->end(false);
    }
}

void LoadComboItems(QComboBox *box, const QString &fileName)
{
    if (!box) {
        return;
    }
    // The box is cleared only once lines were obtained, so a failed load keeps the present items.
    if (const auto lines = LoadComboItemLines(fileName)) {
        box->clear();
        box->addItems(*lines);
    }
}

bool SaveComboItems(QComboBox *box, const QString &fileName)
{
    if (!box) {
        return false;
    }
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items += box->itemText(i);
    }
    return SaveComboItemLines(fileName, items);
}

bool EditResidentNumber(QWidget *parent, QString &stored, const QString &caption, const QString &helpText)
{
    TfrmGetdoc dlg(parent);
    dlg.setWindowTitle(caption);
    dlg.setHelpText(helpText);
    dlg.setMaxLength(14);
    dlg.setText(UnscrambleResidentNumber(stored).trimmed());
    dlg.exec();
    // Leaving without OK keeps the stored value as it was.
    if (dlg.ok() != 1) {
        return false;
    }
    stored = ScrambleResidentNumber(dlg.text());
    return true;
}

QString DateStampText(const QString &first, const QString &second)
{
    QString text;
    if (!first.isEmpty() && !second.isEmpty()) {
        text = first + QLatin1Char(' ') + second;
    } else {
        text = first.isEmpty() ? second : first;
    }
    return text.left(39);
}

void InsertDateStamp(QPlainTextEdit *memo, const QString &first, const QString &second)
{
    const QString text = DateStampText(first, second);
    // An empty stamp is not inserted, so the memo and its selection stay as they are.
    if (memo && !text.isEmpty()) {
        memo->insertPlainText(text);
    }
}

void InsertDateStampRich(QTextEdit *memo, const QString &first, const QString &second)
{
    const QString text = DateStampText(first, second);
    if (memo && !text.isEmpty()) {
        memo->insertPlainText(text);
    }
}

bool SaveCanvasJpeg(const QString &fileName, const QImage &canvas, int width, int height)
{
    if (canvas.isNull() || width <= 0 || height <= 0) {
        return false;
    }
    // Parts of the area outside the canvas are filled by QImage::copy with zero pixels, which come
    // out black.
    const QImage area = canvas.copy(0, 0, width, height).convertToFormat(QImage::Format_RGB888);
    return area.save(fileName, "JPG");
}

QImage InvertImage(const QImage &picture)
{
    // The conversion makes a separate image without alpha, so the caller's picture keeps its
    // colours.
    QImage out = picture.convertToFormat(QImage::Format_RGB888);
    out.invertPixels();
    return out;
}

bool OpenImageCopy(const QImage &picture)
{
    if (picture.isNull()) {
        return false;
    }
    // The name is fixed, so each call replaces the copy of the call before.
    const QString file = ExeFolderFile(QStringLiteral("Temp"), QStringLiteral("prn_image.jpg"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (QFileInfo::exists(file)) {
        QFile::remove(file);
    }
    if (!picture.convertToFormat(QImage::Format_RGB888).save(file, "JPG")) {
        return false;
    }
    return OpenWithDesktop(file);
}
