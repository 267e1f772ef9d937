#pragma once

#include <QList>
#include <QPair>
#include <QVariant>
#include <QWidget>

// Stands in for a screen that is not part of this version yet: names the route and the
// screen, and lists what the route would hand it, so the route is reachable and its
// parameters can be checked before the screen exists.
class PlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    using Argument = QPair<QString, QVariant>;  // label, value (null: none)

    PlaceholderScreen(const QString& location, const QString& screenName, QList<Argument> arguments,
                      QWidget* parent = nullptr);

    QString location() const { return location_; }
    QString screenName() const { return screenName_; }
    const QList<Argument>& arguments() const { return arguments_; }
    bool hasArgument(const QString& label) const;
    QVariant argument(const QString& label) const;  // invalid when absent

    static QString describe(const QVariant& value);

private:
    QString location_;
    QString screenName_;
    QList<Argument> arguments_;
};
