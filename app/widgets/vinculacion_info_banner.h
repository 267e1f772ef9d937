#pragma once

// The information panel of the user and employee forms that reminds whoever fills one
// that every user should be linked to an employee and every employee to a user: an icon,
// a bold title and a text, in shades of blue, without any control. Its variant is fixed
// when it is made: "crear_usuario", "editar_usuario", "crear_empleado",
// "editar_empleado" (matched exactly); any other text shows the general reminder.

#include <QFrame>
#include <QString>

#include "core/qt_fwd.h"

class VinculacionInfoBanner : public QFrame {
    Q_OBJECT
public:
    struct Content {
        QString icon;  // Material icon name
        QString title;
        QString text;
    };

    explicit VinculacionInfoBanner(const QString& variant, QWidget* parent = nullptr);

    // The icon, title and text of a variant.
    static Content _content(const QString& variant);

    QString title() const;
    QString text() const;
    QString iconName() const { return icon_; }

private:
    QString icon_;
    QLabel* title_;
    QLabel* text_;
};
