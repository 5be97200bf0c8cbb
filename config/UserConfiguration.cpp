/*
 * Implements UserConfiguration on top of one CXMLConfig document. Load parses the file and records
 * success in m_loaded, and every typed getter and setter goes through Item or SetItem, which leave
 * the document alone while m_loaded is false and report the load error instead. Setters change
 * only the document in memory; nothing reaches the disk until Save, which also refuses a file that
 * is not loaded. DecodeProfile fetches and decodes the three option strings in order and passes
 * them to the caller's apply, and ReadProfile turns its outcome into a message box whose text
 * depends on the reader. StoreProfile encodes all three strings first, then writes LASTSETTING and
 * its children.
 */
#include "config/UserConfiguration.h"

#include "config/OptionText.h"
#include "platform/MessageBox.h"

#include <array>
#include <atomic>

namespace {

// The file's elements, each name written once.
enum class Element { Root, LastUser, Language, PackagePath, ImagePath, HighContrast, RecordsUrl, Profile };
// Indexed by the Element value, so the names must stay in the order of the enumerators: Root is
// CONFIG and Profile is LASTSETTING.
constexpr std::array<const char16_t*, 8> kElementNames{
    u"CONFIG", u"LASTUSER", u"LANG", u"VKB_PATH", u"GPS_PATH", u"HIGHCONTRAST", u"RECORDS_URL", u"LASTSETTING"};

// Builds a fresh QString from the UTF-16 name on each call.
QString Tag(Element element)
{
    return QString::fromUtf16(kElementNames[size_t(element)]);
}

// The profile's three option strings (files, checks, partitions).
const std::array<QString, 3> kOptionStringTags = {
    QStringLiteral("DOWNLOAD_RES"), QStringLiteral("DOWNLOAD_CHECK"), QStringLiteral("DOWNLOAD_SUBAREA")};

// The root and the profile are found by an attribute of theirs.
const QString kSchemaAttribute = QStringLiteral("xmlns:xsi");
// The root is found as the CONFIG element whose xmlns:xsi has this value; a root lacking it makes
// both the high-contrast write and the profile writes fail.
const QString kSchemaInstance = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
// LASTSETTING is found or created by CFGVERSION with the value V1.0, and the three option strings
// are then written under the LASTSETTING carrying that version.
const QString kProfileVersionAttribute = QStringLiteral("CFGVERSION");
const QString kProfileVersion = QStringLiteral("V1.0");

// Only the first option string is tested for this marker.
const QString kNoSavedProfile = QStringLiteral("SKIPTHISTIME");
// Indexed by the loop step in DecodeProfile: a read or decoding failure at step k (counting from
// 0) becomes the failure of step k+1.
const std::array<ProfileRead, 3> kStepFailures = {
    ProfileRead::Step1Failed, ProfileRead::Step2Failed, ProfileRead::Step3Failed};

// Process-wide counters shared by every UserConfiguration, atomic so that calls from several
// threads lose no increment; loads counts every attempt, successful or not, and saves counts only
// saves of a loaded file.
std::atomic<int> loads{0};
std::atomic<int> saves{0};

// Applied and NoSavedProfile give an empty text, which ReadProfile takes as nothing to show; on
// this page only step 2 shows the accessor's error.
QString ProfilePageMessage(ProfileRead outcome, const QString& error)
{
    switch (outcome) {
    case ProfileRead::LoadFailed: return QStringLiteral("Can't load the user configure xml!");
    case ProfileRead::Step1Failed: return QStringLiteral("Decode usercfg.xml error!");
    case ProfileRead::Step2Failed: return QStringLiteral("Load usercfg.xml error 2:%1").arg(error);
    case ProfileRead::Step3Failed: return QStringLiteral("Load usercfg.xml error 3!");
    case ProfileRead::Step4Failed: return QStringLiteral("Load usercfg.xml error 4!");
    default: return QString();
    }
}

// For LoadFailed the load error itself is the message; after a decoding failure the appended text
// is empty, since error starts as the load error that a successful Load cleared and successful
// reads leave untouched.
QString MainFrameMessage(ProfileRead outcome, const QString& error)
{
    switch (outcome) {
    case ProfileRead::LoadFailed: return error;
    case ProfileRead::Step1Failed: return QStringLiteral("MainFrame load usercfg.xml error 1:%1").arg(error);
    case ProfileRead::Step2Failed: return QStringLiteral("MainFrame load usercfg.xml error 2:%1").arg(error);
    case ProfileRead::Step3Failed: return QStringLiteral("MainFrame load usercfg.xml error 3:%1").arg(error);
    case ProfileRead::Step4Failed: return QStringLiteral("MainFrame load usercfg.xml error 4!");
    default: return QString();
    }
}

// The three option strings encoded, or nothing after telling why.
std::optional<QStringList> EncodedOptionStrings(const DownloadOptions& options)
{
    // The third string has no message of its own.
    const std::array<QString, 3> encodeMessages = {
        QStringLiteral("Save usercfg.xml error 2!"), QStringLiteral("Save usercfg.xml error 3!"), QString()};
    // Encoding stops at the first string that fails, so no partial list is ever returned; a
    // failure on the second string, index 1, shows "Save usercfg.xml error 3!".
    const QStringList plain = BuildOptionStrings(options);
    QStringList encoded;
    for (int i = 0; i < plain.size(); ++i) {
        const std::optional<QString> text = EncodeOptionText(plain[i]);
        if (!text) {
            if (!encodeMessages[i].isEmpty())
                Platform::messageBox(encodeMessages[i]);
            return std::nullopt;
        }
        encoded.append(*text);
    }
    return encoded;
}

} // namespace

