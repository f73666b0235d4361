// Pictures of the record form with Korean data for looking at it; runs only
// when VUDOVOR_SHOT_DIR names a folder to write them to.
#include "customersupport.h"
#include "unEditdataOpen.h"

#include <QDir>
#include <QPixmap>

#include <gtest/gtest.h>

// Fills a scratch database with one customer and related calls, family, notes, cash and a link,
// then opens the record form three times through TCustomerEditorService and saves it as PNG files.
// The service takes its settings from the first lambda and hands each form to service.run, which
// stands in for the user by sizing, showing and grabbing it. The expectations cover the results of
// the openings and the number of forms; the pictures themselves are left to the eye.
TEST(EditdataLook, CustomerAndCallsPages)
{
    const QString dir = qEnvironmentVariable("VUDOVOR_SHOT_DIR");
    if (dir.isEmpty()) {
        GTEST_SKIP() << "VUDOVOR_SHOT_DIR not set";
    }
    TCustomerDb scratch(FbTarget::Embedded, QStringLiteral("editlook"));
    SKIP_WITHOUT_DB(scratch);
    const QString oid = QStringLiteral("240101:101010:000001");
    // The syllables 똠 and 햏 are missing from KS X 1001 but present in cp949, so the pictures also
    // show whether text outside the smaller set survives storing and drawing.
    scratch.addCustomer(oid, QStringLiteral("홍똠햏"),
        { { "OFFICE", "똠햏상사" }, { "HPHONE", "010-1234-5678" }, { "TEL2", "02-555-1234" },
            { "ADD11", "서울시 종로구 똠길 1" }, { "DUTY", "과장" }, { "BIRTHDAY", "1980-05-05" },
            { "CONCERN1", "거래처" }, { "EMAIL", "hong@example.kr" }, { "WDATE", "2024-01-01" },
            { "EDATE", "2024-03-05" }, { "MEMO", "첫 상담: 똠 제품 문의" }, { "CONCERNS", "VIP\r\n햏모임" } });
    scratch.db().execute(QStringLiteral("INSERT INTO CTI (OID, ADDROID, TELNO, NAME, DOC, CSTIME, SUBAL, "
                                        "MEMO1) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        { "call-1", oid, "010-1234-5678", "홍똠햏", "견적 문의", "2024-03-04 14:20:00", "수신", "설치 일정 문의" });
    scratch.db().execute(QStringLiteral("INSERT INTO FAMILY (OID, ADDROID, NAME, CONCERN, BIRTHDAY, BIRTHCHK, EXT1) "
                                        "VALUES ('f1', ?, '홍길순', '처', '1982-07-07', '-', '010-2222-3333')"),
        { oid });
    scratch.db().execute(QStringLiteral("INSERT INTO ADDRMEMO (OID, ADDROID, TITLE, DOC, WDATE, WTIME, NEXTDATE, "
                                        "MMGUBUN, MMSTATE) VALUES ('m1', ?, '견적 요청', '에어컨 두 대 설치 견적', "
                                        "'2024-03-01', '10:00:00', '2024-03-10', '상담', '진행')"),
        { oid });
    scratch.db().execute(QStringLiteral("INSERT INTO CASH (OID, ADDROID, INOUTDAY, INOUT, CASH, DOC, INMONEY) "
                                        "VALUES ('c1', ?, '2024-03-02', '수입', '현금', '설치비', 150000)"),
        { oid });
    // One income and one expense row, so that both money columns of the cash page have something
    // to show.
    scratch.db().execute(QStringLiteral("INSERT INTO CASH (OID, ADDROID, INOUTDAY, INOUT, CASH, DOC, OUTMONEY) "
                                        "VALUES ('c2', ?, '2024-03-03', '지출', '카드', '부품 구입', 40000)"),
        { oid });
    scratch.db().execute(QStringLiteral("INSERT INTO PIC (OID, ADDROID, TITLE, PICNAME, EXTNAME) "
                                        "VALUES ('p1', ?, '견적서', 'https://example.kr/견적', 'URL')"),
        { oid });
    // The environment holds a pointer to this, so it is declared before the service and outlives
    // the forms.
    TNewCustomerCarry carry;
    TCustomerEditorService service(
        [&] {
            TEditdataEnv env;
            TOwnerScope user;
            user.userId = QStringLiteral("kim");
            user.name = QStringLiteral("김햏");
            user.writeOk = true;
            user.deleteOk = true;
            env.ctx = TDbContext { scratch.db(), user, true };
            env.carry = &carry;
            env.mayChangeManager = true;
            env.isAdmin = true;
            env.ctiAutorun = 1; // a device that dials: the call panel shows
            env.deviceKind = 1;
            env.mapHost = QStringLiteral("maps.example.kr");
            return env;
        },
        [] { return nullptr; });
    int shots = 0;
    service.run = [&](TfrmEditdata &form) {
        form.resize(760, 900);
        form.show();
        // The counter rises while the name is built: the three forms give editdata_0.png to
        // editdata_2.png, and it already reads 1 below for the first form.
        form.grab().save(QDir(dir).filePath(QStringLiteral("editdata_%1.png").arg(shots++)));
        // The tab pictures have fixed names by page number, so they are taken from the first form,
        // the existing customer, and not overwritten by the later ones.
        if (shots == 1) {
            for (TEditPage page : { TEditPage::Family, TEditPage::Memo, TEditPage::Cash, TEditPage::Cti,
                     TEditPage::Pic }) {
                form.showPage(page);
                form.grab().save(QDir(dir).filePath(QStringLiteral("editdata_tab%1.png").arg(int(page))));
            }
            form.showPage(TEditPage::Data);
        }
    };
    EXPECT_EQ(service.OpenCustomer(oid, {}, -1), 1);
    EXPECT_EQ(service.OpenCustomer(oid, QStringLiteral("call-1"), -1), 1);
    EXPECT_TRUE(service.NewCustomerFromPhone(QStringLiteral("0212345678"), QStringLiteral("미확인"), {}));
    // One call of run for each of the three openings.
    EXPECT_EQ(shots, 3);
}
