/*
 * Works out which call buttons the customer page shows, keeps a customer's photo files, copies
 * recordings, shapes the map search text and holds a table of editors that other code registers. A
 * new photo goes through AddFromFile(), which returns a stem for the caller to store in the row;
 * AddPhotoRow() then lists the file among the attachments and DropSmallCopy() clears up after a
 * replaced stem. These groups share no state with each other.
 */
#include "unCustomerActions.h"

#include "unCodepage.h"
#include "unCustomerTabs.h"
#include "unMapPages.h"
#include "unPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPainter>
#include <QSaveFile>

#include <map>

Q_LOGGING_CATEGORY(lcCustomerActions, "vudovor.customers.actions")

namespace
{
QString S(const char *text)
{
    return QString::fromLatin1(text);
}

// A stem is a bare name: no separator, no "..", nothing the folder test refuses.
bool IsBareStem(const QString &stem)
{
    return !stem.isEmpty() && !stem.contains(QLatin1Char('/')) && !stem.contains(QLatin1Char('\\'))
        && !stem.contains(S("..")) && !stem.contains(QChar(0));
}

// A static inside the function is built on first use, so an editor can register itself while other
// globals are still being set up.
std::map<TCustomerTool, TCustomerToolOpener> &Tools()
{
    static std::map<TCustomerTool, TCustomerToolOpener> tools;
    return tools;
}
} // namespace

// ---- the call and recording buttons --------------------------------------------

TCallButtons CallButtonsFor(int autorun, int deviceKind, int serverModel, bool mainRecordShown)
{
    TCallButtons b;
    b.picture = deviceKind == 4 ? S("call_button_android.bmp") : S("call_button_normal.bmp");
    if (autorun == 0) {
        return b; // the whole panel hidden; the calls tab's button as it is
    }
    b.panel = true;
    b.record = mainRecordShown;
    switch (deviceKind) {
    case 0: {
        // Without a device of its own the PC dials through a CTI server of these models.
        const bool dials = serverModel == 1 || serverModel == 2 || serverModel == 13 || serverModel == 15
            || serverModel == 16;
        // Server model 13 gives both call buttons; model 3 takes both away, including the one on
        // the calls tab, which is otherwise left on. The panel keeps its lower height.
        b.call = dials;
        b.callOnCallsTab = dials;
        break;
    }
    case 1:
    case 2:
    case 4:
    case 11:
    case 13:
    case 15:
    case 16:
        b.call = true;
        b.tallPanel = true;
        break;
    // Device kind 3, for instance, gets the panel and perhaps the record buttons, but no call
    // button there; the one on the calls tab keeps its default.
    default:
        break;
    }
    return b;
}

// ---- the customer's photo ------------------------------------------------------

TCustomerPhoto::TCustomerPhoto(TDbContext ctx, QString photoFolder)
    : m_ctx(std::move(ctx))
    , m_folder(std::move(photoFolder))
{
}

QString TCustomerPhoto::PhotoFile(const QString &stem) const
{
    if (!IsBareStem(stem) || m_folder.isEmpty()) {
        return {};
    }
    for (const char *suffix : { ".JPG", ".jpg" }) {
        const QString file = PathInsideFolder(m_folder, stem + QLatin1String(suffix));
        if (!file.isEmpty() && QFileInfo(file).isFile()) {
            return file;
        }
    }
    return {};
}

QString TCustomerPhoto::SmallCopyFile(const QString &stem) const
{
    if (!IsBareStem(stem) || m_folder.isEmpty()) {
        return {};
    }
    return QDir(m_folder).filePath(stem + S("_prn.JPG"));
}