UserConfiguration::UserConfiguration(QString path)
    : m_path(std::move(path))
{
}

// The attempt is counted before parsing and the old reason is cleared, so LoadError describes only
// this attempt; a failed reload sets m_loaded to false and blocks every later read and write, even
// after an earlier load succeeded.
bool UserConfiguration::Load()
{
    ++loads;
    m_loadError.clear();
    m_loaded = m_document.LoadFile(m_path, m_loadError);
    return m_loaded;
}

// An unloaded file is refused before the counter moves, with the load error copied into LastError;
// the document saves to the path given to its last LoadFile.
bool UserConfiguration::Save()
{
    if (!m_loaded) {
        m_lastError = m_loadError;
        return false;
    }
    ++saves;
    return m_document.SaveFile(m_lastError);
}

int UserConfiguration::LoadCount()
{
    return loads;
}

int UserConfiguration::SaveCount()
{
    return saves;
}

// A file that is not loaded and a missing tag both give nothing, and the accessor's error text is
// dropped; when several elements share the tag, the first in document order is read.
std::optional<QString> UserConfiguration::Item(const QString& tag) const
{
    QString value;
    QString error;
    if (!m_loaded || !m_document.GetItemValue(tag, value, error))
        return std::nullopt;
    return value;
}

std::optional<QString> UserConfiguration::PackagePath() const
{
    return Item(Tag(Element::PackagePath));
}

std::optional<QString> UserConfiguration::ImagePath() const
{
    return Item(Tag(Element::ImagePath));
}

// Only the exact texts 0 and 1 count: "1 " with a space or an empty LANG gives nothing, unlike the
// trimmed reads below.
std::optional<int32_t> UserConfiguration::Language() const
{
    const std::optional<QString> language = Item(Tag(Element::Language));
    if (language == u"0")
        return 0;
    if (language == u"1")
        return 1;
    return std::nullopt;
}

std::optional<bool> UserConfiguration::HighContrast() const
{
    const std::optional<QString> look = Item(Tag(Element::HighContrast));
    // Any trimmed text other than 1, such as 0, yes or an empty one, reads as false; only a
    // missing item gives nothing.
    return look ? std::optional<bool>(look->trimmed() == u"1") : std::nullopt;
}

std::optional<QString> UserConfiguration::RecordsUrl() const
{
    const std::optional<QString> url = Item(Tag(Element::RecordsUrl));
    return url ? std::optional<QString>(url->trimmed()) : std::nullopt;
}

// The reason is recorded only on failure, so LastError keeps the most recent failure even after
// later writes succeed.
bool UserConfiguration::Written(bool written, const QString& error)
{
    if (!written)
        m_lastError = error;
    return written;
}

// SetItemValue writes the first element with the tag and never creates one, which is why a missing
// item stays missing.
bool UserConfiguration::SetItem(const QString& tag, const QString& value)
{
    if (!m_loaded)
        return Written(false, m_loadError);
    QString error;
    return Written(m_document.SetItemValue(tag, value, error), error);
}

