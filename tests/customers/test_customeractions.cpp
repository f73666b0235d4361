// The customer page's commands without the window: the call buttons by
// device, the photo files, a recording copied out and the map address.
#include "unCodepage.h"
#include "unCustomerActions.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(CustomerActions, CallButtonsFollowTheDevice)
{
    struct Case {
        int autorun, kind, serverModel;
        bool recordShown;
        bool panel, call, callOnCallsTab, tall, record;
    };
    const Case cases[] = {
        { 0, 3, 0, true, false, false, true, false, false }, // no autorun: the whole panel hidden
        { 1, 0, 0, false, true, false, false, false, false }, // no device, no CTI server model
        { 1, 0, 13, false, true, true, true, false, false }, // a CTI server model that dials
        { 1, 0, 7, false, true, false, false, false, false },
        { 1, 4, 0, true, true, true, true, true, true }, // Android telephone
        { 1, 16, 0, false, true, true, true, true, false },
        { 1, 3, 0, true, true, false, true, false, true }, // a serial box: the record buttons only
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "autorun " << c.autorun << " kind " << c.kind << " model " << c.serverModel);
        const TCallButtons b = CallButtonsFor(c.autorun, c.kind, c.serverModel, c.recordShown);
        EXPECT_EQ(b.panel, c.panel);
        EXPECT_EQ(b.call, c.call);
        EXPECT_EQ(b.callOnCallsTab, c.callOnCallsTab);
        EXPECT_EQ(b.tallPanel, c.tall);
        EXPECT_EQ(b.record, c.record);
    }
    EXPECT_EQ(CallButtonsFor(1, 4, 0, false).picture, QStringLiteral("call_button_android.bmp"));
    EXPECT_EQ(CallButtonsFor(1, 1, 0, false).picture, QStringLiteral("call_button_normal.bmp"));
}

TEST(CustomerActions, PhotoFilesStayInTheFolderAndNeverOverwriteEachOther)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photo"));
    db::Database none;
    TCustomerPhoto photo(TDbContext { none, {}, true }, folder);
    const QDateTime at(QDate(2024, 5, 6), QTime(7, 8, 9));
    photo.now = [at] { return at; };

    QImage wide(400, 100, QImage::Format_RGB888);
    wide.fill(Qt::red);
    const QString source = dir.filePath(QStringLiteral("pick.jpg"));
    ASSERT_TRUE(wide.save(source, "JPEG"));

    // Two pictures of one customer in the same second get two stems, each
    // filling the 25 bytes of PICTURE.
    const auto first = photo.AddFromFile(source, QStringLiteral("박똠햏"));
    const auto second = photo.AddFromFile(source, QStringLiteral("박똠햏"));
    ASSERT_TRUE(first && second) << photo.lastError().toStdString();
    EXPECT_EQ(*first, QStringLiteral("박똠햏    20240506_070809"));
    EXPECT_NE(*first, *second);
    EXPECT_EQ(cp949::byteLength(*second), 25);
    EXPECT_FALSE(photo.PhotoFile(*first).isEmpty());
    EXPECT_FALSE(photo.PhotoFile(*second).isEmpty());
    const QImage small(photo.SmallCopyFile(*first));
    EXPECT_EQ(small.size(), QSize(180, 200)); // best fit, centred in the photo box

    // A file that is no picture leaves nothing behind.
    const QString text = dir.filePath(QStringLiteral("note.jpg"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    const int before = int(QDir(folder).entryList(QDir::Files).size());
    EXPECT_FALSE(photo.AddFromFile(text, QStringLiteral("박똠햏")));
    EXPECT_FALSE(photo.lastError().isEmpty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), before);

    // A stored stem that leads out of the folder names no file and deletes none.
    const QString outside = dir.filePath(QStringLiteral("outside_prn.JPG"));
    ASSERT_TRUE(wide.save(outside, "JPEG"));
    for (const char *stem : { "../outside", "/tmp/x", "" }) {
        EXPECT_TRUE(photo.PhotoFile(QLatin1String(stem)).isEmpty()) << stem;
        photo.DropSmallCopy(QLatin1String(stem));
    }
    EXPECT_TRUE(QFile::exists(outside));
    photo.DropSmallCopy(*first);
    EXPECT_FALSE(QFile::exists(photo.SmallCopyFile(*first)));
    EXPECT_FALSE(photo.PhotoFile(*first).isEmpty()); // the full-size photo stays
}

TEST(CustomerActions, ARecordingIsCopiedWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString recording = dir.filePath(QStringLiteral("rec.wav"));
    QFile r(recording);
    ASSERT_TRUE(r.open(QIODevice::WriteOnly));
    r.write(QByteArray(3 << 20, 'w')); // more than one block
    r.close();
    const QString target = dir.filePath(QStringLiteral("record.wav"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    QString error;
    ASSERT_TRUE(CopyRecordingTo(recording, target, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(target).size(), 3 << 20); // replaced

    EXPECT_FALSE(CopyRecordingTo(dir.filePath(QStringLiteral("gone.wav")), target, &error));
    EXPECT_EQ(error, QStringLiteral("다른 이름으로 저장 할 파일이 없습니다. (녹취 파일을 찾을 수 없습니다.)"));
    EXPECT_EQ(QFileInfo(target).size(), 3 << 20); // untouched

    error.clear();
    EXPECT_FALSE(CopyRecordingTo(recording, dir.filePath(QStringLiteral("no/such/folder/a.wav")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(CustomerActions, MapSearchAddress)
{
    const struct {
        const char *address, *detail, *wanted;
    } cases[] = {
        { "서울 종로구 세종로 1번지", "3층", "서울 종로구 세종로 1번지" },
        { "서울 중구 명동 123-4 상가", "2층", "서울 중구 명동 123-4" },
        { "", "", "서울" },
        { "A", "", "서울" }, // 3 bytes or fewer
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MapSearchAddress(QString::fromUtf8(c.address), QString::fromUtf8(c.detail)),
            QString::fromUtf8(c.wanted))
            << c.address;
    }
}
