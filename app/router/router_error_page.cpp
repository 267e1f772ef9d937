/*
 * Builds the router's error page: a heading picked from the error kind, the location that failed,
 * an optional detail and a button home. The constructor does all the work once and there are no
 * setters, so another error needs a new page. The only way out it offers is the button, which
 * hands the root path to Navigator.
 */
#include "router/router_error_page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/navigator.h"

RouterErrorPage::RouterErrorPage(Kind kind, const QString& location, const QString& detail,
                                 QWidget* parent)
    : QWidget(parent), kind_(kind), location_(location), detail_(detail) {
    setObjectName(QStringLiteral("routerErrorPage"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(12);
    layout->addStretch(1);

    // title() reads kind_, which the initializer list has already set when this body runs.
    auto* heading = new QLabel(title(), this);
    heading->setObjectName(QStringLiteral("routerErrorTitle"));
    QFont font = heading->font();
    // Scaled from the label's own font, so a 10 pt font gives a 16 pt heading.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    layout->addWidget(heading);

    auto* where = new QLabel(location, this);
    where->setObjectName(QStringLiteral("routerErrorLocation"));
    where->setAlignment(Qt::AlignCenter);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    where->setWordWrap(true);
    layout->addWidget(where);

    // An empty detail adds no label at all, so a lookup of routerErrorDetail then finds nothing.
    if (!detail.isEmpty()) {
        auto* text = new QLabel(detail, this);
        text->setObjectName(QStringLiteral("routerErrorDetail"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        layout->addWidget(text);
    }

    auto* home = new QPushButton(QStringLiteral("Ir al inicio"), this);
    home->setObjectName(QStringLiteral("routerErrorHome"));
    home->setAccessibleName(home->text());
    home->setDefault(true);
    layout->addWidget(home, 0, Qt::AlignHCenter);
    connect(home, &QPushButton::clicked, this, [] {
        Navigator::go(QStringLiteral("/"));
    });

    // Against the stretch of 1 at the top, 300 spare pixels split into about 100 above and 200
    // below, which keeps the content over the middle.
    layout->addStretch(2);
}

QString RouterErrorPage::title() const {
    // Without a default case, compilers that check enum switches can flag a kind added without a
    // heading.
    switch (kind_) {
    case Kind::NotFound: return QStringLiteral("Página no encontrada");
    case Kind::BuildFailed: return QStringLiteral("No se pudo abrir la página");
    case Kind::TooManyRedirects: return QStringLiteral("Demasiadas redirecciones");
    }
    // Reached only if kind_ holds a value outside the enumerators; the heading is then empty.
    return {};
}

#include "moc_router_error_page.cpp"
