/*
 * Builds a toolbar whose buttons come from bitmap ids and report their command ids through
 * CommandTriggered. Create must run first: on a main window the bar joins the top toolbar area and
 * Qt lays it out; on any other owner the bar disables its layout, watches the owner's resizes and
 * places each widget itself in FitToOwner, which adding buttons or separators, size settings, and
 * font or style changes also call. ImageFor keeps bitmap ids and image-list positions in step so a
 * bitmap used twice is loaded once, and m_buttonImages records each command's image index.
 * Check-group buttons share an action group until a plain button ends it.
 */
#include "widgets/CustomToolBar.h"
#include "widgets/ControlName.h"

#include <QActionGroup>
#include <QDebug>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QToolButton>

CCustomToolBar::CCustomToolBar(QWidget* parent)
    : QToolBar(parent)
    , m_images(16, 16)
{
}

bool CCustomToolBar::Create(QWidget* owner, int imageWidth, int imageHeight, bool list)
{
    // With no owner or a non-positive image size nothing is set up and the bar stays hidden.
    if (!owner || imageWidth <= 0 || imageHeight <= 0)
        return false;
    setObjectName(ControlName(kToolBarId));
    m_images = CImageList(imageWidth, imageHeight);
    setIconSize(QSize(imageWidth, imageHeight));
    setToolButtonStyle(list ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
    setMovable(false);
    setFloatable(false);
    if (auto* frame = qobject_cast<QMainWindow*>(owner)) {
        frame->addToolBar(Qt::TopToolBarArea, this);
    } else {
        // The toolbar's own layout serves only a main window's toolbar area: on
        // another owner it kept the bar at its minimum and hid the buttons behind
        // an overflow arrow.
        setParent(owner);
        m_plainOwner = owner;
        // Only a bar with texts beside the images wraps by width; one with texts below wraps only
        // by row length.
        m_wraps = list;
        // With the layout disabled, QToolBar no longer moves the widgets FitToOwner places.
        layout()->setEnabled(false);
        // The owner's resizes reach eventFilter, which lays the bar out again.
        owner->installEventFilter(this);
        FitToOwner();
    }
    show();
    return true;
}

void CCustomToolBar::AddButton(int commandId, int bitmapId, const QString& text, int style)
{
    const int image = ImageFor(bitmapId);
    QAction* action = addAction(QIcon(m_images.GetImage(image)), text);
    // The command id lives in the action's data, which GetButton searches.
    action->setData(commandId);
    m_buttonImages.insert(commandId, image);
    connect(action, &QAction::triggered, this, [this, commandId] { emit CommandTriggered(commandId); });
    if (style == CheckGroupButton) {
        // A new group starts with the first check button at the start or after a plain button.
        if (!m_group)
            m_group = new QActionGroup(this);
        action->setCheckable(true);
        // An action group is exclusive by default, so checking one button unchecks the others in
        // its group.
        m_group->addAction(action);
    } else {
        // A plain button ends the group; separators between group buttons do not.
        m_group = nullptr;
    }
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action))) {
        // Named after its command, as every control is named after its id.
        button->setObjectName(ControlName(commandId));
        // Reachable by Tab and pressed with the space bar, as every command must be.
        button->setFocusPolicy(Qt::TabFocus);
        ApplyButtonSize(button);
    }
    // On a main window this returns at once and Qt's layout places the button.
    FitToOwner();
}

void CCustomToolBar::AddSeparator()
{
    addSeparator();
    FitToOwner();
}

void CCustomToolBar::SetButtonImage(int commandId, int bitmapId)
{
    QAction* action = GetButton(commandId);
    if (!action)
        return;
    const int image = ImageFor(bitmapId);
    m_buttonImages.insert(commandId, image);
    // The old image stays in the list; only this button's index changes.
    action->setIcon(QIcon(m_images.GetImage(image)));
}

void CCustomToolBar::SetButtonWidth(int px)
{
    m_buttonWidth = px;
    for (QAction* action : actions()) {
        if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
            ApplyButtonSize(button);
    }
    adjustSize();
    FitToOwner();
}

void CCustomToolBar::SetButtonHeight(int px)
{
    m_buttonHeight = px;
    for (QAction* action : actions()) {
        if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
            ApplyButtonSize(button);
    }
    adjustSize();
    FitToOwner();
}

void CCustomToolBar::SetRowLength(int buttons)
{
    // A negative count is taken as 0, meaning no limit.
    m_rowLength = qMax(0, buttons);
    FitToOwner();
}

void CCustomToolBar::CheckButton(int commandId)
{
    if (QAction* action = GetButton(commandId))
        action->setChecked(true);
}

QAction* CCustomToolBar::GetButton(int commandId) const
{
    for (QAction* action : actions()) {
        // Separators carry no data, which reads as 0, so without this check a command id of 0
        // would match a separator.
        if (!action->isSeparator() && action->data().toInt() == commandId)
            return action;
    }
    return nullptr;
}

