#pragma once
#include <QString>

// The common settings page: a list of five labelled rows.
class ICommonSettingsPage {
public:
    virtual ~ICommonSettingsPage() = default;

    enum Row { RowUser = 0, RowDevice = 1, RowPackage = 2, RowImage = 3, RowCatalogueVersion = 4 };

    // Sets the value column of a row; a row outside 0 to 4 is refused.
    virtual bool SetRowValue(int row, const QString& text) = 0;
};
