#pragma once

// Toasts and error texts of the product forms, in one place.

#include <exception>

#include <QObject>
#include <QString>

#include "core/qt_fwd.h"

// Every toast of the product forms passes here, so that tests can read them.
class ProductoFormToasts : public QObject {
    Q_OBJECT
public:
    static ProductoFormToasts& instance();
    void show(QWidget* from, bool error, const QString& text);

signals:
    void shown(bool error, const QString& text);
};

// The text of a failed request for an error toast, with the screen's fallback.
QString productoApiErrorText(const std::exception& e, const QString& fallback);
// The text form of any failure (the "prefix: " + error toasts).
QString productoErrorText(const std::exception& e);
