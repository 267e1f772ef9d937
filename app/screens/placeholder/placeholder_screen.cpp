/*
 * Builds a column of centred labels and a back button from the values given to the constructor,
 * and keeps those values for later lookup. The widgets are made once, there. hasArgument and
 * argument search the same list in order, and describe gives the text shown for a value.
 */
#include "screens/placeholder/placeholder_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/navigator.h"

PlaceholderScreen::PlaceholderScreen(const QString& location, const QString& screenName,
                                     QList<Argument> arguments, QWidget* parent)
    : QWidget(parent), location_(location), screenName_(screenName), arguments_(std::move(arguments)) {
    setObjectName(QStringLiteral("placeholderScreen"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(10);
    layout->addStretch(1);

    auto* heading = new QLabel(QStringLiteral("Pantalla no disponible todavía"), this);
    heading->setObjectName(QStringLiteral("placeholderTitle"));
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    // The two-argument form of arg fills both places in one pass, so a "%2" inside screenName
    // stays as it is.
    auto* text = new QLabel(
        QStringLiteral("La pantalla %1 de la dirección %2 aún no forma parte de esta versión.")
            .arg(screenName, location),
        this);
    text->setObjectName(QStringLiteral("placeholderText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);

    // Reads the member, since the parameter was moved into it and may be empty by now.
    if (!arguments_.isEmpty()) {
        QStringList lines;
        for (const auto& [label, value] : arguments_) lines << label + QStringLiteral(": ") + describe(value);
        auto* args = new QLabel(lines.join(QLatin1Char('\n')), this);
        args->setObjectName(QStringLiteral("placeholderArguments"));
        args->setAlignment(Qt::AlignCenter);
        args->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(args);
    }

    auto* back = new QPushButton(QStringLiteral("Volver"), this);
    back->setObjectName(QStringLiteral("placeholderBack"));
    back->setAccessibleName(back->text());
    layout->addWidget(back, 0, Qt::AlignHCenter);
    connect(back, &QPushButton::clicked, this, [] { Navigator::back(QStringLiteral("/")); });

    // One part of stretch above and two below leave the content about a third of the way down the
    // spare height.
    layout->addStretch(2);
}

// Needed beside argument(), which gives a null variant both for a missing label and for one stored
// without a value.
bool PlaceholderScreen::hasArgument(const QString& label) const {
    for (const auto& arg : arguments_) {
        if (arg.first == label) return true;
    }
    return false;
}

// With a repeated label the first entry wins.
QVariant PlaceholderScreen::argument(const QString& label) const {
    for (const auto& arg : arguments_) {
        if (arg.first == label) return arg.second;
    }
    return {};
}

QString PlaceholderScreen::describe(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return QStringLiteral("ninguno");
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("sí") : QStringLiteral("no");
    // toString() gives an empty text for a list, so its size is told instead: three items read "3
    // elemento(s)".
    if (value.typeId() == QMetaType::QVariantList) {
        return QStringLiteral("%1 elemento(s)").arg(value.toList().size());
    }
    return value.toString();
}

#include "moc_placeholder_screen.cpp"
