#pragma once

// The three kinds of tile the home page is built from: a quick action, a metric and a
// ranking row. Each draws one record and holds no state of its own.

#include <functional>

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"

struct InicioQuickAction {
    QString icon;  // a Material icon name
    QString title;
    QString subtitle;
    QColor color;
    std::function<QCoro::Task<void>()> action;
};

struct InicioMetric {
    QString label;
    QString value;
    QString caption;
    QColor color;
};

// A text cut to at most `maxLines` lines, the last one ending in "…" when the text does
// not fit.
class InicioElidedText : public QWidget {
    Q_OBJECT
public:
    InicioElidedText(int maxLines, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    void setColor(const QColor& color);
    // The lines as drawn at the current width.
    QStringList shownLines() const { return lines_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QStringList layoutLines(int width) const;

    int maxLines_;
    QString text_;
    QColor color_;
    QStringList lines_;
};

// A tinted tile that runs its action when clicked, or with Space or Enter.
class InicioQuickActionCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit InicioQuickActionCard(InicioQuickAction item, QWidget* parent = nullptr);
    const InicioQuickAction& action() const { return action_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    void setSubtitle(const QString& subtitle);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    InicioQuickAction action_;
    QLabel* subtitle_;
};

// A white card with a coloured dot and label, a value on at most two lines and a caption.
class InicioMetricCard : public QFrame {
    Q_OBJECT
public:
    InicioMetricCard(const InicioMetric& item, bool compact, QWidget* parent = nullptr);
    void setMetric(const InicioMetric& item);
    bool compact() const { return compact_; }
    QLabel* labelLabel() const { return label_; }
    InicioElidedText* valueText() const { return value_; }
    QLabel* captionLabel() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool compact_;
    QColor color_;
    QLabel* label_;
    InicioElidedText* value_;
    QLabel* caption_;
    QWidget* dot_;
};

// One ranking row: the position on a coloured square, the name over the detail, the amount.
class InicioRankingTile : public QFrame {
    Q_OBJECT
public:
    InicioRankingTile(int position, const QString& name, const QString& detail, const QString& amount,
                      const QColor& color, QWidget* parent = nullptr);
    InicioElidedText* nameText() const { return name_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    InicioElidedText* name_;
};

// `color` at `alpha` (0 to 1) of its opacity.
QColor inicioTint(const QColor& color, qreal alpha);
// The widget's font at a pixel size and weight (QFont::Weight values: 400, 700, …).
QFont inicioFont(const QWidget* w, int pixelSize, int weight);
// The rounded box of a tile or card: a fill and a one-pixel border.
void inicioPaintBox(QWidget* w, const QColor& fill, const QColor& border, qreal radius);