QToolButton* CCustomToolBar::GetButtonWidget(int commandId) const
{
    QAction* action = GetButton(commandId);
    return action ? qobject_cast<QToolButton*>(widgetForAction(action)) : nullptr;
}

int CCustomToolBar::ImageFor(int bitmapId)
{
    const int known = m_bitmapIds.indexOf(bitmapId);
    if (known >= 0)
        return known;
    // Positions in the id list are image indexes, so a bitmap that cannot be
    // loaded still takes its place, as an empty image.
    if (!m_images.AddBitmapKeepingPlace(bitmapId))
        qWarning() << "toolbar bitmap" << bitmapId << "cannot be loaded";
    m_bitmapIds.append(bitmapId);
    return int(m_bitmapIds.size()) - 1;
}

void CCustomToolBar::ApplyButtonSize(QToolButton* button) const
{
    if (m_buttonHeight > 0) {
        button->setFixedHeight(m_buttonHeight);
        // With a fixed height the button is still at least as wide as one image.
        button->setMinimumWidth(m_images.GetImageSize().width());
    }
    // The width applies only after SetButtonWidth, then pins both minimum and maximum to it.
    if (m_buttonWidth) {
        button->setMinimumWidth(*m_buttonWidth);
        button->setMaximumWidth(*m_buttonWidth);
    }
}

QSize CCustomToolBar::sizeHint() const
{
    // On a plain owner the hint is the geometry FitToOwner set, so the owner's layout keeps the
    // computed height.
    return m_plainOwner ? size() : QToolBar::sizeHint();
}

bool CCustomToolBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_plainOwner && event->type() == QEvent::Resize)
        FitToOwner();
    // The event is not consumed, so the owner still handles its own resize.
    return QToolBar::eventFilter(watched, event);
}

void CCustomToolBar::changeEvent(QEvent* event)
{
    QToolBar::changeEvent(event);
    // A font or style change alters the buttons' size hints, so the rows are computed again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FitToOwner();
}

void CCustomToolBar::FitToOwner()
{
    if (!m_plainOwner)
        return;
    // The disabled layout's margins and spacing still serve as the measures.
    const QMargins margins = layout()->contentsMargins();
    const int spacing = qMax(0, layout()->spacing());
    const int right = m_plainOwner->width() - margins.right();

    struct Placed {
        QWidget* widget;
        QRect rect;
        int row;
        bool separator;
    };
    QList<Placed> placed;
    QList<int> rowTops{margins.top()};
    QList<int> rowHeights{0};
    int x = margins.left();
    int buttonsInRow = 0;
    for (QAction* action : actions()) {
        QWidget* widget = widgetForAction(action);
        if (!widget)
            continue;
        // The hint is clamped into the minimum and maximum, so sizes from ApplyButtonSize take
        // effect.
        const QSize size = widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
        // Only buttons fill a row: with a row length of 3, a separator after the third button
        // stays in that row and the fourth button starts the next.
        const bool rowFull = m_rowLength > 0 && !action->isSeparator() && buttonsInRow == m_rowLength;
        // Width wrapping example: owner 200 px wide, no margins, 80 px buttons with 4 px spacing
        // place at x 0 and 84; the third would end at 248, past 200, so it starts row two. The x
        // check keeps a too-wide first item on its own row.
        const bool wrapsHere = x > margins.left() && (rowFull || (m_wraps && x + size.width() > right));
        if (wrapsHere) {
            buttonsInRow = 0;
            rowTops.append(rowTops.last() + rowHeights.last() + spacing);
            rowHeights.append(0);
            x = margins.left();
        }
        // A separator where the bar wraps is the break itself.
        if (!action->isVisible() || (wrapsHere && action->isSeparator())) {
            widget->hide();
            continue;
        }
        // The row index is the position of the current row's top in rowTops.
        placed.append({widget, QRect(QPoint(x, rowTops.last()), size), int(rowTops.size()) - 1, action->isSeparator()});
        if (!action->isSeparator()) {
            // Separators do not set their row's height.
            rowHeights.last() = qMax(rowHeights.last(), size.height());
            ++buttonsInRow;
        }
        x += size.width() + spacing;
    }
    for (Placed& item : placed) {
        // Separators run the height of their row's buttons.
        if (item.separator)
            item.rect.setHeight(qMax(1, rowHeights.at(item.row)));
        item.widget->setGeometry(item.rect);
        item.widget->show();
    }
    // Height is the last row's top plus its tallest button plus the bottom margin.
    const int height = rowTops.last() + rowHeights.last() + margins.bottom();
    // The bar spans the owner's full width from its top-left corner.
    setGeometry(0, 0, m_plainOwner->width(), height);
}
