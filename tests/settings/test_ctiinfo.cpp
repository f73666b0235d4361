// The telephony settings subset: defaults of a missing file, and a save that
// keeps the keys this record does not hold.
#include "printers.h"
#include "scratchroot.h"
#include "unCodepage.h"
#include "unCtiInfo.h"
#include "unIniFile.h"

#include <gtest/gtest.h>

TEST(CtiInfoTest, DefaultsAndRoundTripKeepOtherKeys)
{
    ScratchRoot root;
    TSettingsContext ctx = TSettingsContext::current();
    TCtiInfo info;
    LoadCtiInfo(info, ctx);
    EXPECT_EQ(info.cti_keyphone_cid_mode, 1);
    EXPECT_EQ(info.cti_is_in2in_skip, 1);
    EXPECT_EQ(info.cti_popup_mode, 1);
    EXPECT_EQ(info.dtmf_gain, 99);
    EXPECT_EQ(info.cti_device_in_model, QStringLiteral("NO"));
    EXPECT_TRUE(info.cti_connect_sound_file.endsWith(QLatin1String("System/cti_bell_00.wav")));
    EXPECT_TRUE(info.rec_path.endsWith(QLatin1String("Data_Voice")));

    {
        TIniFile ini(CtiIniPath(ctx));
        ini.writeString(QStringLiteral("CTI_INFO"), QStringLiteral("cti_lg_id"), QStringLiteral("똠햏"));
        ini.updateFile();
    }
    info.com_port = QStringLiteral("/dev/ttyUSB0");
    info.cti_keyphoneno = QStringLiteral("02-555-똠햏12345678901234");
    info.device_offset = 7;
    info.DeviceLinkUp = 1;
    ASSERT_TRUE(SaveCtiInfo(info, ctx));
    TCtiInfo again;
    LoadCtiInfo(again, ctx);
    EXPECT_EQ(again.com_port, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(again.device_offset, 7);
    EXPECT_EQ(again.DeviceLinkUp, 0) << "a run-time value is never stored";
    EXPECT_LE(cp949::byteLength(again.cti_keyphoneno), 21);
    const TIniFile ini(CtiIniPath(ctx));
    EXPECT_EQ(
        ini.readString(QStringLiteral("CTI_INFO"), QStringLiteral("cti_lg_id"), {}), QStringLiteral("똠햏"));
}
