#pragma once

// Text measured and broken into lines for the receipt PDFs painted at 1200 dpi, in points,
// so that a layout and its painting agree.

#include <QFont>
#include <QString>
#include <QStringList>

#include "core/qt_fwd.h"

namespace pdf_text_lines {

inline constexpr int kDpi = 1200;
inline constexpr double kPxPerPt = kDpi / 72.0;

// A device with the writer's resolution, for font metrics.
QPaintDevice* metricsDevice();
double lineHeight(const QFont& font);
double textWidth(const QFont& font, const QString& text);
// The text's lines at `width` points (its own line breaks kept, each line trimmed), at
// most `maxLines` of them (0: all).
QStringList wrap(const QFont& font, const QString& text, double width, int maxLines);

}  // namespace pdf_text_lines
