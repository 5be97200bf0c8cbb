#pragma once
#include <QColor>

// The colours of the picture set. Status colours are backed by a symbol of their
// own in every picture, never used alone.
namespace Palette {

inline const QColor kPassed{46, 155, 72};
inline const QColor kFailed{208, 53, 43};
inline const QColor kWorking{47, 109, 181};
inline const QColor kIdle{134, 141, 151};
inline const QColor kWarning{231, 163, 30};
inline const QColor kBody{62, 72, 88};
inline const QColor kScreen{86, 152, 222};
inline const QColor kPaper{251, 251, 248};
inline const QColor kPaperLine{150, 158, 170};
inline const QColor kFolder{240, 188, 72};
inline const QColor kPackage{196, 140, 78};
inline const QColor kPin{214, 64, 64};
inline const QColor kCode{112, 84, 168};
inline const QColor kMetal{150, 158, 168};
inline const QColor kEraser{236, 120, 140};
inline const QColor kChineseRed{206, 44, 38};
inline const QColor kTag{58, 148, 160};

} // namespace Palette
