#pragma once
// "휴대폰 문자 메시지 보내기": the window through which messages are written
// and sent by hand — text messages with a picture, voice surveys and faxes,
// the automatic notices, the service choice and the result log — with the
// customer list beside it to pick recipients from. Embedded in the main
// window or modal for the openers that hand it recipients.

#include "unDbFunctions.h"
#include "unFieldTitle.h"
#include "unSmsCompose.h"
#include "unSmsGateway.h"
#include "unSmsWindowSend.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMediaPlayer;
class QAudioOutput;
class QSpinBox;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStringListModel;
class QTabWidget;
class QTableView;
class TfrmSmsNotice;
namespace db {
class CursorTableModel;
}

struct TSmsWindowEnv {
    TDbContext db;
    TSettingsContext settings;
    const TFieldTitles *titles = nullptr;
    int telAutoform = 1;
    bool seekUpperAlphabet = false; // seek_uppercase_alphabet, for the detailed search
    QString fontName;               // FONT_NAME of the grid font
    bool askRecordCount = true;
    bool debugMode = false;
    TDebugLogOptions debugLog; // is_write_sqllog: the progress lines of the library sends
    QString browser;           // www_browse of the version settings
    QString helpSite;      // the maker's web site of the help pages
    QString optOutNumber;  // the shared free opt-out number of the advertising marker
    int deviceKind = 0;    // device_offset of the telephony settings
    bool androidSmsSend = false;
    TSmsLibraries libraries;
    // The saved message settings reach the rest of the program.
    std::function<void()> settingsSaved;
};

class TfrmSmsMain : public QWidget
{
    Q_OBJECT
public:
    enum Page { kPageSms = 0, kPageVoice = 1, kPageFax = 2 };
    // `embedded`: inside the main window's view panel, with the member list.
    TfrmSmsMain(TSmsWindowEnv env, bool embedded, QWidget *parent = nullptr);
    ~TfrmSmsMain() override;

    // Adds to the active page's list (the recipient rules); false when refused
    // or already listed (with the message unless `quiet`).
    bool AddSmsRecipient(const QString &name, const QString &number, bool quiet);
    bool AddFaxRecipient(const QString &name, const QString &number, bool quiet);
    void ShowPage(int page);
    // The lists and their counts after quiet adds.
    void refreshCounts();
    void setText(const QString &text);
    const TSmsRecipientList &recipients(int page) const { return m_lists[page]; }

    // "전송" of the active page; false when nothing was sent.
    bool sbSendClick();
    bool sending() const { return m_sending; }
    // The member list under a condition (empty: all), ORDER BY NAME.
    void LoadMemberList(const SqlCondition &condition);
    int memberCount() const;
    // "검색된 자료 > 일괄 등록" without its dialog: every listed member.
    int AddAllMembers(bool fromCurrent, bool withHome);
    // The detailed customer search of the member panel; true with a condition
    // when it ended with OK. By default the customer list's search dialog.
    std::function<bool(SqlCondition &)> detailedSearch;
    void sbSeekClick();

    // What the tests and the openers reach.
    QTabWidget *pcSms;
    QWidget *tsSms, *tsVoice, *tsFax, *tsSmsread, *tsConfig, *tsLog;
    TfrmSmsNotice *tsCallback;
    QWidget *pnNames, *pnClose;
    QPlainTextEdit *mmData, *mmData1, *mmLog;
    QLineEdit *edTitle, *edTitle1, *edTel, *edTel1, *edTel2;
    QLabel *labDatacount, *labDatacount1, *labTel, *labTel1, *labTel2, *labJpg;
    QComboBox *cbSendtel, *cbSendtel1, *cbSendtel2;
    QRadioButton *rbSmscorporation[3];
    QCheckBox *cbSmscorporation_fax;
    QWidget *pnDabalsong, *pnConfig_dabalsong, *pnConfig_surem, *pnXroshot;
    QPushButton *sbSend, *sbSend1, *sbSendfax, *lab080, *labName, *sbSeekcharge, *sbCharge;
    QTableView *rdgSms;
    QLineEdit *edName;
    QComboBox *cbConcern1, *cbConcern2;
    // Voice page: the wave file (empty: the text is read aloud) and the answer keys.
    QLabel *labWav, *labCo_info;
    QPushButton *sbOpen, *sbRecord, *sbWavdelete, *sbPlay;
    QCheckBox *cbSurvey, *cbCover;
    QComboBox *cbSurveynum;
    QLineEdit *edSendDoc[4];

    // The balance, charge and report buttons of the services.
    void sbGetJangumClick();
    void sbSmsChargeClick();
    void sbSmsResultClick();
    void sbResultClick();
    void ShowSmsBalance();
    // A KT account page in the page viewer; `withLogin` needs the KT account.
    void OpenKtService(const QString &address, bool withLogin);
    // A provider's page in the configured browser.
    void OpenProviderPage(const QString &address);
    // What a KT page or provider page would open (tests replace them).
    std::function<void(const TKtPageLaunch &)> startKtViewer;
    std::function<void(const QString &)> openBrowser;
    // The last send's report, for the tests.
    const TWindowSendReport &lastReport() const { return m_lastReport; }

Q_SIGNALS:
    void closeRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Reservation;
    QWidget *buildSmsPage();
    QWidget *buildVoicePage();
    QWidget *buildFaxPage();
    QWidget *buildConfigPage();
    QWidget *buildMemberPanel();
    QWidget *buildReservation(int page);
    // The add, delete and clear buttons of a page's list, and Enter in its number field.
    void connectList(int page, QPushButton *add, QPushButton *del, QPushButton *clear, QLineEdit *typed);
    void ApplyGatewayLayout();
    void LoadCallbackNumbers();
    void updateCounter();
    void refreshList(int page);
    void addTyped(int page);
    void showPicture(const QString &path);
    void clearPicture();
    void SearchMembers();
    void ShowWebPoints();
    void chooseService();
    bool sendWeb();
    bool SendWithLibrary();
    bool StartKtSend(int page);
    // Runs a library send off the interface thread; `done` on the interface
    // thread only while the window lives.
    void runSend(std::function<TWindowSendReport(ISmsSendProgress *)> job, const QString &reportKind);
    void showReport(const TWindowSendReport &report, const QString &reportKind);
    void ShowNotRegistered();
    QString SuremClientCode() const;
    bool kindIsLong() const;
    void ShowPlaying(bool playing);
    void clearFaxForm();
    TSmsReservation reservation(int page) const;
    bool reserved(int page) const;
    void setSending(bool on);
    int activePage() const;

    TSmsWindowEnv m_env;
    bool m_embedded;
    TSmsInfo m_info;
    TSmsRecipientList m_lists[3];
    QStringListModel *m_listModels[3];
    QListView *m_listViews[3];
    db::CursorTableModel *m_members;
    QRadioButton *m_reserve[3];
    QComboBox *m_resCombo[3][5];
    QLineEdit *m_faxCover[3];
    QPlainTextEdit *m_faxMemo;
    bool m_sending = false;
    bool m_lastLong = false; // the last text send was LMS or MMS
    TWindowSendReport m_lastReport;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
};

// The window as the main window's work form for the codes 6, 7 and 8, and as
// the modal window of the message buttons.
void RegisterSmsForms(std::function<TSmsWindowEnv()> env);
// Modal on a page, with recipients already added (name, number pairs).
void OpenSmsWindow(TSmsWindowEnv env, int page, const QList<QPair<QString, QString>> &recipients, const QString &text,
                   QWidget *owner);
