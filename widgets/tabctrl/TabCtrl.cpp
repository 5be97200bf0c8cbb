/*
 * Keeps the tabs as an owned, ordered vector and tracks the selected and hovered tabs as raw
 * pointers into it, so any path that erases a tab must first move those pointers off it. Recalc
 * splits the client rectangle inside the border into a tab strip along the top and a windows area
 * below it. It then keeps the selection on an enabled tab, places the selected window and lays out
 * the tab rectangles. Metrics, hit-testing and tooltips come from the installed style's managers
 * and fall back to the Service member, but painting has no fallback and is skipped without a draw
 * manager. Adding, removing and selecting tabs are reported to the accessibility layer, and to the
 * notify listener when one is set.
 */
#include "widgets/tabctrl/TabCtrl.h"
#include "widgets/ControlName.h"

#include "widgets/tabctrl/ITabCtrlStyle.h"
#include "widgets/tabctrl/Service.h"
#include "widgets/tabctrl/TabCtrlAccessible.h"
#include "widgets/tabctrl/TabCtrlDraw.h"
#include "widgets/tabctrl/TabCtrlLayout.h"
#include "widgets/tabctrl/TabCtrlNotify.h"
#include "widgets/tabctrl/TabItem.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QtMath>
#include <QPainter>

#include <new>

TabCtrl::TabCtrl(QWidget* parent)
    : QWidget(parent)
    , m_service(std::make_unique<Service>())
{
    // Without tracking, move events arrive only while a button is held, and the hover tab would go
    // stale.
    setMouseTracking(true);
    // The function-local static in InstallFactory makes every call after the first do nothing.
    TabCtrlAccessible::InstallFactory();
}

TabCtrl::~TabCtrl() = default;

bool TabCtrl::Create(QWidget* parent, bool visible, const QRect& rect, int id)
{
    setParent(parent);
    setObjectName(ControlName(id));
    setGeometry(rect);
    setVisible(visible);
    return true;
}

bool TabCtrl::SetImageLists(const CImageList* normal, const CImageList* disabled)
{
    // A copy of each list is kept; a null pointer clears the stored list.
    m_imageList = normal ? std::optional(*normal) : std::nullopt;
    m_imageListDisabled = disabled ? std::optional(*disabled) : std::nullopt;
    // A null list counts as readable. A list with an empty image size makes the result false but
    // is still stored.
    const auto readable = [](const CImageList* list) { return !list || !list->GetImageSize().isEmpty(); };
    return readable(normal) && readable(disabled);
}

void TabCtrl::SetFontNormal(const QFont& font)
{
    m_fontNormal = font;
}

void TabCtrl::SetFontSelect(const QFont& font)
{
    m_fontSelect = font;
}

void TabCtrl::SetNotifyManager(TabCtrlNotify* listener)
{
    m_notify = listener;
}

void TabCtrl::SetBehavior(Behavior behavior)
{
    m_behavior = behavior;
}

void TabCtrl::InstallStyle(ITabCtrlStyle* style)
{
    m_style = style;
}

TabCtrlDraw* TabCtrl::GetDrawManager() const
{
    // Unlike the other managers there is no Service fallback, so a control without a style paints
    // nothing.
    return m_style ? m_style->GetDrawManager() : nullptr;
}

ITabCtrlRecalc* TabCtrl::GetRecalcManager() const
{
    // A style may leave a manager out by returning null; the Service member then answers.
    ITabCtrlRecalc* recalc = m_style ? m_style->GetRecalcManager() : nullptr;
    return recalc ? recalc : m_service.get();
}

ITabCtrlBehavior* TabCtrl::GetBehaviorManager() const
{
    ITabCtrlBehavior* behavior = m_style ? m_style->GetBehaviorManager() : nullptr;
    return behavior ? behavior : m_service.get();
}

ITabCtrlToolTip* TabCtrl::GetToolTipManager() const
{
    ITabCtrlToolTip* toolTip = m_style ? m_style->GetToolTipManager() : nullptr;
    return toolTip ? toolTip : m_service.get();
}

TabItem* TabCtrl::AddTab(QWidget* window, const QString& text, int image)
{
    return InsertTab(nullptr, window, text, image);
}

