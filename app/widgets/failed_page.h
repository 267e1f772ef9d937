#pragma once

#include <functional>

#include <QString>

#include "core/qt_fwd.h"

// A failed read's page in a screen's stack: a top row with the page's title, the error
// centred, as plain text, and "Reintentar" under it, which reads again.
struct FailedPage {
    QWidget* page = nullptr;
    QLabel* text = nullptr;
    QPushButton* retry = nullptr;
    QHBoxLayout* bar = nullptr;  // the top row: further controls (a back button first)

    // The error shown (and named for screen readers).
    void setError(const QString& error) const;
};

// Adds the page to `stack`, titled `title` (none by default); "Reintentar" calls `retry`
// while `context` lives.
FailedPage addFailedPage(QStackedWidget* stack, QObject* context, std::function<void()> retry,
                         const QString& title = QString());
