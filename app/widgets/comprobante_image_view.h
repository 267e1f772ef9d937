#pragma once

#include <QGraphicsView>

class QGraphicsPixmapItem;
class QImage;

// A picture fitted to the view, zoomed with the wheel and dragged by hand: the image
// body of the receipt viewer and of the chosen-file preview of the expense forms.
class ComprobanteImageView : public QGraphicsView {
    Q_OBJECT
public:
    explicit ComprobanteImageView(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    bool hasImage() const { return item_ != nullptr; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void fit();
    QGraphicsPixmapItem* item_ = nullptr;
    bool fitted_ = true;
};