bool UserConfiguration::SetPackagePath(const QString& path)
{
    return SetItem(Tag(Element::PackagePath), path);
}

bool UserConfiguration::SetImagePath(const QString& path)
{
    return SetItem(Tag(Element::ImagePath), path);
}

bool UserConfiguration::SetLanguage(int32_t language)
{
    return SetItem(Tag(Element::Language), QString::number(language));
}

bool UserConfiguration::SetLastUser(Role role)
{
    return SetItem(Tag(Element::LastUser), QString::number(int32_t(role)));
}

// Unlike the other setters, this one goes through the keyed root with create set, so a missing
// HIGHCONTRAST is appended under the CONFIG element carrying the schema attribute.
bool UserConfiguration::SetHighContrast(bool on)
{
    if (!m_loaded)
        return Written(false, m_loadError);
    QString error;
    return Written(m_document.SetChildItemValue(true, Tag(Element::Root), kSchemaAttribute, kSchemaInstance, Tag(Element::HighContrast),
                                                on ? QStringLiteral("1") : QStringLiteral("0"), error),
                   error);
}

// error starts as the load error so that a LoadFailed message can show it; the message is chosen
// only after DecodeProfile, so apply has already run when a step 4 box appears.
ProfileRead UserConfiguration::ReadProfile(ProfileReader reader, const ProfileApply& apply)
{
    QString error = m_loadError;
    const ProfileRead outcome = m_loaded ? DecodeProfile(apply, error) : ProfileRead::LoadFailed;
    const QString message = reader == ProfileReader::ProfilePage ? ProfilePageMessage(outcome, error)
                                                                  : MainFrameMessage(outcome, error);
    if (!message.isEmpty())
        Platform::messageBox(message);
    return outcome;
}

// Decodes the three option strings in turn and hands them over. error receives the
// accessor's text of a failed read and stays as it was when a decoding fails.
ProfileRead UserConfiguration::DecodeProfile(const ProfileApply& apply, QString& error)
{
    // Strings are read in the fixed order DOWNLOAD_RES, DOWNLOAD_CHECK, DOWNLOAD_SUBAREA, and
    // apply sees them only when all three decoded; a failure at DOWNLOAD_CHECK returns Step2Failed
    // without reading the third.
    QStringList optionStrings;
    for (size_t step = 0; step < kOptionStringTags.size(); ++step) {
        QString stored;
        if (!m_document.GetItemValue(kOptionStringTags[step], stored, error))
            return kStepFailures[step];
        // The marker is looked for anywhere in the stored text, before decoding and only in the
        // first string, so a profile never saved ends here with nothing applied and no message.
        if (step == 0 && stored.contains(kNoSavedProfile))
            return ProfileRead::NoSavedProfile;
        const std::optional<QString> plain = DecodeOptionText(stored);
        if (!plain)
            return kStepFailures[step];
        optionStrings.append(*plain);
    }
    // A missing apply counts as a refusal, giving Step4Failed just as apply returning false does.
    return apply && apply(optionStrings) ? ProfileRead::Applied : ProfileRead::Step4Failed;
}

bool UserConfiguration::StoreProfile(const DownloadOptions& options)
{
    // Encoding comes before the load check, so an encoding failure shows its own message even when
    // the file is not loaded.
    const std::optional<QStringList> encoded = EncodedOptionStrings(options);
    if (!encoded)
        return false;
    if (!m_loaded) {
        Platform::messageBox(QStringLiteral("loading usercfg.xml error!"));
        return Written(false, m_loadError);
    }
    QString error;
    // LASTSETTING with its version must exist before the children are written, because each child
    // write finds its parent by that same attribute.
    bool written = m_document.SetChildItemAttribute(true, Tag(Element::Root), kSchemaAttribute, kSchemaInstance, Tag(Element::Profile),
                                                    kProfileVersionAttribute, kProfileVersion, error);
    // written stands on the right of &&, so every child is still attempted after an earlier
    // failure; error then holds the text of the last failing write.
    for (size_t i = 0; i < kOptionStringTags.size(); ++i) {
        written = m_document.SetChildItemValue(true, Tag(Element::Profile), kProfileVersionAttribute, kProfileVersion,
                                               kOptionStringTags[i], (*encoded)[int(i)], error)
            && written;
    }
    return Written(written, error);
}
