/*
 * Lets the user pick one customer and gives back its index in the rows handed in, not its place in
 * the filtered list. Each keystroke goes to the model's setFiltro, which rebuilds visibles_, the
 * indices of the passing rows, and then ajustarAlto fits the list or shows the empty label. A
 * chosen row is mapped back by filaOrigen, stored in result_ and ends the dialog. run opens the
 * dialog, waits for its end and reads result_ before deleting it.
 */
#include "screens/clientes/cliente_busqueda_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include "widgets/dialog_end_relay.h"
#include "widgets/material_icons.h"
#include "widgets/retry_bar.h"

namespace {

// Two lines per customer, the subtitle smaller and grey; every row has the same height
// so that the view lays out thousands of rows without measuring them.
class ClienteFilaDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // With the text cleared, the style draws just the item's background and selection;
        // otherwise the title would appear a second time under the text painted below.
        opt.text.clear();
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);

        const QRect r = option.rect.adjusted(12, 4, -12, -4);
        const QString titulo = index.data(Qt::DisplayRole).toString();
        const QString subtitulo = index.data(ClienteBusquedaModel::SubtituloRole).toString();
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        painter->save();
        QFont f = option.font;
        painter->setFont(f);
        painter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        const QFontMetrics fm(f);
        if (subtitulo.isEmpty()) {
            painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, fm.elidedText(titulo, Qt::ElideRight, r.width()));
        } else {
            QFont small = f;
            // pointSizeF() is -1 for a font sized in pixels, hence the fixed 9. A 10 point font
            // gives a 9 point subtitle.
            small.setPointSizeF(f.pointSizeF() > 0 ? f.pointSizeF() * 0.9 : 9);
            const QFontMetrics sm(small);
            const int h = fm.height() + sm.height();
            // Centres the two lines as one block: with r 40 px high and lines of 16 and 14 px, h
            // is 30 and the block starts 5 px below the top of r.
            const int top = r.top() + (r.height() - h) / 2;
            painter->drawText(QRect(r.left(), top, r.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              fm.elidedText(titulo, Qt::ElideRight, r.width()));
            painter->setFont(small);
            painter->setPen(selected ? pal.color(QPalette::HighlightedText) : QColor(0x75, 0x75, 0x75));
            painter->drawText(QRect(r.left(), top + fm.height(), r.width(), sm.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, sm.elidedText(subtitulo, Qt::ElideRight, r.width()));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const QFontMetrics fm(option.font);
        // Room for two full-size lines plus 14 px, and at least 48: a line height of 15 gives 44
        // and so 48, one of 20 gives 54. The index is ignored because the list is set to uniform
        // item sizes, and rows without a subtitle must be as tall as the rest.
        return QSize(200, qMax(48, fm.height() * 2 + 14));
    }
};

}  // namespace

QString clienteSubtitulo(const QString& rtn, const QString& telefono) {
    const QString r = rtn.trimmed();
    if (!r.isEmpty()) return QStringLiteral("RTN: ") + r;
    const QString t = telefono.trimmed();
    if (!t.isEmpty()) return QStringLiteral("Tel: ") + t;
    return {};
}

// ---- model ----

ClienteBusquedaModel::ClienteBusquedaModel(QObject* parent) : QAbstractListModel(parent) {}

void ClienteBusquedaModel::setFilas(std::vector<ClienteBusquedaFila> filas) {
    beginResetModel();
    filas_ = std::move(filas);
    // Runs inside the reset because visibles_ still holds indices into the old rows. The query is
    // kept, so the new rows come out already filtered.
    filtrar();
    endResetModel();
}

void ClienteBusquedaModel::setFiltro(const QString& texto) {
    const QString q = texto.trimmed().toLower();
    // "Ana " after "ana" is the same query; returning here spares a model reset, which would lose
    // the view's current row.
    if (q == query_) return;
    beginResetModel();
    query_ = q;
    filtrar();
    endResetModel();
}

