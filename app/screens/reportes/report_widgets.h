#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;

// Pieces the report screens share.
namespace report_widgets {

// A card with a rounded outline, named `name` (its style sheet is keyed by it).
QFrame* makeCard(QWidget* parent, const QString& name);

// Backgrounds of the metric tiles.
QColor tileNeutral();     // the theme's neutral surface
QColor tileLightGreen();
QColor tileLightRed();
QColor tileLightAmber();

}  // namespace report_widgets

// A metric tile: the value in large bold type above its caption, on a rounded background,
// the text in whichever of dark or light reads on it. Named "caption: value".
class ReportTile : public QFrame {
    Q_OBJECT
public:
    ReportTile(const QString& caption, const QColor& background, QWidget* parent = nullptr);
    void setValue(const QString& value);
    QString value() const;
    QString caption() const;
    QColor background() const { return background_; }
    QLabel* valueLabel() const { return value_; }

private:
    QColor background_;
    QLabel* value_;
    QLabel* caption_;
};
