/*
 * Asks Qt's accessibility layer for the object's interface and returns its Name text, or an empty
 * string when there is none.
 */
#include "tests/views/AccessibleName.h"

#include <QAccessible>

QString AccessibleName(QObject* object)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}