// Call it only between beginResetModel and endResetModel, since it changes the row count. If rows
// 1 and 3 of four pass, visibles_ is {1, 3} and filaOrigen(1) gives 3.
void ClienteBusquedaModel::filtrar() {
    visibles_.clear();
    visibles_.reserve(filas_.size());
    for (int i = 0; i < int(filas_.size()); ++i) {
        if (query_.isEmpty()) {
            visibles_.push_back(i);
            continue;
        }
        for (const QString& k : filas_[size_t(i)].claves)
            if (k.contains(query_)) {
                visibles_.push_back(i);
                // Stops at the first matching key, so a row with several matches is listed once.
                break;
            }
    }
}

int ClienteBusquedaModel::filaOrigen(int row) const {
    return row >= 0 && row < int(visibles_.size()) ? visibles_[size_t(row)] : -1;
}

int ClienteBusquedaModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(visibles_.size());
}

QVariant ClienteBusquedaModel::data(const QModelIndex& index, int role) const {
    // An invalid index has row -1, which filaOrigen turns into -1 as well, so it yields an empty
    // value.
    const int i = filaOrigen(index.row());
    if (i < 0) return {};
    const ClienteBusquedaFila& f = filas_[size_t(i)];
    switch (role) {
    case Qt::DisplayRole:
        return f.titulo;
    case SubtituloRole:
        return f.subtitulo;
    case Qt::AccessibleTextRole:
        // The subtitle is painted by the delegate and is not part of the display text, so it is
        // joined here for screen readers.
        return f.subtitulo.isEmpty() ? f.titulo : f.titulo + QStringLiteral(", ") + f.subtitulo;
    case Qt::ToolTipRole:
        return f.subtitulo.isEmpty() ? QVariant() : QVariant(f.subtitulo);
    default:
        return {};
    }
}

// ---- dialog ----

ClienteBusquedaDialog::ClienteBusquedaDialog(const ClienteBusquedaConfig& config,
                                                   std::vector<ClienteBusquedaFila> filas, QWidget* parent)
    : EndingDialog(parent), config_(config) {
    QVBoxLayout* col = addTitledColumn(this, config_.titulo, HeadingLook::Bold16px);

    auto* content = new QWidget(this);
    content->setFixedWidth(config_.ancho);
    auto* cc = new QVBoxLayout(content);
    cc->setContentsMargins(0, 0, 0, 0);
    cc->setSpacing(8);
    search_ = new QLineEdit(content);
    search_->setPlaceholderText(config_.hint);
    search_->setAccessibleName(config_.hint);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), QColor(0x75, 0x75, 0x75)),
                       QLineEdit::LeadingPosition)
        ->setText(QStringLiteral("Buscar"));
    cc->addWidget(search_);

    model_ = new ClienteBusquedaModel(this);
    stack_ = new QStackedWidget(content);
    list_ = new QListView(stack_);
    list_->setAccessibleName(QStringLiteral("Clientes"));
    list_->setModel(model_);
    list_->setItemDelegate(new ClienteFilaDelegate(list_));
    list_->setUniformItemSizes(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    empty_ = new QLabel(QStringLiteral("Sin resultados"), stack_);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setAccessibleName(QStringLiteral("Sin resultados"));
    empty_->setMinimumHeight(48);
    stack_->addWidget(list_);
    stack_->addWidget(empty_);
    cc->addWidget(stack_);
    fallo_ = new RetryBar(content);
    cc->addWidget(fallo_);
    col->addWidget(content);

    close_ = addCloseRow(col);
    // A dialog presses its default or auto-default button on Enter, so without these two lines
    // Enter in the search field could close the dialog.
    close_->setAutoDefault(false);
    close_->setDefault(false);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) {
        model_->setFiltro(t);
        ajustarAlto();
    });
    // A tap (or Enter on the focused row) chooses the customer.
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& i) { elegir(i.row()); });
    // Where the style activates items on a single click, one tap raises both signals; elegir
    // therefore starts by testing isEnded().
    connect(list_, &QListView::activated, this, [this](const QModelIndex& i) { elegir(i.row()); });
    // Down from the search field goes into the list.
    search_->installEventFilter(this);

    model_->setFilas(std::move(filas));
    ajustarAlto();
    if (config_.focoEnBusqueda) search_->setFocus(Qt::OtherFocusReason);
    else close_->setFocus(Qt::OtherFocusReason);
}