TabItem* TabCtrl::InsertTab(TabItem* before, QWidget* window, const QString& text, int image)
{
    // The listener hears of the tab before it exists, with the raw arguments.
    if (m_notify)
        m_notify->OnTabPreCreate(this, window, text, image);
    TabItem* tab = nullptr;
    try {
        std::unique_ptr<TabItem> item(new TabItem(window, text, image));
        // A null tab or one not in this control gives -1, and the new tab is appended.
        const int position = before ? IndexOf(before) : -1;
        tab = m_tabs.insert(position < 0 ? m_tabs.end() : m_tabs.begin() + position, std::move(item))->get();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // While another tab is selected, the new window stays hidden. With no selection yet, the first
    // enabled tab is activated, and that may be an earlier tab or none.
    if (m_sel && window)
        window->hide();
    else if (!m_sel)
        Activate(FirstSelectable());
    TabCtrlAccessible::NotifyTabsChanged(this);
    if (m_notify)
        m_notify->OnTabPostCreate(this, tab);
    return tab;
}

void TabCtrl::RemoveTab(TabItem* tab)
{
    const int index = IndexOf(tab);
    if (index < 0)
        return;
    // The selection moves before the erase so that m_sel never dangles, and SelectableNeighbour
    // needs the tab still in the vector to find its index.
    if (tab == m_sel)
        Activate(SelectableNeighbour(tab));
    if (QWidget* window = tab->GetWindow())
        window->hide();
    if (m_hover == tab)
        m_hover = nullptr;
    // Erasing destroys the TabItem, so the caller's pointer is invalid from here on.
    m_tabs.erase(m_tabs.begin() + index);
    TabCtrlAccessible::NotifyTabsChanged(this);
    Update();
}

void TabCtrl::SelectTab(TabItem* tab)
{
    if (IndexOf(tab) < 0 || tab->IsDisabled() || tab == m_sel)
        return;
    // Only the windows change here. The layout is not recomputed and the listener is not told,
    // unlike PickTab.
    Activate(tab);
}

void TabCtrl::SetTabDisabled(TabItem* tab, bool disabled)
{
    tab->m_disabled = disabled;
    // Recalc inside Update moves the selection to a neighbour when the selected tab has just been
    // disabled.
    Update();
}

void TabCtrl::SetTabToolTipText(TabItem* tab, const QString& text)
{
    // No repaint is needed, since the text is read afresh on each tooltip event.
    tab->m_toolTip = text;
}

void TabCtrl::Update(bool repaint)
{
    Recalc();
    if (repaint)
        update();
}

TabItem* TabCtrl::GetTab(int index) const
{
    return index >= 0 && index < GetCount() ? m_tabs[index].get() : nullptr;
}

int TabCtrl::IndexOf(const TabItem* tab) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (m_tabs[i].get() == tab)
            return i;
    }
    return -1;
}

TabItem* TabCtrl::HitTest(QPoint point) const
{
    // Points outside the strip never hit a tab, whatever the behaviour manager would say.
    return m_tabsArea.contains(point) ? GetBehaviorManager()->GetTabUnderPoint(this, point) : nullptr;
}

QRect TabCtrl::GetTabRect(const TabItem* tab) const
{
    return tab->GetRect();
}

bool TabCtrl::IsTabVisible(const TabItem* tab) const
{
    return tab->GetRect().intersects(m_placementArea);
}

QString TabCtrl::GetToolTipTextFor(const TabItem* tab) const
{
    if (!tab || !IsTabVisible(tab))
        return QString();
    // Explicit tooltip text always wins.
    if (!tab->GetToolTipText().isEmpty())
        return tab->GetToolTipText();
    // Otherwise the text is offered only when the tab is cut. For example, a tab with a natural
    // width of 120 but only 80 pixels inside the placement area gets its text as a tooltip; a
    // fully shown tab gets none.
    const int shownWidth = tab->GetRect().intersected(m_placementArea).width();
    return shownWidth < tab->GetNaturalWidth() ? tab->GetText() : QString();
}

const CImageList* TabCtrl::GetImageListFor(const TabItem* tab) const
{
    const CImageList* list = tab->IsDisabled() ? GetImageListDisabled() : GetImageList();
    // An image index outside the list counts as no image, so NaturalWidth then leaves out the
    // image width and gap.
    return list && tab->GetImage() >= 0 && tab->GetImage() < list->GetImageCount() ? list : nullptr;
}

QMargins TabCtrl::GetTabPadding() const
{
    return GetRecalcManager()->GetTabPadding(this, m_service.get());
}

int TabCtrl::GetTabImageTextGap() const
{
    return GetRecalcManager()->GetTabImageTextGap(this, m_service.get());
}

int TabCtrl::TabMinWidth() const
{
    return GetRecalcManager()->GetTabMinWidth(this, m_service.get());
}

TabItem* TabCtrl::FirstSelectable() const
{
    for (const auto& tab : m_tabs) {
        if (!tab->IsDisabled())
            return tab.get();
    }
    return nullptr;
}

// The nearest selectable tab after the given one, else before it.
TabItem* TabCtrl::SelectableNeighbour(const TabItem* tab) const
{
    // An unknown tab gives -1, so the first loop scans from 0 and the second does nothing, which
    // makes this the same as FirstSelectable. The given tab itself is never returned.
    const int index = IndexOf(tab);
    for (int i = index + 1; i < GetCount(); ++i) {
        if (!m_tabs[i]->IsDisabled())
            return m_tabs[i].get();
    }
    for (int i = index - 1; i >= 0; --i) {
        if (!m_tabs[i]->IsDisabled())
            return m_tabs[i].get();
    }
    return nullptr;
}

