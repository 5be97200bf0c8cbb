/*
 * Shows the nine download-option flags as check boxes in three titled groups, keeps them in step
 * with a DownloadOptions value, and lays them out by hand on every resize. Each flag is an index
 * into kDownloadOptionTable, which gives both the DownloadOptions field the flag maps to and the
 * option group that role sets are tested against. The constructor builds the controls and checks
 * every box for roles that operate the station. It then disables the boxes the role locks and
 * fills the unlocked ones from the saved profile. SaveProfilePage later copies the boxes the role
 * reads back into m_options and stores it, and HandOverOptions passes that same m_options to the
 * controller.
 */
#include "views/config/SetProfileDlg.h"

#include "common/DownloadOptionTable.h"
#include "common/ProcessGlobals.h"
#include "common/RoleTable.h"
#include "config/UserConfig.h"
#include "config/UserConfiguration.h"
#include "download/DownloadController.h"
#include "widgets/ColorStaticST.h"
#include "widgets/ControlName.h"

#include <QCheckBox>
#include <QGroupBox>

namespace {

constexpr int kFlagCount = CSetProfileDlg::kFlagCount;

// The boxes stand in the options' own order.
static_assert(kFlagCount == int(kDownloadOptionTable.size()));

// Gives a pointer to the DownloadOptions field behind a flag, read from the table row at the
// flag's index, so flag must be 0 to kFlagCount - 1.
constexpr int32_t DownloadOptions::*FlagField(int flag)
{
    return kDownloadOptionTable[size_t(flag)].member;
}

// True when the option group of the flag's table row is in groups, so role sets are tested by
// group rather than flag by flag.
constexpr bool Holds(OptionGroupSet groups, int flag)
{
    return HoldsGroup(groups, kDownloadOptionTable[size_t(flag)].group);
}

const RoleEntry& LoggedInRole()
{
    return RoleEntryFor(CurrentRole());
}

// Positions of the flags shown in each group, as laid out from the top.
constexpr int kFilesFirst = 0, kFilesCount = 2;
// The three ranges 0-1, 2-5 and 6-8 cover each of the nine flags once, in table order.
constexpr int kFeaturesFirst = 2, kFeaturesCount = 4;
constexpr int kAreasFirst = 6, kAreasCount = 3;

constexpr QSize kBoxSize(191, 16);
// Distance from one box's top to the next; with 16-pixel-high boxes this leaves 15 pixels between
// them.
constexpr int kBoxStep = 31;
constexpr int kInset = 25;
constexpr int kTitleGap = 4;

// Captions are indexed by flag, so their order must follow kDownloadOptionTable just as the boxes
// do.
constexpr std::array<BilingualText, kFlagCount> kBoxTexts{{
    {"下载VKB文件", "Download VKB File"},
    {"下载资源文件", "Download RES image"},
    {"机型防呆", "Check device name"},
    {"eMMC固件防呆", "Check eMMC CID"},
    {"熔丝防呆", "Check fuse info"},
    {"器件兼容防呆", "Check instruments info"},
    {"下载LK分区", "Download LK"},
    {"下载System分区", "Download System"},
    {"下载Userdata分区", "Download Userdata"},
}};

constexpr BilingualText kFilesGroupTitle{"下载文件配置", "Configure download files"};
constexpr BilingualText kFeaturesGroupTitle{"下载防呆配置", "Configure control features"};
constexpr BilingualText kAreasGroupTitle{"下载分区配置", "Configure download areas"};
constexpr BilingualText kQualcommNote{"此配置页仅限高通平台使用", "These configuration only support Qualcomm platform."};
constexpr BilingualText kVelmarNote{"使用Velmar 2.0打包時此項失效(是否下載system,userdata)",
                                    "Invalid in Velmar 2.0 (download system or download userdata)"};

} // namespace

