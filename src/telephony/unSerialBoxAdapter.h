#pragma once
// The serial caller-ID boxes as the device adapter of kinds 3 and 7.

#include "unDeviceAdapter.h"
#include "unSerialBox.h"

class TSerialBoxAdapter : public IDeviceAdapter
{
public:
    explicit TSerialBoxAdapter(TSerialCidBox &box, const TCtiInfo &cti)
        : m_box(box)
        , m_cti(cti)
    {
    }

    bool Connect() override
    {
        if (!m_box.OpenSerialDevice()) {
            return false;
        }
        if (!m_cti.com_port_out.isEmpty() && m_cti.device_offset_out == 1) {
            m_box.OpenOutLineDevice();
        }
        return true;
    }
    void Disconnect() override { m_box.Close(); }
    // Up for dialling: a box of this PC that dials is configured.
    bool IsUp() const override { return m_box.CanDial() && m_box.DeviceReady(); }
    bool Dial(const QString &number) override { return m_box.Dial(number); }

private:
    TSerialCidBox &m_box;
    const TCtiInfo &m_cti;
};