QImage TCustomerPhoto::SmallCopy(const QImage &photo)
{
    // A photo of 3000 x 2000 shrinks to 180 x 120 and is drawn at (0, 40); one of 100 x 100 keeps
    // its size and lands at (40, 50). A null image gives a plain white box.
    QImage box(180, 200, QImage::Format_RGB888);
    box.fill(Qt::white);
    if (!photo.isNull()) {
        const QImage fitted = photo.size().boundedTo(box.size()) == photo.size()
            ? photo
            : photo.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter p(&box);
        p.drawImage((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2, fitted);
    }
    return box;
}

std::optional<QString> TCustomerPhoto::AddFromFile(const QString &source, const QString &customerName)
{
    m_error.clear();
    const QImage photo(source);
    if (photo.isNull()) {
        m_error = QStringLiteral("그림 파일이 아닙니다: %1").arg(source);
        return std::nullopt;
    }
    if (m_folder.isEmpty() || (!QDir(m_folder).exists() && !QDir().mkpath(m_folder))) {
        m_error = QStringLiteral("사진 폴더를 만들 수 없습니다: %1").arg(m_folder);
        return std::nullopt;
    }
    // The stem fills PICTURE (25 bytes): a second photo within the same second
    // takes the next free second rather than a longer name.
    const QDateTime at = now();
    QString stem;
    // Both spellings of the full-size file and the small copy must be free, so a new photo doesn't
    // take over an older one's names. If the stems for 10:00:00 and 10:00:01 are taken, 10:00:02
    // is used.
    for (int s = 0;; ++s) {
        stem = PhotoStem(customerName, at.addSecs(s));
        if (!QFileInfo::exists(QDir(m_folder).filePath(stem + S(".JPG")))
            && !QFileInfo::exists(QDir(m_folder).filePath(stem + S(".jpg")))
            && !QFileInfo::exists(SmallCopyFile(stem))) {
            break;
        }
    }
    const QString full = QDir(m_folder).filePath(stem + S(".JPG"));
    // QFile::copy() does not overwrite, so a file that appeared since the test above makes it
    // fail.
    if (!QFile::copy(source, full)) {
        m_error = QStringLiteral("사진 파일을 사진 폴더로 복사하지 못했습니다: %1").arg(source);
        return std::nullopt;
    }
    if (!SmallCopy(photo).save(SmallCopyFile(stem), "JPEG")) {
        QFile::remove(full);
        m_error = QStringLiteral("사진 폴더에 쓸 수 없습니다: %1").arg(m_folder);
        return std::nullopt;
    }
    return stem;
}

void TCustomerPhoto::DropSmallCopy(const QString &stem)
{
    const QString file = SmallCopyFile(stem);
    if (!file.isEmpty() && QFileInfo::exists(file) && !QFile::remove(file)) {
        qCWarning(lcCustomerActions) << "small photo copy not deleted:" << file;
    }
}

// EXTNAME gets the suffix in capitals with its dot, "jpg" giving ".JPG", and stays empty for a
// file without one. A database error is logged and returned as false, not thrown on.
bool TCustomerPhoto::AddPhotoRow(const QString &customerOid, const QString &file)
{
    // PICNAME holds 120 bytes: a longer path is kept as the bare name, which
    // the attachments find in the photo folder.
    const QString name = cp949::byteLength(file) <= 120 ? file : QFileInfo(file).fileName();
    const QString suffix = QFileInfo(file).suffix();
    try {
        m_ctx.db.execute(S("INSERT INTO PIC (OID, ADDROID, USERID, OFFICEID, TITLE, PICNAME, EXTNAME) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            { NewOid(m_ctx.db, now()), customerOid, m_ctx.user.userId, m_ctx.user.officeId, QStringLiteral("사진"), name,
                suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toUpper() });
    } catch (const db::Error &e) {
        // The photo itself is stored; only its entry among the attachments is missing.
        qCWarning(lcCustomerActions) << "photo attachment row not written:" << e.message();
        return false;
    }
    return true;
}

// ---- a recording under another name --------------------------------------------

bool CopyRecordingTo(const QString &recording, const QString &target, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error) {
            *error = text;
        }
        return false;
    };
    QFile in(recording);
    if (!in.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("다른 이름으로 저장 할 파일이 없습니다. (녹취 파일을 찾을 수 없습니다.)"));
    }
    // Copying a file onto itself is already done. A target that doesn't exist yet has an empty
    // canonical path, which can't equal that of the open recording.
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(recording).canonicalFilePath()) {
        return true;
    }
    // QSaveFile writes to a temporary file and replaces the target at commit(), so the early
    // returns below leave an existing target as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        return fail(QStringLiteral("파일을 저장할 수 없습니다: %1").arg(target));
    }
    QByteArray block;
    // Blocks of 1 MiB keep a long recording from being loaded whole. An empty block means the end
    // or a read error, which is why in.error() is asked before commit().
    while (!(block = in.read(1 << 20)).isEmpty()) {
        if (out.write(block) != block.size()) {
            out.cancelWriting();
            return fail(QStringLiteral("파일을 저장할 수 없습니다: %1 (%2)").arg(target, out.errorString()));
        }
    }
    if (in.error() != QFileDevice::NoError || !out.commit()) {
        return fail(QStringLiteral("파일을 저장할 수 없습니다: %1 (%2)").arg(target, out.errorString()));
    }
    return true;
}

// ---- the map search ------------------------------------------------------------

QString MapSearchAddress(const QString &address, const QString &detail)
{
    const QString text = QString(address.trimmed() + QLatin1Char(' ') + detail.trimmed()).trimmed();
    // CP949 takes two bytes for a Hangul syllable, so a single syllable (2 bytes) gives way to the
    // default, while two (4 bytes) are searched for.
    return cp949::byteLength(text) > 3 ? ShortenAddress(text).trimmed() : QStringLiteral("서울");
}

// ---- editors of other libraries ------------------------------------------------

void SetCustomerTool(TCustomerTool tool, TCustomerToolOpener open)
{
    // An empty opener removes the entry, so an entry found in the table can be called and
    // HasCustomerTool() needs no more than a count.
    if (open) {
        Tools()[tool] = std::move(open);
    } else {
        Tools().erase(tool);
    }
}

bool HasCustomerTool(TCustomerTool tool)
{
    return Tools().count(tool) > 0;
}

bool OpenCustomerTool(TCustomerTool tool, QWidget *owner)
{
    auto it = Tools().find(tool);
    return it != Tools().end() && it->second(owner);
}
