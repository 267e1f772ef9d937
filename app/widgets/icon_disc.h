#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A Material icon in its accent colour on a round disc of the same colour, faintly
// tinted: the picture of a tour or introduction slide.
class IconDisc : public QWidget {
public:
    IconDisc(const QString& icon, const QColor& accent, int diameter, int iconSize, double tint, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString glyph_;
    QColor accent_;
    int iconSize_;
    double tint_;
};
