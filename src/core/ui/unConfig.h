#pragma once
// "환경설정" (TfrmConfig): the user settings of this PC, the user's own row
// and password, and for administrators the titles of the renamable fields.
// Controls are bound to the settings through tables, so what a page shows
// and what it stores cannot drift.

#include "unDbFunctions.h"
#include "unListSettings.h"
#include "unLogin.h"
#include "unWebLinkInfo.h"

#include <QDialog>

#include <functional>

class QTabWidget;
class QTableWidget;

// An address chosen in the postal search.
struct TConfigAddress {
    QString zipcode;
    QString address;   // the road address up to its first "("
    QString remainder; // from that "(" on
};

struct TConfigEnv {
    TUserInfo *info = nullptr;
    TSessionUser *user = nullptr;
    TLoginDb *login = nullptr;
    TListLayout *layout = nullptr;
    TWebLinkInfo *web = nullptr;
    TSettingsContext settings;
    QString webBasePath; // base_path of the base information (browse.ini)
    int clientserverMode = 0;
    int startPage = 0; // 1: the field-title page
    bool autostartEntry = true; // SetAutoStart on save (tests leave the desktop alone)
    std::function<void(const QString &)> inform;
    // The one-line input of a new field title; none when cancelled.
    std::function<std::optional<QString>(const QString &current)> askTitle;
    // The postal search, started with the word (empty: none); true when an
    // address was chosen. None: the address is typed.
    std::function<bool(const QString &word, TConfigAddress &chosen)> lookupAddress;
};

inline constexpr char16_t kMsgConfigPasswordsDiffer[] = u"비밀번호 입력이 잘못되었습니다. 다시 입력해 주세요!";
inline constexpr char16_t kMsgConfigPasswordShort[] = u"비밀번호 입력은 최소 4자리 이상입니다. 다시 입력해 주세요!";
inline constexpr char16_t kMsgConfigRowNotSaved[]
    = u"사용자 정보(비밀번호)를 저장하지 못했습니다. 데이터베이스 연결을 확인해 주세요.\n아무것도 저장되지 않았습니다.";

class TfrmConfig : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConfig(TConfigEnv env, QWidget *parent = nullptr);
    ~TfrmConfig() override;

    // "저장": true when everything was stored and the dialog closed.
    bool Save();
    // The field-title page (administrators): the rows in use, FDOC order.
    void LoadFieldRows();
    void EditFieldTitle(int row);

    // The "주소" button: the chosen address and its postal code.
    void LookupAddress();
    // Enter in the address box: a short text is searched for; the box gets
    // the address, the detail box the rest from its "(".
    void SearchTypedAddress();

    QTabWidget *tabs = nullptr;
    QTableWidget *dgField = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    void showFontSample();
    void store(TUserInfo &info, TListLayout &layout) const;
    template <class T> T *control(const char *name) const { return findChild<T *>(QLatin1String(name)); }

    TConfigEnv m_env;
    int m_attachMode = 0;
};

// Opens the dialog for the running program and reloads the field titles after it.
void ShowConfig(TConfigEnv env, QWidget *owner);
