#pragma once
// What the telephony link asks of the device adapter of a kind: its connect
// action, its state and the call commands of the dial pad and the soft-phone
// panel. The serial boxes have theirs here; the LG U+ lines, the IP
// telephone, the exchange, the CTI server, the multi-CID box and the Android
// telephone plug theirs in as they are built. A kind without an adapter is
// "not connected": nothing is sent.

#include "unItems.h"

#include <QString>

class IDeviceAdapter
{
public:
    virtual ~IDeviceAdapter() = default;

    // The connect tick's action; false when the device could not be reached.
    virtual bool Connect() = 0;
    virtual void Disconnect() = 0;
    virtual bool IsUp() const = 0;

    // The dial request with the number as the device takes it; false when it
    // could not be sent.
    virtual bool Dial(const QString &number) = 0;
    // A call through another of the user's lines (LG U+ only); the message
    // of a refusal goes to `message`.
    virtual bool DialThroughLine(const TUserItem &line, const QString &number, QString &message)
    {
        message.clear();
        return false;
    }
    // True when the device's own dial event records the call (the exchange,
    // the Android telephone); otherwise the dial pad records it.
    virtual bool ReportsOwnDial() const { return false; }

    // The line's state as the soft-phone panel needs it.
    virtual bool Ringing() const { return false; }
    virtual bool Talking() const { return false; }
    // The IP telephone's last state word ("IDLE", "ONHOOK", "TALK", "RECEIVE" ...).
    virtual QString CallState() const { return {}; }

    virtual void Answer() {}
    virtual void Decline() {}
    virtual void HangUp() {}
    virtual void Pickup() {}
    virtual void Hold(bool on) {}
    virtual void Mute() {}
    virtual void ThreeWay() {}
    virtual void Redial() {}
    virtual void Forward() {}
};
