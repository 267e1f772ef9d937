#pragma once

#include <QString>

#include "core/qt_fwd.h"
#include "widgets/busy_indicator.h"

// The pages of a screen that reads one document, on a stack that fills `screen`: the busy
// page; the failed read (its title, the text, "Reintentar"); the document itself, a
// column without margins or spacing under a bar in the theme's primary colour, which the
// screen fills.
struct DocumentPages {
    static constexpr int kLoading = 0;
    static constexpr int kFailed = 1;
    static constexpr int kDocument = 2;

    QStackedWidget* stack = nullptr;
    busy_indicator::RetryPage failed;
    QWidget* document = nullptr;
    QVBoxLayout* column = nullptr;  // the document's column, holding the bar
    busy_indicator::PrimaryBar bar;
};
DocumentPages makeDocumentPages(QWidget* screen, const QString& failedTitle, const QString& failedText);