CSetProfileDlg::CSetProfileDlg(DownloadController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(ControlName(kControlId));
    // The order matters: boxes must exist before anything sets them, and disabling comes before
    // loading because ApplyByPosition only fills enabled boxes, so locked boxes keep the state
    // SetAllBoxes gave them.
    CreateControls();
    SetAllBoxes();
    DisableBoxesOfRole();
    LoadSavedProfile();
    // With no saved profile, roles that operate the station start again from every box checked.
    if (m_noSavedProfile)
        SetAllBoxes();
}

void CSetProfileDlg::CreateControls()
{
    auto makeGroup = [this](int id, const BilingualText& title) {
        auto* group = new QGroupBox(title.current(), this);
        group->setObjectName(ControlName(id));
        return group;
    };
    m_filesGroup = makeGroup(1050, kFilesGroupTitle);
    m_featuresGroup = makeGroup(1051, kFeaturesGroupTitle);
    m_areasGroup = makeGroup(3, kAreasGroupTitle);
    // Boxes are created after the groups as siblings rather than children, so they stack above the
    // groups they are placed over.
    for (int flag = 0; flag < kFlagCount; ++flag) {
        auto* box = new QCheckBox(kBoxTexts[flag].current(), this);
        box->setObjectName(ControlName(kBoxIds[flag]));
        box->resize(kBoxSize);
        m_boxes[flag] = box;
    }
    // The size depends on the interface language; the font is made once here and shared by both
    // notes.
    m_noteFont.CreateFont(QStringLiteral("Microsoft Sans Serif"), InterfaceIsEnglish() ? 20 : 25, 400);
    m_qualcommNote = CreateNote(1056, kQualcommNote.current());
    m_velmarNote = CreateNote(1057, kVelmarNote.current());
}

CColorStaticST* CSetProfileDlg::CreateNote(int id, const QString& text)
{
    auto* note = new CColorStaticST(this);
    note->setObjectName(ControlName(id));
    note->setText(text);
    note->SetBkColor(QColor(0, 250, 250));
    QFont font = m_noteFont.GetFont();
    font.setStyleHint(QFont::SansSerif);
    note->setFont(font);
    return note;
}

void CSetProfileDlg::SetAllBoxes()
{
    // Roles that don't operate the station leave every box as it is.
    if (!LoggedInRole().operatesStation)
        return;
    for (QCheckBox* box : m_boxes)
        box->setChecked(true);
}

void CSetProfileDlg::DisableBoxesOfRole()
{
    const OptionGroupSet disabled = LoggedInRole().lockedOnPage;
    // Each box is set enabled or disabled here, so calling this again fully resets the enabled
    // state from the role.
    for (int flag = 0; flag < kFlagCount; ++flag)
        m_boxes[flag]->setEnabled(!Holds(disabled, flag));
}

void CSetProfileDlg::LoadSavedProfile()
{
    const ProfileRead outcome = ReadSavedProfile(UserConfigPath(), ProfileReader::ProfilePage,
        [this](const QStringList& optionStrings) { return ApplyByPosition(optionStrings); });
    // Only the NoSavedProfile outcome sets the flag; any other outcome leaves it false.
    m_noSavedProfile = outcome == ProfileRead::NoSavedProfile;
}

// Only the boxes the role lets the operator change take the saved values.
bool CSetProfileDlg::ApplyByPosition(const QStringList& optionStrings)
{
    const std::optional<DownloadOptions> saved = OptionsByPosition(optionStrings);
    // When the strings yield no options, no box changes and false goes back to ReadSavedProfile.
    if (!saved)
        return false;
    for (int flag = 0; flag < kFlagCount; ++flag) {
        // A non-zero saved field checks the box and zero clears it; disabled boxes are skipped.
        if (m_boxes[flag]->isEnabled())
            m_boxes[flag]->setChecked((*saved).*FlagField(flag) != 0);
    }
    return true;
}