// Shows the tab's window in the windows area and hides the previous one.
void TabCtrl::Activate(TabItem* tab)
{
    // The new window is shown before the old one is hidden. A null tab clears the selection and
    // only hides the old window.
    TabItem* previous = m_sel;
    m_sel = tab;
    if (tab && tab->GetWindow()) {
        PlaceWindow(tab->GetWindow());
        tab->GetWindow()->show();
    }
    if (previous && previous != tab && previous->GetWindow())
        previous->GetWindow()->hide();
    // A null tab gives index -1, which NotifySelection ignores.
    if (tab != previous)
        TabCtrlAccessible::NotifySelection(this, IndexOf(tab));
}

void TabCtrl::PlaceWindow(QWidget* window) const
{
    // A padding larger than the area would give a negative height, so the height is clamped to 0;
    // the width is not.
    QRect rect = m_windowsArea - GetRecalcManager()->GetWindowsAreaPadding(this, m_service.get());
    rect.setHeight(qMax(0, rect.height()));
    QWidget* parent = window->parentWidget();
    // The areas are in this control's coordinates, so a window parented elsewhere is moved to the
    // same screen position in its parent's coordinates.
    if (parent && parent != this)
        rect.moveTopLeft(parent->mapFromGlobal(mapToGlobal(rect.topLeft())));
    window->setGeometry(rect);
}

int TabCtrl::GetTabsAreaHeight() const
{
    ITabCtrlRecalc* recalc = GetRecalcManager();
    const int textHeight = qMax(QFontMetrics(GetFontNormal()).height(), QFontMetrics(GetFontSelect()).height());
    const int normalHeight = m_imageList ? m_imageList->GetImageSize().height() : 0;
    const int disabledHeight = m_imageListDisabled ? m_imageListDisabled->GetImageSize().height() : 0;
    const QMargins padding = GetTabPadding();
    const QMargins areaPadding = recalc->GetTabsAreaPadding(this, m_service.get());
    // Taking the tallest of both fonts and both lists keeps the strip height fixed when a tab
    // switches font or image list. For example, fonts 16 and 18, images 16, padding 3 and 3, and
    // area padding 2 and 1 give 2 + (3 + 18 + 3) + 1 = 27.
    const int content = padding.top() + qMax(textHeight, qMax(normalHeight, disabledHeight)) + padding.bottom();
    return areaPadding.top() + content + areaPadding.bottom();
}

int TabCtrl::TextWidth(const QFont& font, const QString& text)
{
    return qCeil(QFontMetricsF(font).horizontalAdvance(text));
}

int TabCtrl::NaturalWidth(const TabItem* tab) const
{
    ITabCtrlRecalc* recalc = GetRecalcManager();
    const QMargins padding = GetTabPadding();
    int width = padding.left() + padding.right() + recalc->GetTabExtraWidth(this, m_service.get());
    if (const CImageList* list = GetImageListFor(tab))
        width += list->GetImageSize().width() + GetTabImageTextGap();
    // The wider of the two fonts is used so that selecting a tab never changes its width.
    return width + qMax(TextWidth(GetFontNormal(), tab->GetText()), TextWidth(GetFontSelect(), tab->GetText()));
}

void TabCtrl::Recalc()
{
    ITabCtrlRecalc* recalc = GetRecalcManager();
    const int border = m_showBorder ? recalc->GetBorderWidth(this, m_service.get()) : 0;
    const QRect client = rect().adjusted(border, border, -border, -border);
    // With no tabs the whole client is the windows area, and the selection and layout steps are
    // skipped.
    if (m_tabs.empty()) {
        m_tabsArea = m_placementArea = QRect();
        m_windowsArea = client;
        return;
    }
    // A control shorter than the strip gives the strip all its height: a client 20 tall with a
    // strip of 27 gets a strip of 20 and a windows area of height 0.
    const int stripHeight = qMin(GetTabsAreaHeight(), client.height());
    m_tabsArea = QRect(client.left(), client.top(), client.width(), stripHeight);
    m_windowsArea = QRect(client.left(), client.top() + stripHeight, client.width(), client.height() - stripHeight);
    // The selection is fixed before placing, so the window placed belongs to an enabled tab.
    KeepSelectionSelectable();
    if (m_sel && m_sel->GetWindow()) {
        // The window is placed again on each recalc because a resize changes the windows area.
        PlaceWindow(m_sel->GetWindow());
        m_sel->GetWindow()->show();
    }
    // LayoutTabs reads the placement area, so it must be set first.
    m_placementArea = m_tabsArea - recalc->GetTabsAreaPadding(this, m_service.get());
    LayoutTabs();
}

