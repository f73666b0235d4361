#pragma once
// Small helpers of forms: default bounds, combo boxes, the resident-number
// input, date stamps in memos and picture copies.

#include <QImage>
#include <QString>

class QComboBox;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

// 1000 x 700, fixed border, normal state, centred on the screen.
void SetDefaultFormBounds(QWidget *form);

// Puts the caret after the box's text.
void CaretToEnd(QComboBox *box);

// The box's items from the item file (ExePath); nothing changes when the file
// does not exist.
void LoadComboItems(QComboBox *box, const QString &fileName);
// Replaces the item file with the box's items; false when not written.
bool SaveComboItems(QComboBox *box, const QString &fileName);

// The one-line input with the plain resident number (14 characters at most);
// on OK `stored` receives the scrambled form of what was typed.
bool EditResidentNumber(QWidget *parent, QString &stored, const QString &caption, const QString &helpText);

// "%s %s" of both texts, else the one given, at most 39 characters.
QString DateStampText(const QString &first, const QString &second);
// Replaces the selection (inserts at the caret) with the stamp.
void InsertDateStamp(QPlainTextEdit *memo, const QString &first, const QString &second);
void InsertDateStampRich(QTextEdit *memo, const QString &first, const QString &second);

// The area (0, 0, width, height) of the canvas as a 24-bit JPEG file.
bool SaveCanvasJpeg(const QString &fileName, const QImage &canvas, int width, int height);
// A negative of the picture, in 24 bits.
QImage InvertImage(const QImage &picture);
// Writes the picture to Temp/prn_image.jpg and opens it with the desktop's
// picture program. False when nothing could be written or opened.
bool OpenImageCopy(const QImage &picture);
