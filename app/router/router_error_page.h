#pragma once

#include <QWidget>

// The router's own page for a location it cannot show: no route matches it, the page
// could not be built from it, or its redirects never settle. Offers the way home.
class RouterErrorPage : public QWidget {
    Q_OBJECT
public:
    enum class Kind { NotFound, BuildFailed, TooManyRedirects };

    RouterErrorPage(Kind kind, const QString& location, const QString& detail,
                    QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    QString location() const { return location_; }
    QString title() const;
    QString detail() const { return detail_; }

private:
    Kind kind_;
    QString location_;
    QString detail_;
};
