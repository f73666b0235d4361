/*
 * Drives two small dialogs and the form helpers with real widgets, which need a running
 * QApplication. Controls are looked up by object name, then clicked or sent a key event, and the
 * outcome is read from ok(), text() or selectedPath(). The helper tests change a widget, an item
 * list or an image and read the result back, from disk where a file is involved.
 */
#include "printers.h"
#include "scratchroot.h"
#include "unFormHelpers.h"
#include "unGetdirectorypath.h"
#include "unGetdoc.h"
#include "unSubfunction.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Getdoc, StartsEmptyLimitsTheTextAndReportsTheButton)
{
    TfrmGetdoc dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("내용을 입력해 주세요!"));
    auto *edit = dlg.findChild<QLineEdit *>(QStringLiteral("edDoc"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(edit->maxLength(), 80);
    dlg.setMaxLength(14);
    // The 17 characters are cut to the limit of 14: six digits, the hyphen and seven more digits.
    dlg.setText(QStringLiteral("900101-1234567890"));
    EXPECT_EQ(dlg.text(), QStringLiteral("900101-1234567"));
    dlg.setMaxLength(500);
    EXPECT_EQ(edit->maxLength(), 80);

    dlg.show();
    // focusWidget() depends on an active window, so the dialog is shown and activated and pending
    // events are run before the key is sent.
    QApplication::setActiveWindow(&dlg);
    edit->setFocus();
    QApplication::processEvents();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    EXPECT_TRUE(dlg.isVisible()); // Enter moves on, it does not close
    EXPECT_EQ(QApplication::focusWidget(), dlg.findChild<QPushButton *>(QStringLiteral("bcmdOk")));

    dlg.findChild<QPushButton *>(QStringLiteral("bcmdOk"))->click();
    EXPECT_EQ(dlg.ok(), 1);
    EXPECT_FALSE(dlg.isVisible());

    TfrmGetdoc cancelled;
    cancelled.show();
    cancelled.findChild<QPushButton *>(QStringLiteral("bcmdCancel"))->click();
    EXPECT_EQ(cancelled.ok(), 0);
}

TEST(GetDirectoryPath, ApplyNeedsTheRequiredFileWhateverItsCase)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("db")));
    QFile f(dir.filePath(QStringLiteral("db/ADDRDB.FDB")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString refused = QStringLiteral("올바른 경로가 아닙니다. 다시 지정해 주세요 !");
    const QString db = dir.filePath(QStringLiteral("db"));
    // An empty result means the folder is accepted. The file must lie directly in it: the parent
    // folder is refused, and so is a name with a path, although ../db/ADDRDB.FDB leads to the real
    // file. With no required name the folder passes.
    EXPECT_EQ(TfrmGetDirectoryPath::checkFolder(db, QStringLiteral("addrdb.fdb")), QString());
    EXPECT_EQ(TfrmGetDirectoryPath::checkFolder(dir.path(), QStringLiteral("addrdb.fdb")), refused);
    EXPECT_EQ(TfrmGetDirectoryPath::checkFolder(db, QStringLiteral("../db/ADDRDB.FDB")), refused);
    EXPECT_EQ(TfrmGetDirectoryPath::checkFolder(dir.path(), QString()), QString());

    TfrmGetDirectoryPath dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("폴더 경로 설정"));
    dlg.setRequiredFileName(QStringLiteral("addrdb.fdb"));
    dlg.selectFolder(db);
    EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("pnFilename"))->text(), db);
    EXPECT_TRUE(dlg.apply());
    EXPECT_EQ(dlg.ok(), 1);
    EXPECT_EQ(dlg.selectedPath(), db);
}

TEST(FormHelpers, BoundsStampsAndItems)
{
    QWidget form;
    form.resize(300, 200);
    form.setWindowState(Qt::WindowMaximized);
    SetDefaultFormBounds(&form);
    EXPECT_EQ(form.size(), QSize(1000, 700));
    EXPECT_FALSE(form.windowState() & Qt::WindowMaximized);

    EXPECT_EQ(DateStampText(QStringLiteral("2024-02-29"), QStringLiteral("13:05")), QStringLiteral("2024-02-29 13:05"));
    EXPECT_EQ(DateStampText(QString(), QStringLiteral("13:05")), QStringLiteral("13:05"));
    EXPECT_EQ(DateStampText(QString(), QString()), QString());
    EXPECT_EQ(DateStampText(QString(50, QLatin1Char('x')), QString()).size(), 39);

    QPlainTextEdit memo;
    memo.setPlainText(QStringLiteral("앞XX뒤"));
    QTextCursor cursor = memo.textCursor();
    // Positions lie between characters, so 1 to 3 selects XX, which the stamp then replaces. The
    // cursor is a copy and does not affect the memo until it is set back.
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
    InsertDateStamp(&memo, QStringLiteral("2024-02-29"), QString());
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("앞2024-02-29뒤"));

    ScratchRoot root;
    QComboBox box;
    box.addItems({QStringLiteral("똠"), QStringLiteral("햏")});
    LoadComboItems(&box, QStringLiteral("system\\none.txt"));
    EXPECT_EQ(box.count(), 2);
    ASSERT_TRUE(SaveComboItems(&box, QStringLiteral("items.txt")));
    QComboBox other;
    other.addItem(QStringLiteral("old"));
    // Loading finds the file despite the different case and replaces the list, so "old" is gone
    // and the count is 2, not 3.
    LoadComboItems(&other, QStringLiteral("ITEMS.txt"));
    ASSERT_EQ(other.count(), 2);
    EXPECT_EQ(other.itemText(0), QStringLiteral("똠"));
}

TEST(FormHelpers, PicturesAreTwentyFourBitCopies)
{
    QImage canvas(40, 30, QImage::Format_ARGB32);
    canvas.fill(QColor(10, 200, 30));
    const QImage negative = InvertImage(canvas);
    EXPECT_EQ(negative.format(), QImage::Format_RGB888);
    // Each channel becomes 255 minus itself: 10, 200, 30 give 245, 55, 225.
    EXPECT_EQ(negative.pixelColor(5, 5), QColor(245, 55, 225));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.jpg"));
    // The saved picture is exactly 20 x 10 although 40 x 30 has another shape. Colours are not
    // compared, as JPEG does not keep them exactly.
    ASSERT_TRUE(SaveCanvasJpeg(file, canvas, 20, 10));
    const QImage saved(file);
    EXPECT_EQ(saved.size(), QSize(20, 10));
    EXPECT_FALSE(SaveCanvasJpeg(file, QImage(), 20, 10));
}
