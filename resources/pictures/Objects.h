#pragma once
#include <QColor>
#include <QRectF>

class PictureCanvas;

// The things the pictures show, each drawn into a square box of the canvas in the
// house style. A box may be any size; the shapes keep their proportions.
namespace Objects {

void Phone(PictureCanvas& canvas, const QRectF& box);
void EmptyPhoneSlot(PictureCanvas& canvas, const QRectF& box);
void Gear(PictureCanvas& canvas, const QRectF& box);
void Folder(PictureCanvas& canvas, const QRectF& box);
void Floppy(PictureCanvas& canvas, const QRectF& box);
void Eraser(PictureCanvas& canvas, const QRectF& box);
void Padlock(PictureCanvas& canvas, const QRectF& box);
void Person(PictureCanvas& canvas, const QRectF& box);
void Chip(PictureCanvas& canvas, const QRectF& box);
void Wrench(PictureCanvas& canvas, const QRectF& box);
void CodeBrackets(PictureCanvas& canvas, const QRectF& box);
void Package(PictureCanvas& canvas, const QRectF& box);
void Pin(PictureCanvas& canvas, const QRectF& box);
void Tag(PictureCanvas& canvas, const QRectF& box);
void Sliders(PictureCanvas& canvas, const QRectF& box);
void MessageLog(PictureCanvas& canvas, const QRectF& box);
void Checklist(PictureCanvas& canvas, const QRectF& box);
void Document(PictureCanvas& canvas, const QRectF& box);
void StopSign(PictureCanvas& canvas, const QRectF& box);
void BoldTick(PictureCanvas& canvas, const QRectF& box);
void BoldCross(PictureCanvas& canvas, const QRectF& box);
void ChineseLetter(PictureCanvas& canvas, const QRectF& box);
void EnglishLetters(PictureCanvas& canvas, const QRectF& box);

} // namespace Objects
