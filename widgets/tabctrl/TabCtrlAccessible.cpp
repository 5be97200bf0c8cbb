/*
 * Shows the self-painted tabs to accessibility clients. A factory registered once builds a
 * TabCtrlAccessible for each TabCtrl; its children are page-tab interfaces addressed by position,
 * followed by the strip's child widgets. Page-tab interfaces are registered only when a client
 * asks for that child and are deleted with the strip's interface. Each one looks its tab up by
 * index on every query, so after tabs are added or removed, the same interface describes whatever
 * tab now sits at its index. The strip calls the static notifiers when the selection or the tab
 * list changes.
 */
#include "widgets/tabctrl/TabCtrlAccessible.h"

#include "widgets/tabctrl/TabCtrl.h"
#include "widgets/tabctrl/TabItem.h"

namespace {

// One tab of a strip, addressed by its position, as the strip lays it out now.
class PageTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PageTabAccessible(TabCtrl* strip, int index)
        : m_strip(strip)
        , m_index(index)
    {
    }

    // Becomes false when the strip is destroyed, since QPointer then reads null, or when the index
    // no longer names a tab, for example after later tabs are removed.
    bool isValid() const override { return m_strip && tab(); }
    // A page tab has no QObject of its own.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_strip ? m_strip->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_strip.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text kind) const override
    {
        const TabItem* item = tab();
        if (!item)
            return QString();
        if (kind == QAccessible::Name)
            return item->GetText();
        if (kind == QAccessible::Description)
            return item->GetToolTipText();
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const TabItem* item = tab();
        if (!item)
            return state;
        state.selectable = true;
        state.selected = m_strip->GetSel() == item;
        state.disabled = item->IsDisabled();
        // Scrolled or squeezed out of the placement area counts as invisible as well as a hidden
        // strip.
        state.invisible = !m_strip->isVisible() || !m_strip->IsTabVisible(item);
        state.offscreen = state.invisible;
        return state;
    }

    QRect rect() const override
    {
        const TabItem* item = tab();
        if (!item)
            return QRect();
        // Only the part inside the placement area is reported, mapped to screen coordinates.
        const QRect shown = item->GetRect().intersected(m_strip->GetTabsPlacementArea());
        return QRect(m_strip->mapToGlobal(shown.topLeft()), shown.size());
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override
    {
        // Going through PickTab makes a client's press act like a left click, listener call
        // included, and PickTab ignores disabled tabs.
        if (name == pressAction() && isValid())
            m_strip->PickTab(tab());
    }

private:
    TabItem* tab() const { return m_strip ? m_strip->GetTab(m_index) : nullptr; }

    QPointer<TabCtrl> m_strip;
    int m_index;
};

QAccessibleInterface* tabStripFactory(const QString&, QObject* object)
{
    // qobject_cast also matches subclasses of TabCtrl.
    if (auto* strip = qobject_cast<TabCtrl*>(object))
        return new TabCtrlAccessible(strip);
    return nullptr;
}

} // namespace

TabCtrlAccessible::TabCtrlAccessible(TabCtrl* strip)
    : QAccessibleWidget(strip, QAccessible::PageTabList)
{
}

TabCtrlAccessible::~TabCtrlAccessible()
{
    // The page-tab interfaces were registered with QAccessible, so they are deleted through it.
    for (QAccessible::Id id : std::as_const(m_tabs))
        QAccessible::deleteAccessibleInterface(id);
}

void TabCtrlAccessible::InstallFactory()
{
    // C++ runs a static local's initializer once, and the comma operator makes the installation
    // that initializer.
    static const bool installed = (QAccessible::installFactory(tabStripFactory), true);
    Q_UNUSED(installed);
}

TabCtrl* TabCtrlAccessible::strip() const
{
    // The constructor only takes a TabCtrl, so this cast holds.
    return static_cast<TabCtrl*>(widget());
}

// The page tabs come first, then the windows the strip hosts.
int TabCtrlAccessible::childCount() const
{
    return strip()->GetCount() + QAccessibleWidget::childCount();
}

QAccessibleInterface* TabCtrlAccessible::child(int index) const
{
    const int tabs = strip()->GetCount();
    if (index < 0)
        return nullptr;
    if (index >= tabs)
        return QAccessibleWidget::child(index - tabs);
    // Interfaces are made for every position up to the one asked for: asking for child 2 when none
    // exist registers 0, 1 and 2. They are kept even when tabs are removed.
    while (m_tabs.size() <= index)
        m_tabs.append(QAccessible::registerAccessibleInterface(new PageTabAccessible(strip(), int(m_tabs.size()))));
    return QAccessible::accessibleInterface(m_tabs[index]);
}

int TabCtrlAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const int tabs = strip()->GetCount();
    // Bounding by the current tab count keeps interfaces for positions that no longer exist from
    // being reported as tabs.
    for (int i = 0; i < std::min(int(m_tabs.size()), tabs); ++i) {
        if (QAccessible::accessibleInterface(m_tabs[i]) == child)
            return i;
    }
    const int window = QAccessibleWidget::indexOfChild(child);
    // Hosted windows follow the tabs: with 3 tabs, the strip's first window is child 3.
    return window < 0 ? -1 : tabs + window;
}

QAccessibleInterface* TabCtrlAccessible::childAt(int x, int y) const
{
    // Client coordinates are on the screen, so they are mapped into the strip before hit-testing.
    if (TabItem* tab = strip()->HitTest(strip()->mapFromGlobal(QPoint(x, y))))
        return child(strip()->IndexOf(tab));
    return QAccessibleWidget::childAt(x, y);
}

void TabCtrlAccessible::NotifySelection(TabCtrl* strip, int index)
{
    // Nothing is sent while no client listens, or for an index of -1.
    if (!QAccessible::isActive() || index < 0)
        return;
    QAccessibleEvent event(strip, QAccessible::Selection);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

void TabCtrlAccessible::NotifyTabsChanged(TabCtrl* strip)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(strip, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}
