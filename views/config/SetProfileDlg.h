#pragma once
#include "common/DownloadOptions.h"
#include "widgets/CustomFont.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

class CColorStaticST;
class DownloadController;
class QCheckBox;
class QGroupBox;
class UserConfiguration;

// The configuration dialog's second page: the nine flags of the download profile
// as check boxes, which of them the operator's role may change, and the notes on
// where they apply.
class CSetProfileDlg : public QWidget {
    Q_OBJECT

public:
    static constexpr int kControlId = 3095;
    static constexpr int kFlagCount = 9;
    // The boxes' control ids in the order of the nine flags.
    static constexpr std::array<int, kFlagCount> kBoxIds{1039, 1045, 1040, 1041, 1042, 1043, 1047, 1046, 1052};

    explicit CSetProfileDlg(DownloadController& controller, QWidget* parent = nullptr);

    // Reads the flags from the boxes as the role allows and stores them, encoded,
    // in the configuration.
    void SaveProfilePage(UserConfiguration& configuration);
    void HandOverOptions();
    // Enables or disables the boxes the role lets the operator change.
    void EnableForRole(bool enabled);

    const DownloadOptions& Options() const { return m_options; }
    bool HasNoSavedProfile() const { return m_noSavedProfile; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    CColorStaticST* CreateNote(int id, const QString& text);
    void SetAllBoxes();
    void DisableBoxesOfRole();
    void LoadSavedProfile();
    bool ApplyByPosition(const QStringList& optionStrings);
    void LayoutControls();
    void PlaceBoxes(const QGroupBox* group, int firstOffset, int first, int count);

    std::array<QCheckBox*, kFlagCount> m_boxes{};
    QGroupBox* m_filesGroup = nullptr;
    QGroupBox* m_featuresGroup = nullptr;
    QGroupBox* m_areasGroup = nullptr;
    CColorStaticST* m_qualcommNote = nullptr;
    CColorStaticST* m_velmarNote = nullptr;
    CCustomFont m_noteFont;

    DownloadOptions m_options;
    bool m_noSavedProfile = false;
    DownloadController& m_controller;
};
