#pragma once
#include <QString>

// Every control is named after its numeric id ("id1002"), so code and tests find a
// control by the id the program gives it.
inline QString ControlName(int id)
{
    return QStringLiteral("id%1").arg(id);
}
