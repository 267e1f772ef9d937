#pragma once

// The product grid of the sale screens: a list model over the filtered catalogue, a
// delegate that paints each tile, and the view that sets its columns by the window's
// width and taps a tile on a click, Enter or Space.

#include <functional>
#include <vector>

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include "models/productos_model.h"
#include "widgets/widgets_fwd.h"

class ProductosGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    using PriceOf = std::function<double(const productos_model::Producto&)>;
    using UrlOf = std::function<QString(const productos_model::Producto&)>;

    explicit ProductosGridModel(QObject* parent = nullptr);

    // The catalogue (kept by the screen, alive as long as this model) and the positions shown.
    void setRows(const std::vector<productos_model::Producto>* catalogo, std::vector<int> rows);
    void setPriceOf(PriceOf f) { priceOf_ = std::move(f); }
    void setUrlOf(UrlOf f) { urlOf_ = std::move(f); }
    void pricesChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const productos_model::Producto* producto(int row) const;
    int catalogIndex(int row) const;  // the position in the catalogue, -1 outside
    double precio(const productos_model::Producto& p) const { return priceOf_ ? priceOf_(p) : p.precio; }
    QString pictureUrl(const productos_model::Producto& p) const { return urlOf_ ? urlOf_(p) : QString(); }
    const std::vector<int>& rows() const { return rows_; }

private:
    const std::vector<productos_model::Producto>* catalogo_ = nullptr;
    std::vector<int> rows_;
    PriceOf priceOf_;
    UrlOf urlOf_;
};

class ProductoTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ProductoTileDelegate(RemoteImageCache* cache, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setTileSize(QSize s) { tile_ = s; }

private:
    RemoteImageCache* cache_;
    QSize tile_{160, 213};
};

class ProductosGridView : public QListView {
    Q_OBJECT
public:
    static constexpr int kGap = 12;

    ProductosGridView(RemoteImageCache* cache, QWidget* parent = nullptr);
    ProductosGridModel* gridModel() const { return model_; }
    void setColumns(int columns);
    int columns() const { return columns_; }

signals:
    void tapped(int row);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void relayout();

    ProductosGridModel* model_;
    ProductoTileDelegate* delegate_;
    int columns_ = 2;
};
