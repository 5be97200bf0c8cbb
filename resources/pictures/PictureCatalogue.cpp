/*
 * Maps each resource name to a canvas size and a drawing function in one fixed table. Draw
 * searches the table for the name, makes a fresh canvas of that size and runs the function, which
 * builds the picture from Objects and Glyphs through small helpers. whole gives an object the full
 * canvas, state puts a status badge on a slightly inset box, cell and cornerBadge lay a badge over
 * the phone's lower right after clearing a ring around it, and folderOf sets a small object over a
 * folder's corner. cell, folderOf and the first entry use fixed pixel boxes, so they hold only for
 * the sizes their entries give.
 */
#include "resources/pictures/PictureCatalogue.h"

#include "resources/pictures/Glyphs.h"
#include "resources/pictures/Objects.h"
#include "resources/pictures/Palette.h"
#include "resources/pictures/PictureCanvas.h"

#include <iterator>

namespace {

using Drawing = void (*)(PictureCanvas&);

// name is the resource name without extension, size the side of the square canvas in pixels, and
// draw paints onto a canvas of that size.
struct Entry {
    const char* name;
    int size;
    Drawing draw;
};

QRectF inset(const PictureCanvas& canvas, qreal margin)
{
    // The margin is taken off every side: a 32 pixel canvas with margin 2 gives the box (2, 2, 28,
    // 28).
    return canvas.Box().adjusted(margin, margin, -margin, -margin);
}

// A round badge at the lower right over an object, with a clear ring between them.
void cornerBadge(PictureCanvas& canvas, const QRectF& box, const QColor& colour, const QPainterPath& symbol)
{
    // The ring is the badge box grown by one and a half lines on each side; on a 48 pixel canvas
    // the line is 2, so 3 pixels around the badge are cleared before Badge draws inside its box,
    // leaving a transparent gap between badge and object.
    const qreal gap = canvas.Line() * 1.5;
    QPainterPath ring;
    ring.addEllipse(box.adjusted(-gap, -gap, gap, gap));
    canvas.Erase(ring);
    canvas.Badge(box, colour, symbol);
}

// A cell: the phone with its state in the corner.
void cell(PictureCanvas& canvas, const QColor& colour, const QPainterPath& symbol)
{
    // The boxes assume the 48 pixel canvas of the cell entries: the phone takes the top-left 42
    // square and the badge box runs from 21 to 47, just inside the edge.
    Objects::Phone(canvas, QRectF(0, 0, 42, 42));
    cornerBadge(canvas, QRectF(21, 21, 26, 26), colour, symbol);
}

// A folder that holds what the small object beside it shows.
void folderOf(PictureCanvas& canvas, void (*object)(PictureCanvas&, const QRectF&))
{
    // Sized for a 16 pixel canvas: the folder fills the top-left 14 square and the object's 9
    // square runs from 7 to 16 at the lower right; the rounded rectangle one pixel larger is
    // cleared first so the object stands apart from the folder.
    Objects::Folder(canvas, QRectF(0, 0, 14, 14));
    const QRectF corner(7, 7, 9, 9);
    QPainterPath gap;
    gap.addRoundedRect(corner.adjusted(-1, -1, 1, 1), 2, 2);
    canvas.Erase(gap);
    object(canvas, corner);
}

void state(PictureCanvas& canvas, const QColor& colour, const QPainterPath& symbol)
{
    // The margin is a sixteenth of the size, e.g. 2 pixels on a 32 canvas and 1.125 on an 18
    // canvas.
    canvas.Badge(inset(canvas, canvas.Size() / 16.0), colour, symbol);
}

void whole(PictureCanvas& canvas, void (*object)(PictureCanvas&, const QRectF&))
{
    object(canvas, canvas.Box());
}

// Draw takes the first entry whose name matches, so a name listed twice would leave the later
// entry unused; sizes vary per entry and the drawing functions rely on them.
const Entry kEntries[] = {
    // The application, the login and its roles.
    {"icon/128", 32, [](PictureCanvas& c) {
         // The 32 pixel application picture: a 30 square phone with a 17 square badge whose box
         // ends at 32, the canvas edge.
         Objects::Phone(c, QRectF(0, 0, 30, 30));
         cornerBadge(c, QRectF(15, 15, 17, 17), Palette::kWarning, Glyphs::Bolt());
     }},
    {"icon/312", 32, [](PictureCanvas& c) { whole(c, Objects::Padlock); }},
    {"icon/314", 16, [](PictureCanvas& c) { whole(c, Objects::ChineseLetter); }},
    {"icon/315", 16, [](PictureCanvas& c) { whole(c, Objects::EnglishLetters); }},
    {"icon/320", 32, [](PictureCanvas& c) { state(c, Palette::kFailed, Glyphs::Exclamation()); }},
    {"bitmap/380", 16, [](PictureCanvas& c) { whole(c, Objects::Chip); }},
    {"bitmap/317", 16, [](PictureCanvas& c) { whole(c, Objects::Wrench); }},
    {"bitmap/319", 16, [](PictureCanvas& c) { whole(c, Objects::CodeBrackets); }},
    {"bitmap/318", 16, [](PictureCanvas& c) { whole(c, Objects::Person); }},

    // The main frame's toolbar and its "Last Used:" list.
    {"bitmap/326", 32, [](PictureCanvas& c) { whole(c, Objects::Gear); }},
    {"bitmap/325", 32, [](PictureCanvas& c) { state(c, Palette::kPassed, Glyphs::Play()); }},
    {"bitmap/327", 32, [](PictureCanvas& c) { state(c, Palette::kWorking, Glyphs::ArrowDownToBar()); }},
    {"bitmap/328", 32, [](PictureCanvas& c) { whole(c, Objects::StopSign); }},
    {"bitmap/329", 32, [](PictureCanvas& c) { state(c, Palette::kWorking, Glyphs::Question()); }},
    {"bitmap/364", 16, [](PictureCanvas& c) { whole(c, Objects::Package); }},
    {"bitmap/365", 16, [](PictureCanvas& c) { whole(c, Objects::Pin); }},

    // The cell buttons: no device, attached or running, passed, failed.
    {"bitmap/332", 48, [](PictureCanvas& c) { Objects::EmptyPhoneSlot(c, QRectF(0, 0, 42, 42)); }},
    {"bitmap/330", 48, [](PictureCanvas& c) { cell(c, Palette::kWorking, Glyphs::Plug()); }},
    {"bitmap/333", 48, [](PictureCanvas& c) { cell(c, Palette::kPassed, Glyphs::Tick()); }},
    {"bitmap/331", 48, [](PictureCanvas& c) { cell(c, Palette::kFailed, Glyphs::Cross()); }},

    // The progress rows: idle, running, passed, failed.
    {"bitmap/378", 32, [](PictureCanvas& c) { state(c, Palette::kIdle, Glyphs::Dash()); }},
    {"bitmap/376", 32, [](PictureCanvas& c) { state(c, Palette::kWorking, Glyphs::ArrowDown()); }},
    {"bitmap/379", 32, [](PictureCanvas& c) { state(c, Palette::kPassed, Glyphs::Tick()); }},
    {"bitmap/377", 32, [](PictureCanvas& c) { state(c, Palette::kFailed, Glyphs::Cross()); }},

    // Message levels: information, success, error; and the message list's toolbar.
    {"bitmap/352", 18, [](PictureCanvas& c) { state(c, Palette::kWorking, Glyphs::Info()); }},
    {"bitmap/349", 18, [](PictureCanvas& c) { state(c, Palette::kPassed, Glyphs::Tick()); }},
    {"bitmap/348", 18, [](PictureCanvas& c) { state(c, Palette::kFailed, Glyphs::Cross()); }},
    {"bitmap/322", 16, [](PictureCanvas& c) { whole(c, Objects::Floppy); }},
    {"bitmap/323", 16, [](PictureCanvas& c) { whole(c, Objects::Eraser); }},

    // The configuration dialog: its tabs, buttons and browse buttons.
    {"icon/356", 24, [](PictureCanvas& c) { whole(c, Objects::Folder); }},
    {"icon/387", 24, [](PictureCanvas& c) { whole(c, Objects::Checklist); }},
    {"icon/357", 16, [](PictureCanvas& c) { whole(c, Objects::BoldCross); }},
    {"icon/358", 16, [](PictureCanvas& c) { whole(c, Objects::BoldTick); }},
    {"icon/359", 16, [](PictureCanvas& c) { folderOf(c, Objects::Package); }},
    {"icon/360", 16, [](PictureCanvas& c) { folderOf(c, Objects::Pin); }},

    // The settings view's tabs and the rows of its common settings page.
    {"icon/338", 24, [](PictureCanvas& c) { whole(c, Objects::Sliders); }},
    {"icon/339", 24, [](PictureCanvas& c) { whole(c, Objects::MessageLog); }},
    {"bitmap/340", 18, [](PictureCanvas& c) { whole(c, Objects::Person); }},
    {"bitmap/341", 18, [](PictureCanvas& c) { whole(c, Objects::Phone); }},
    {"bitmap/342", 18, [](PictureCanvas& c) { whole(c, Objects::Package); }},
    {"bitmap/343", 18, [](PictureCanvas& c) { whole(c, Objects::Pin); }},
    {"bitmap/344", 18, [](PictureCanvas& c) { whole(c, Objects::Tag); }},
    {"bitmap/345", 18, [](PictureCanvas& c) { whole(c, Objects::Document); }},
};

} // namespace

std::optional<QImage> PictureCatalogue::Draw(const QString& name)
{
    // The name must match an entry exactly, case included and without the file extension.
    const auto entry = std::find_if(std::begin(kEntries), std::end(kEntries),
        [&name](const Entry& candidate) { return name == QLatin1String(candidate.name); });
    if (entry == std::end(kEntries))
        return std::nullopt;
    // A new canvas per call, so each picture starts fully transparent and its painter is ended by
    // TakeImage.
    PictureCanvas canvas(entry->size);
    entry->draw(canvas);
    return canvas.TakeImage();
}