void TabCtrl::KeepSelectionSelectable()
{
    if (m_sel && m_sel->IsDisabled())
        Activate(SelectableNeighbour(m_sel));
    else if (!m_sel)
        Activate(FirstSelectable());
}

void TabCtrl::LayoutTabs()
{
    QList<int> widths;
    for (const auto& tab : m_tabs) {
        // Each tab keeps its natural width in m_width.
        tab->m_width = NaturalWidth(tab.get());
        widths.append(tab->m_width);
    }
    const QMargins margin = GetRecalcManager()->GetTabHorzMargin(this, m_service.get());
    const QList<QRect> rects = m_behavior == BehaviorScroll
        ? TabCtrlLayout::Scroll(m_placementArea, widths, margin)
        : TabCtrlLayout::Squeeze(m_placementArea, widths, margin, TabMinWidth());
    // Each layout function must return one rectangle per width, in order, since rects[i] is read
    // for every tab.
    for (int i = 0; i < GetCount(); ++i)
        m_tabs[i]->m_rect = rects[i];
}

void TabCtrl::resizeEvent(QResizeEvent*)
{
    Recalc();
}

void TabCtrl::paintEvent(QPaintEvent*)
{
    TabCtrlDraw* draw = GetDrawManager();
    if (!draw)
        return;
    QPainter painter(this);
    if (!m_tabsArea.isEmpty())
        draw->DrawTabsArea(this, &painter, m_tabsArea);
    painter.save();
    // The clip cuts tabs that the layout pushed past the placement area.
    painter.setClipRect(m_placementArea);
    for (const auto& tab : m_tabs) {
        if (tab.get() != m_sel && IsTabVisible(tab.get()))
            draw->DrawTab(this, &painter, tab.get());
    }
    // The selected tab is drawn last so that it lies over its neighbours.
    if (m_sel && IsTabVisible(m_sel))
        draw->DrawTab(this, &painter, m_sel);
    painter.restore();
    // Drawn after the restore, so the windows area is not clipped to the tab strip.
    draw->DrawWindowsArea(this, &painter, m_windowsArea);
}

void TabCtrl::SetHover(TabItem* tab)
{
    if (tab == m_hover)
        return;
    m_hover = tab;
    // The tooltip is hidden only when the hover tab changes, and the repaint lets the style draw
    // the hover.
    GetToolTipManager()->HideToolTip(this);
    update();
}

void TabCtrl::mouseMoveEvent(QMouseEvent* event)
{
    SetHover(HitTest(event->position().toPoint()));
}

void TabCtrl::leaveEvent(QEvent*)
{
    SetHover(nullptr);
}

// Selection happens on the press, not on the release.
void TabCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    TabItem* tab = HitTest(point);
    if (event->button() == Qt::RightButton) {
        // Right presses reach the listener even over empty strip space, with a null tab.
        if (m_notify)
            m_notify->OnRButtonDown(this, tab, point);
        return;
    }
    // Other buttons, empty space and disabled tabs are ignored.
    if (event->button() != Qt::LeftButton || !tab || tab->IsDisabled())
        return;
    if (m_notify)
        m_notify->OnLButtonDown(this, tab, point);
    PickTab(tab);
}

void TabCtrl::PickTab(TabItem* tab)
{
    if (IndexOf(tab) < 0 || tab->IsDisabled())
        return;
    if (tab != m_sel) {
        SelectTab(tab);
        // The listener is told only after the layout reflects the new selection.
        Recalc();
        if (m_notify)
            m_notify->OnTabSelected(this, tab);
    }
    // The repaint happens even when the tab was already selected.
    update();
}

void TabCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && m_notify)
        m_notify->OnRButtonUp(this, HitTest(event->position().toPoint()), event->position().toPoint());
}

// A quick second right press is still a right press.
void TabCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A left double-click does not select again, because the press before it already did; it only
    // tells the listener.
    if (event->button() != Qt::LeftButton)
        return mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    TabItem* tab = HitTest(point);
    if (tab && !tab->IsDisabled() && m_notify)
        m_notify->OnLButtonDblClk(this, tab, point);
}

bool TabCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // Tooltip events never reach QWidget::event, so the widget's own toolTip property is never
        // shown.
        return ShowToolTip(help->pos(), help->globalPos());
    }
    return QWidget::event(event);
}

bool TabCtrl::ShowToolTip(QPoint pos, QPoint globalPos)
{
    const QString text = GetToolTipTextFor(HitTest(pos));
    if (text.isEmpty()) {
        GetToolTipManager()->HideToolTip(this);
        return false;
    }
    GetToolTipManager()->ShowToolTip(this, globalPos, text, m_tabsArea);
    return true;
}
