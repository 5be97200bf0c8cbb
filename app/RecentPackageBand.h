#pragma once
#include "widgets/CustomFont.h"

#include <QToolBar>

class CCustomComboBox;

// The band under the toolbar with the "Last Used:" list of the packages and GPS
// images applied in this run, the newest at the top and selected.
class RecentPackageBand : public QToolBar {
    Q_OBJECT

public:
    static constexpr int kRecentListId = 9002;
    // Pictures by kind: 0 a package, 1 a GPS image.
    static constexpr int kPackagePicture = 364;
    static constexpr int kImagePicture = 365;

    RecentPackageBand(const QString& label, QWidget* parent);

    void AddRecentPackage(const QString& text, int kind);
    CCustomComboBox* RecentList() const { return m_recentList; }

private:
    CCustomComboBox* m_recentList = nullptr;
    CCustomFont m_listFont;
};
