#include "views/BusyDlg.h"
#include "widgets/ControlName.h"

#include "widgets/PictureEx.h"

#include <QImage>
#include <QRegion>

#include <utility>

namespace {

const QColor kColourKey(255, 255, 255);

// The template's picture control: 50 x 54 dialog units at 7,7 in the dialog
// font (about 6 x 13 pixels per character, 4 x 8 units).
const QRect kTemplatePicture(11, 11, 75, 88);

// The pixels that are not the colour key, as a window region built row by row
// from runs of such pixels.
QRegion OpaqueRegion(const QImage& picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb key = kColourKey.rgb();
    QRegion region;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int x = 0;
        while (x < pixels.width()) {
            while (x < pixels.width() && line[x] == key)
                ++x;
            const int start = x;
            while (x < pixels.width() && line[x] != key)
                ++x;
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

} // namespace

CBusyDlg::CBusyDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_parent(parent)
    , m_picture(new CPictureEx(this))
{
    setObjectName(ControlName(kTemplateId));
    m_picture->setObjectName(ControlName(kPictureId));
    m_picture->setGeometry(kTemplatePicture);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setModal(false);
    connect(m_picture, &CPictureEx::frameShown, this, &CBusyDlg::ApplyColourKey);
}

CBusyDlg::~CBusyDlg()
{
    // The animation thread posts to the picture; stop it before the box goes.
    m_picture->Stop();
}

void CBusyDlg::Cover()
{
    if (!std::exchange(m_pictureLoaded, true))
        LoadPicture();
    if (m_picture->Draw())
        ApplyColourKey();
    // Without a picture the box paints nothing and, its background being
    // translucent, shows nothing.
    resize(m_picture->size());
    CentreOnParent();
    show();
}

void CBusyDlg::LoadPicture()
{
    if (m_picture->Load(QString::number(kAnimationId), QStringLiteral("gif")))
        m_picture->SetBkColor(kColourKey);
}

void CBusyDlg::Uncover()
{
    m_picture->Stop();
    hide();
}

void CBusyDlg::CentreOnParent()
{
    if (!m_parent)
        return;
    const QRect frame = m_parent->frameGeometry();
    const QPoint centre = m_parent->isWindow() ? frame.center() : m_parent->mapToGlobal(m_parent->rect().center());
    move(centre - QPoint(width() / 2, height() / 2));
}

void CBusyDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The box is exactly its picture.
    resize(m_picture->size());
    m_picture->setGeometry(rect());
}

void CBusyDlg::ApplyColourKey()
{
    const QImage picture = m_picture->GetOffscreenImage();
    if (!picture.isNull())
        setMask(OpaqueRegion(picture));
}
