#pragma once
#include <QString>

class QObject;

// The name assistive technology reads for the object; empty when it has none.
QString AccessibleName(QObject* object);
