#pragma once
// The soft-phone panel's rules without a window: the keypad, the call
// history file and its items, and which operation each button sends to the
// adapter of the configured kind.

#include "unCallRecord.h"
#include "unDeviceAdapter.h"

#include <QString>

#include <optional>

// The character of keypad button `tag`: "0123456789*#" at the tag (0 to 11).
QChar KeypadChar(int tag);

// The number of a history item: the text after "☎ " up to the first "。",
// trimmed; none for an item shorter than 10 bytes or without "☎ ".
std::optional<QString> ParseHistoryItem(const QString &item);
// The picture of an item by its tag: 0 "수신", 1 "미확", 2 "저장", 3 "걸기", 4 any other.
int HistoryItemPicture(const QString &item);

// ".\System\history_temp.txt", one item a line in code page 949. A missing
// file is an empty history; a damaged one (not code page 949, or a line that
// is no history item) starts empty and is logged.
QStringList LoadCallHistoryFile(const QString &path);
// Written through a temporary file, so a failed write keeps the old history.
bool SaveCallHistoryFile(const QString &path, const QStringList &lines);

// What a button of the panel did.
enum class TPhoneAction {
    None,
    Answer,
    Decline,
    HangUp,
    Dial, // the typed number's digits went to the adapter
    ClearTyped, // the typed number is blanked
    Pickup,
    NotConnected, // the kind has a panel but its device is not connected
};

class TSoftPhone
{
public:
    TSoftPhone(int kind, IDeviceAdapter *adapter)
        : m_kind(kind)
        , m_adapter(adapter)
    {
    }

    // sbHangon: answer a ringing line, nothing while talking, else dial.
    TPhoneAction Hangon(const QString &typed);
    // sbHangoff: hang up or decline a call, else blank the typed number.
    TPhoneAction Hangoff();
    // sbCallme: answer a ringing line, else pick up a call ringing elsewhere.
    TPhoneAction Callme();
    TPhoneAction Hold(bool on);
    TPhoneAction Redial();
    TPhoneAction Forward();

private:
    bool panelKind() const { return m_kind == 1 || m_kind == 2 || m_kind == 13; }
    bool ready() const { return m_adapter && m_adapter->IsUp(); }

    int m_kind;
    IDeviceAdapter *m_adapter;
};

// The ring sound's player (Qt Multimedia in the program, a fake in tests).
class IRingPlayer
{
public:
    virtual ~IRingPlayer() = default;
    virtual bool hasOutput() const = 0; // the PC has a sound output
    virtual bool isPlaying() const = 0;
    virtual void play(const QString &file) = 0;
    virtual void stop() = 0;
};

// Plays a ring file: nothing for a missing file or while a sound-card
// recording runs; a playing sound stops first; nothing without an output.
void PlayRingSound(IRingPlayer &player, const QString &file, bool recordingRuns);
void StopRingSound(IRingPlayer &player);
