#pragma once

#include <QLayout>
#include <QList>

// A row of widgets that wraps onto further lines when the width runs out, keeping
// each widget whole (the "wrapping lines" of texts in the payment dialog).
class FilaFluida : public QLayout {
public:
    explicit FilaFluida(QWidget* parent = nullptr, int hSpacing = 16, int vSpacing = 4);
    ~FilaFluida() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return doLayout(QRect(0, 0, width, 0), true); }
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect& rect) override;
    // Each line centred in the width (else left-aligned).
    void setCentered(bool centered) { centered_ = centered; }
    // Removes every item and deletes the widgets they hold.
    void clear();

private:
    int doLayout(const QRect& rect, bool testOnly) const;

    QList<QLayoutItem*> items_;
    int hSpacing_;
    int vSpacing_;
    bool centered_ = false;
};
