#pragma once
#include <QAccessibleWidget>

class TabCtrl;

// What an accessibility client sees of a tab strip: a page-tab list whose
// children are one page tab per tab, each with the tab's text as its name, its
// selected state and a press action that selects it, followed by the windows the
// strip hosts. The strip paints its tabs itself, so without this no client would
// find them.
class TabCtrlAccessible : public QAccessibleWidget {
public:
    explicit TabCtrlAccessible(TabCtrl* strip);
    ~TabCtrlAccessible() override;

    // Lets Qt build this interface for every TabCtrl; safe to call repeatedly.
    static void InstallFactory();
    // Tells clients that the selection moved to the tab at the index (-1: none).
    static void NotifySelection(TabCtrl* strip, int index);
    // Tells clients that tabs were added or removed.
    static void NotifyTabsChanged(TabCtrl* strip);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    TabCtrl* strip() const;

    mutable QList<QAccessible::Id> m_tabs; // page tab interfaces by position, made on demand
};
