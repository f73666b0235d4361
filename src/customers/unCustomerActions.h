#pragma once
// What the customer page's small buttons do, without the window: which call
// and recording buttons show for the telephone device, the customer's photo
// files (the picked copy, its small print copy, the attachment row), a call
// recording copied out under another name, the address text of the map
// search, and the editors of other libraries the page opens.

#include "unDbFunctions.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// ---- the call and recording buttons --------------------------------------------

struct TCallButtons {
    bool panel = false; // pnCti: the call, record and stop buttons
    bool call = false; // sbHangup
    bool callOnCallsTab = true; // sbHangup_log (left as it is unless the device says)
    bool tallPanel = false; // the command panel grows to 55 pixels
    bool record = false; // sbRecord and sbStop: shown like the main window's
    QString picture; // the call button's picture in the System folder
};

// `autorun` and `deviceKind` of the telephony settings, the model a CTI
// server reported, and whether the main window shows its record button.
TCallButtons CallButtonsFor(int autorun, int deviceKind, int serverModel, bool mainRecordShown);

// ---- the customer's photo ------------------------------------------------------

// The photo files of a customer row's PICTURE stem in the photo folder: the
// full-size "<stem>.JPG" (or ".jpg", as the camera writes it) and the small
// print copy "<stem>_prn.JPG". A stem is a bare name: one that would lead out
// of the folder names no file.
class TCustomerPhoto
{
public:
    TCustomerPhoto(TDbContext ctx, QString photoFolder);

    // The existing full-size file of `stem`; empty when there is none.
    QString PhotoFile(const QString &stem) const;
    // Where the small copy of `stem` lies (whether it exists or not); empty for a stem that leads out.
    QString SmallCopyFile(const QString &stem) const;

    // A photo picked from a file: copied to the full-size file of a new stem
    // (the name and the time, unique in the folder) and drawn into its small
    // copy. The customer row is not touched. nullopt with lastError() when
    // the file is no picture or cannot be copied (nothing is left behind).
    std::optional<QString> AddFromFile(const QString &source, const QString &customerName);
    // Deletes the small copy of a stem the row no longer names (after the row is saved).
    void DropSmallCopy(const QString &stem);
    // The attachment row of a new photo ("사진", the full path, its extension).
    bool AddPhotoRow(const QString &customerOid, const QString &file);

    const QString &lastError() const { return m_error; }
    const QString &folder() const { return m_folder; }
    // Tests fix the clock.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // The picture as the photo box draws it: best fit, centred in 180 x 200.
    static QImage SmallCopy(const QImage &photo);

private:
    TDbContext m_ctx;
    QString m_folder;
    QString m_error;
    int m_counter = 0;
};

// ---- a recording under another name --------------------------------------------

// Copies a recording to `target`, replacing a file of that name only once the
// copy is complete. False with `error` set when it could not be written.
bool CopyRecordingTo(const QString &recording, const QString &target, QString *error);

// ---- the map search ------------------------------------------------------------

// The address the map search looks for: the two address texts joined by a
// blank, cut after the house number; "서울" for 3 bytes or fewer.
QString MapSearchAddress(const QString &address, const QString &detail);

// ---- editors of other libraries ------------------------------------------------

// The editors the customer page's captions open for administrators: the
// relation categories ("관계[▼]") and the honorific titles ("존칭[▼]"). Each
// answers true when it may have changed something; a tool nobody registered
// leaves its caption without effect.
enum class TCustomerTool { Relations, Honorifics };
using TCustomerToolOpener = std::function<bool(QWidget *owner)>;
void SetCustomerTool(TCustomerTool tool, TCustomerToolOpener open);
bool HasCustomerTool(TCustomerTool tool);
// Opens it; false when none is registered or it changed nothing.
bool OpenCustomerTool(TCustomerTool tool, QWidget *owner);
