/*
 * Moves the program-wide option values to and from the options file in the program directory, and
 * lets the service directory's text replace the server addresses. LoadOptions reads the file with
 * LoadOptionsFile. Only when the file was read to its end does it fetch the directory once,
 * through RunResponsive, and apply it with ApplyDirectoryLookups. Each endpoint keeps an
 * enciphered form, which the file stores, and a deciphered Address.
 */
#include "shell/gui/options_glue.h"

#include <QMessageBox>
#include <QWidget>

#include "club/atomic_file.h"
#include "net/directory_fetch.h"
#include "shell/options.h"
#include "ui/codec.h"
#include "ui/gui/responsive.h"
#include "ui/gui/sound.h"
#include "ui/gui/texts_qt.h"
#include "ui/program_state.h"

namespace zandrel {

// This and ApplyOptionValues mirror each other: an option added to one needs its line in the
// other.
TOptionValues CurrentOptionValues()
{
    TOptionValues v;
    v.Language = Language;
    v.SoundOn = SoundOn;
    v.MusicOn = MusicOn;
    v.UniqueStartSent = UniqueStartSent;
    v.LikeSent = LikeSent;
    v.PlayerName = PlayerName;
    v.RecordsEndpoint = RecordsEndpoint.Enciphered;
    v.PassportNick = PassportNick;
    v.PassportCountry = PassportCountry;
    v.PassportCity = PassportCity;
    v.PassportSex = PassportSex;
    v.StatsEndpoint = StatsEndpoint.Enciphered;
    return v;
}

void ApplyOptionValues(const TOptionValues& v)
{
    Language = v.Language;
    SoundOn = v.SoundOn;
    MusicOn = v.MusicOn;
    UniqueStartSent = v.UniqueStartSent;
    LikeSent = v.LikeSent;
    PlayerName = v.PlayerName;
    PassportNick = v.PassportNick;
    PassportCountry = v.PassportCountry;
    PassportCity = v.PassportCity;
    PassportSex = v.PassportSex;
    RecordsEndpoint.Enciphered = v.RecordsEndpoint;
    StatsEndpoint.Enciphered = v.StatsEndpoint;
}

bool LoadOptionsFile(QWidget*)
{
    // The account address does not depend on the file: a first start without one, or with a damaged
    // one, can still reach the account service at its built-in address.
    AccountEndpoint = InstallSettings.AccountEndpoint;
    std::string bytes;
    // A failed read passes nullptr to ReadOptionValues rather than an empty text.
    const bool read = ReadWholeFile(ProgramDir + kOptionsFileName, bytes);
    TOptionDefaults defaults;
    defaults.RecordsEndpoint = InstallSettings.RecordsEndpoint;
    defaults.StatsEndpoint = InstallSettings.StatsEndpoint;
    TOptionValues values;
    // The checks below go by the enum's order. A stop past EmptyRecords deciphers the records
    // address; only Complete also deciphers the statistics address and returns true.
    const TOptionsStop stop = ReadOptionValues(read ? &bytes : nullptr, defaults, values);
    ApplyOptionValues(values);
    // Only the addresses the file itself gave are deciphered; the built-in ones stand in the file
    // from the next save on.
    RecordsEndpoint.Address.clear();
    StatsEndpoint.Address.clear();
    if (stop > TOptionsStop::EmptyRecords)
        RecordsEndpoint.Address = DecipherText(RecordsEndpoint.Enciphered, ServiceKey);
    if (stop != TOptionsStop::Complete)
        return false;
    StatsEndpoint.Address = DecipherText(StatsEndpoint.Enciphered, ServiceKey);
    return true;
}

void ApplyDirectoryLookups(const std::optional<std::string>& directoryText)
{
    std::optional<std::string_view> text;
    if (directoryText)
        text = std::string_view(*directoryText);
    const std::string service = ServicePathFrom(text);
    const std::string stat = StatPathFrom(text);
    const std::string account = AccountPathFrom(text);
    // "pause" marks the records unavailable and keeps the address. "old" keeps the current address
    // with the records available. Any other value replaces both forms.
    if (service == kServicePathPause) {
        RecordsAvailable = false;
    } else {
        RecordsAvailable = true;
        if (service != kServicePathOld) {
            RecordsEndpoint.Enciphered = service;
            RecordsEndpoint.Address = DecipherText(service, ServiceKey);
        }
    }
    // An empty statistics or account text leaves the current address.
    if (!stat.empty()) {
        StatsEndpoint.Enciphered = stat;
        StatsEndpoint.Address = DecipherText(stat, ServiceKey);
    }
    // Unlike the other two, the account address is stored as given, without deciphering.
    if (!account.empty())
        AccountEndpoint = account;
}

std::optional<std::string> FetchDirectoryOnce()
{
    // A copy is captured, so the lambda that RunResponsive runs holds no reference to the global
    // settings.
    const TInstallSettings settings = InstallSettings;
    return RunResponsive([settings] {
        THttpClient client;
        return FetchDirectoryText(client, settings);
    });
}

void LoadOptions(QWidget* parent)
{
    if (LoadOptionsFile(parent))
        ApplyDirectoryLookups(FetchDirectoryOnce());
}

std::function<void(QWidget*, const QString&)> ShowOptionsError = [](QWidget* parent, const QString& text) {
    // With a null parent the box has an empty title.
    QMessageBox::critical(parent, parent ? parent->windowTitle() : QString(), text);
};

bool SaveOptions(QWidget* parent)
{
    const std::string text = BuildOptionsText(CurrentOptionValues());
    if (WriteFileAtomically(ProgramDir + kOptionsFileName, text))
        return true;
    ShowOptionsError(parent, Tr(Tx::CannotSaveOptions));
    return false;
}

}  // namespace zandrel
