/*
 * Keeps equally sized pixmaps in a list addressed by index, normalising each picture on entry.
 */
#include "widgets/ImageList.h"

#include "widgets/ResourceImage.h"

#include <QImage>
#include <QPainter>

CImageList::CImageList(int width, int height)
    : m_size(width, height)
{
}

int CImageList::Add(const QPixmap& picture)
{
    if (picture.isNull())
        return -1;
    // The picture is drawn at the origin of a transparent image of the list's size, so a larger
    // picture is cut at the right and bottom, and a smaller one is padded.
    QImage image(m_size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, picture);
    painter.end();
    m_images.append(QPixmap::fromImage(image));
    return int(m_images.size()) - 1;
}

int CImageList::AddBitmap(int bitmapId)
{
    return Add(ResourceImage::Bitmap(bitmapId));
}

bool CImageList::AddBitmapKeepingPlace(int bitmapId)
{
    if (AddBitmap(bitmapId) >= 0)
        return true;
    // The placeholder takes the failed bitmap's index, so later indices match their bitmap order.
    QPixmap empty(m_size);
    empty.fill(Qt::transparent);
    Add(empty);
    return false;
}

QPixmap CImageList::GetImage(int index) const
{
    // An out-of-range index gives a null pixmap, and Draw then paints nothing.
    return index >= 0 && index < m_images.size() ? m_images[index] : QPixmap();
}

void CImageList::Draw(QPainter& painter, int index, QPoint topLeft) const
{
    if (index >= 0 && index < m_images.size())
        painter.drawPixmap(topLeft, m_images[index]);
}
