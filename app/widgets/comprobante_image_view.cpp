/*
 * Shows one pixmap in a graphics scene and remembers whether it is still fitted. While it is, each
 * resize fits it again; a wheel zoom ends that until setImage() loads the next picture.
 */
#include "widgets/comprobante_image_view.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPixmap>
#include <QResizeEvent>
#include <QWheelEvent>

ComprobanteImageView::ComprobanteImageView(QWidget* parent) : QGraphicsView(parent) {
    setScene(new QGraphicsScene(this));
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setRenderHint(QPainter::SmoothPixmapTransform);
    setFrameShape(QFrame::NoFrame);
    setAccessibleName(QStringLiteral("Imagen del comprobante"));
}

void ComprobanteImageView::setImage(const QImage& image) {
    // clear() deletes the old pixmap item, so item_ must be replaced right after.
    scene()->clear();
    item_ = scene()->addPixmap(QPixmap::fromImage(image));
    scene()->setSceneRect(item_->boundingRect());
    fitted_ = true;
    fit();
}

void ComprobanteImageView::resizeEvent(QResizeEvent* e) {
    QGraphicsView::resizeEvent(e);
    if (fitted_) fit();
}

void ComprobanteImageView::wheelEvent(QWheelEvent* e) {
    const double f = e->angleDelta().y() > 0 ? 1.2 : 1 / 1.2;
    const double current = transform().m11();
    // Limits are tested before the step: at scale 7.5 one more step in gives 9, and the next is
    // ignored.
    if ((f > 1 && current > 8) || (f < 1 && current < 0.05)) return;
    fitted_ = false;
    scale(f, f);
}

void ComprobanteImageView::fit() {
    if (item_) fitInView(item_, Qt::KeepAspectRatio);
}

#include "moc_comprobante_image_view.cpp"