ClienteBusquedaDialog::~ClienteBusquedaDialog() { end(); }

bool ClienteBusquedaDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && model_->rowCount() > 0) {
        list_->setFocus(Qt::TabFocusReason);
        // A row that is already current is kept, so going back to the list does not jump to the
        // top.
        if (!list_->currentIndex().isValid()) list_->setCurrentIndex(model_->index(0, 0));
        return true;
    }
    return EndingDialog::eventFilter(watched, event);
}

void ClienteBusquedaDialog::setFilas(std::vector<ClienteBusquedaFila> filas) {
    // Undoes setFallo: the error is cleared and the list it had hidden is shown again. The height
    // is fitted last because it depends on how many rows pass the filter.
    fallo_->setError(QString());
    stack_->show();
    model_->setFilas(std::move(filas));
    ajustarAlto();
}

void ClienteBusquedaDialog::setFallo(const QString& texto) {
    fallo_->setRetrying(false);
    fallo_->setError(texto);
    // An empty text brings the list back, so setFallo can also clear a failure.
    stack_->setVisible(texto.isEmpty());
}

void ClienteBusquedaDialog::ajustarAlto() {
    const int n = model_->rowCount();
    if (n == 0) {
        stack_->setCurrentWidget(empty_);
        // With no rows there is no row height to ask for, so the label's own minimum sets the
        // height.
        stack_->setFixedHeight(empty_->minimumHeight());
        return;
    }
    stack_->setCurrentWidget(list_);
    // As tall as its rows, up to the limit; beyond it the list scrolls.
    const int rowH = list_->sizeHintForRow(0);
    const int frame = 2 * list_->frameWidth();
    // Computed in 64 bits so that a very long list cannot overflow before the limit applies. Four
    // rows of 48 px with a 1 px frame want 194 px; ten want 482 and are cut to the default 300.
    const qint64 wanted = qint64(n) * rowH + frame;
    stack_->setFixedHeight(int(qMin<qint64>(wanted, config_.altoMaximoLista)));
}

void ClienteBusquedaDialog::elegir(int row) {
    if (isEnded()) return;
    const int i = model_->filaOrigen(row);
    if (i < 0) return;
    // Stored before accept(), because ending the dialog is what lets run go on and read it.
    result_ = i;
    accept();
}

QCoro::Task<std::optional<int>> ClienteBusquedaDialog::run(QPointer<ClienteBusquedaDialog> dialog) {
    if (!dialog) co_return std::nullopt;
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    // The constructor asked for the focus before the window was open, so it is asked for again
    // here.
    if (dialog->config_.focoEnBusqueda) dialog->search_->setFocus(Qt::OtherFocusReason);
    co_await DialogEndRelay::wait(dialog.data());
    std::optional<int> out;
    // The parent may have destroyed the dialog during the wait; the QPointer is then null and the
    // answer is none. deleteLater leaves the dialog alive until control is back in the event loop,
    // as this code may be resumed from one of its own signals.
    if (dialog) {
        out = dialog->result();
        dialog->deleteLater();
    }
    co_return out;
}

QCoro::Task<std::optional<int>> ClienteBusquedaDialog::ask(QWidget* parent, ClienteBusquedaConfig config,
                                                              std::vector<ClienteBusquedaFila> filas) {
    QPointer<ClienteBusquedaDialog> dialog = new ClienteBusquedaDialog(config, std::move(filas), parent);
    auto task = run(dialog);
    co_return co_await std::move(task);
}

#include "moc_cliente_busqueda_dialog.cpp"