void CSetProfileDlg::EnableForRole(bool enabled)
{
    const OptionGroupSet switched = LoggedInRole().switchedOnPage;
    for (int flag = 0; flag < kFlagCount; ++flag) {
        // Flags outside the role's switchedOnPage set keep whatever enabled state they already
        // have.
        if (Holds(switched, flag))
            m_boxes[flag]->setEnabled(enabled);
    }
}

void CSetProfileDlg::SaveProfilePage(UserConfiguration& configuration)
{
    const RoleEntry& role = LoggedInRole();
    for (int flag = 0; flag < kFlagCount; ++flag) {
        // Flags the role doesn't read from the page keep the value already in m_options.
        if (Holds(role.readFromPage, flag))
            m_options.*FlagField(flag) = m_boxes[flag]->isChecked() ? 1 : 0;
    }
    // This runs after the box values are written, so whatever SetOptionGroups sets for role.forced
    // is what gets stored.
    SetOptionGroups(m_options, role.forced);
    configuration.StoreProfile(m_options);
}

void CSetProfileDlg::HandOverOptions()
{
    // Sends m_options as SaveProfilePage last wrote it; boxes changed since then are not included.
    m_controller.SetOptions(m_options);
}

void CSetProfileDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}

void CSetProfileDlg::LayoutControls()
{
    const int w = width();
    const int h = height();
    // Example for a 600 by 435 page: files spans (30,15) to (295,136), which is 266 wide and 122
    // high. Areas starts at y 147 and ends at 17 + int(3.3 * 121) = 416. Features sits 10 pixels
    // right of files, from x 305 to 571 and from y 15 to 416, as tall as files and areas together.
    const QRect files(QPoint(30, 15), QPoint(25 + (w - 60) / 2, 15 + int(0.3 * (h - 30))));
    const int areasTop = files.top() + files.height() + 10;
    const QRect areas(QPoint(files.left(), areasTop),
                      QPoint(files.right(), 17 + int(3.3 * (files.bottom() - 15))));
    const QRect features(QPoint(files.right() + 10, files.top()), QPoint(files.right() + 10 + files.width(), areas.bottom()));
    m_filesGroup->setGeometry(files);
    m_areasGroup->setGeometry(areas);
    m_featuresGroup->setGeometry(features);

    PlaceBoxes(m_filesGroup, 16, kFilesFirst, kFilesCount);
    PlaceBoxes(m_featuresGroup, 20, kFeaturesFirst, kFeaturesCount);
    PlaceBoxes(m_areasGroup, 20, kAreasFirst, kAreasCount);

    const QRect lastArea = m_boxes[kAreasFirst + kAreasCount - 1]->geometry();
    // The Velmar note starts where a fourth areas box would: the last box's bottom + 1 is its top
    // + 16, and adding 31 - 16 gives its top + kBoxStep.
    m_velmarNote->setGeometry(QRect(QPoint(lastArea.left(), lastArea.bottom() + 1 + kBoxStep - kBoxSize.height()),
                                    QPoint(areas.right() - kInset, areas.bottom() - 15)));
    // The Qualcomm note fills the features group from 100 to 25 pixels above its bottom, inset 25
    // on the left and right.
    m_qualcommNote->setGeometry(QRect(QPoint(features.left() + kInset, features.bottom() - 100),
                                      QPoint(features.right() - kInset, features.bottom() - kInset)));
}

void CSetProfileDlg::PlaceBoxes(const QGroupBox* group, int firstOffset, int first, int count)
{
    // The group's geometry is in this widget's coordinates, the same ones the sibling boxes use.
    const QRect area = group->geometry();
    // Never on the group's title: the first box starts below it whatever the font.
    const int top = area.top() + qMax(firstOffset, group->contentsRect().top() + kTitleGap);
    // Example: the features group at top 15 with offset 20, and a title needing no more than 16
    // pixels, puts its four boxes at y 35, 66, 97 and 128.
    for (int i = 0; i < count; ++i) {
        QCheckBox* box = m_boxes[first + i];
        box->setGeometry(QRect(QPoint(area.left() + kInset, top + i * kBoxStep), kBoxSize));
    }
}
