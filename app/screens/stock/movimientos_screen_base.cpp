/*
 * Runs the movements screen of one record: a load fetches the reply, checks its shape and stores
 * it in state_, and a render repaints everything from there. The page stack shows the spinner, the
 * content or an error; the content holds the header, totals, branch chips and a list that switches
 * between table and cards over one shared model. The constructor only builds widgets, so nothing
 * is fetched until start() is called. The coroutines keep a QPointer to the screen and stop if it
 * was destroyed while they were waiting.
 */
#include "screens/stock/movimientos_screen_base.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

#include "models/json_readers.h"
#include "screens/stock/movimientos_producto_model.h"
#include "screens/stock/stock_dialog_support.h"
#include "core/toast_service.h"
#include "core/api_error.h"
#include "core/navigator.h"
#include "utils/theme_style.h"
#include "widgets/material_icons.h"
#include "widgets/busy_indicator.h"
#include "widgets/fila_fluida.h"
#include "widgets/retry_bar.h"
#include "widgets/styled_frame.h"
#include "widgets/table_cards_view.h"
#include "core/json_cast.h"
#include "utils/display_text.h"

namespace mp = movimientos_producto;

namespace {

// The header stacks its buttons under its texts below this width: 699 stacks, 700 stays in one
// row.
constexpr int kHeaderNarrowWidth = 700;
// The least the table's column widths must add up to; buildUi() asserts it.
constexpr int kTableMinWidth = 1450;

const Json& fieldAt(const Json& row, const char* key) { return fieldOrNull(row, key); }

// One rounded card per movement, its lines from the model (the first in bold, the
// resulting stock semi-bold).
class MovimientoCardDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kPadding = 12;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QStringList lines = index.data(MovimientosTableModel::CardLinesRole).toStringList();
        const ThemeColors& colors = currentThemeColors();
        // The view hands the same painter to every item, so font, pen and render hint are restored
        // at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset centres the one-pixel border on the pixel grid; without it
        // antialiasing would spread the line over two pixels and partly outside the item.
        path.addRoundedRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        // A colour the theme leaves undefined is invalid and falls back to the widget's palette,
        // here and for the border and text.
        painter->fillPath(path, colors.surface.isValid() ? colors.surface : option.palette.base().color());
        painter->setPen(colors.outline.isValid() ? colors.outline : option.palette.mid().color());
        painter->drawPath(path);
        painter->setPen(colors.text.isValid() ? colors.text : option.palette.text().color());
        // The regular font sets the pitch of all lines, bold ones included, because sizeHint()
        // computes the card's height from the same metrics.
        const QFontMetrics fm(option.font);
        int y = option.rect.top() + kPadding;
        for (int i = 0; i < lines.size(); ++i) {
            QFont f = option.font;
            if (i == 0) f.setBold(true);
            else if (lines[i].startsWith(QLatin1String("Stock resultante: "))) f.setWeight(QFont::DemiBold);
            painter->setFont(f);
            const QRect r(option.rect.left() + kPadding, y, option.rect.width() - 2 * kPadding, fm.lineSpacing());
            // Elided with the metrics of the line's own font: bold text is wider, and measuring it
            // with the regular font would cut it off without an ellipsis.
            painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(f).elidedText(lines[i], Qt::ElideRight, r.width()));
            y += fm.lineSpacing() + 2;
        }
        painter->restore();
    }

    // The height must match the steps paint() takes. With a line spacing of 16, ten lines need 2 *
    // 12 + 10 * 18 = 204 pixels, and a card with notes 222.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int n = int(index.data(MovimientosTableModel::CardLinesRole).toStringList().size());
        const QFontMetrics fm(option.font);
        // Cards span the list's width.
        auto* view = qobject_cast<QListView*>(parent());
        // The delegate's parent is the list it serves; with any other parent the offered width is
        // used. A viewport of 810 with spacing 5 gives 810 - 10 - 1 = 799.
        const int width = view ? view->viewport()->width() - 2 * view->spacing() - 1 : option.rect.width();
        // The floor of 200 keeps a usable size while the view is still very narrow or not laid
        // out.
        return {qMax(200, width), 2 * kPadding + n * (fm.lineSpacing() + 2)};
    }
};

// Returns the caption, not the box: the caller reaches the box as the caption's parent and gets
// the figure's label through valueOut, to update it later.
QLabel* metricBox(const QString& label, const QColor& color, QLabel** valueOut, QWidget* parent) {
    QFrame* box = makeStyledFrame(parent, QStringLiteral("metric"),
                                  QStringLiteral("background-color: %1; border-radius: 8px;").arg(color.name()));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(14, 8, 14, 8);
    col->setSpacing(2);
    auto* value = new QLabel(QStringLiteral("0"), box);
    value->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: 800; color: #212121;"));
    value->setAccessibleDescription(label);  // read as the figure, described by what it counts
    auto* caption = new QLabel(label, box);
    caption->setStyleSheet(QStringLiteral("font-size: 12pt; color: #424242;"));
    col->addWidget(value);
    col->addWidget(caption);
    *valueOut = value;
    return caption;
}

QFrame* card(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

// The reload handed to the adjustment dialog: only while the screen still exists.
QCoro::Task<void> reloadMovimientosIfShown(QPointer<MovimientosScreenBase> screen) {
    // The pointer is taken by value, so it lives in the coroutine itself. If the screen is gone
    // the task finishes at once and whoever awaits it carries on.
    if (screen) co_await screen->load();
}

}  // namespace

MovimientosScreenBase::MovimientosScreenBase(Config config, qint64 id, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), id_(id) {
    buildUi();
}

// Kept apart from the constructor so that the screen is complete before it renders. The load is
// not awaited: it shows the spinner right away and continues from the event loop.
void MovimientosScreenBase::start() {
    render();
    load();
}

MovimientosScreenBase::~MovimientosScreenBase() = default;

void MovimientosScreenBase::buildUi() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 0);

    title_ = makeScreenTitle(config_.title, this);
    outer->addWidget(title_);

    // The order of the pages matters: render() and the showing functions address the spinner as
    // index 0 and the content as index 1, so the failure page is added last.
    bodyStack_ = new QStackedWidget(this);
    QWidget* spinnerPage = busy_indicator::makePage(bodyStack_, 200);
    bodyStack_->addWidget(spinnerPage);

    auto* content = new QWidget(bodyStack_);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    auto* top = new QWidget(content);
    auto* topCol = new QVBoxLayout(top);
    topCol->setContentsMargins(12, 4, 12, 4);
    // A reload that failed over what was shown: the rows stay, the error and "Reintentar" above them.
    reloadBar_ = new RetryBar(top);
    connect(reloadBar_, &RetryBar::retryRequested, this, [this] { load(); });
    topCol->addWidget(reloadBar_);

    // 1. Header card.
    headerCard_ = card(top);
    headerLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, headerCard_);
    auto* texts = new QVBoxLayout();
    nombre_ = new QLabel(headerCard_);
    QFont nf = nombre_->font();
    nf.setBold(true);
    nf.setPointSizeF(16);
    nombre_->setFont(nf);
    nombre_->setWordWrap(true);
    texts->addWidget(nombre_);
    infoBox_ = new QWidget(headerCard_);
    // The flow layout installs itself on its widget, and renderHeader() casts infoBox_'s layout
    // back to this type; the chips box works the same way. Giving either another kind of layout
    // would break those casts.
    new FilaFluida(infoBox_, 16, 16);
    texts->addWidget(infoBox_);
    // The stretch gives the texts all the width the buttons leave.
    headerLayout_->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout();
    registrar_ = new QPushButton(QStringLiteral("Registrar ajuste"), headerCard_);
    refrescar_ = new QPushButton(QStringLiteral("Refrescar"), headerCard_);
    volver_ = new QPushButton(QStringLiteral("Volver"), headerCard_);
    registrar_->setProperty("variant", QStringLiteral("primary"));
    for (QPushButton* b : {registrar_, refrescar_, volver_}) {
        b->setAccessibleName(b->text());
        buttons->addWidget(b);
    }
    buttons->addStretch();
    headerLayout_->addLayout(buttons);
    topCol->addWidget(headerCard_);
    connect(registrar_, &QPushButton::clicked, this, [this] { registrarAjuste(); });
    connect(refrescar_, &QPushButton::clicked, this, [this] { load(); });
    connect(volver_, &QPushButton::clicked, this, [back = config_.backRoute] { Navigator::back(back); });

    // 2. Metrics and the view choice.
    auto* metrics = new QWidget(top);
    auto* flow = new FilaFluida(metrics, 12, 12);
    QLabel* entradasCaption = metricBox(QStringLiteral("Entradas"), QColor(QStringLiteral("#C8E6C9")), &entradas_, metrics);
    QLabel* salidasCaption = metricBox(QStringLiteral("Salidas"), QColor(QStringLiteral("#FFCDD2")), &salidas_, metrics);
    // The caption's parent is the coloured box, which is what has to go into the flow.
    flow->addWidget(entradasCaption->parentWidget());
    flow->addWidget(salidasCaption->parentWidget());
    auto* selector = new QWidget(metrics);
    auto* selectorRow = new QHBoxLayout(selector);
    selectorRow->setContentsMargins(0, 0, 0, 0);
    selectorRow->setSpacing(0);
    auto* group = new QButtonGroup(this);
    // Exclusive, so a click on the chosen view cannot uncheck it and leave none selected.
    group->setExclusive(true);
    const QList<QPair<QString, QString>> vistas = {{QStringLiteral("auto"), QStringLiteral("Auto")},
                                                   {QStringLiteral("tabla"), QStringLiteral("Tabla")},
                                                   {QStringLiteral("movil"), queryText(config_.movilLabel)}};
    for (const auto& [value, label] : vistas) {
        auto* b = new QToolButton(selector);
        b->setText(label);
        b->setAccessibleName(label);
        b->setCheckable(true);
        // The property is the button's identity: vistaButton() and setVista() find it by this
        // value, not by its label, which the configuration may change.
        b->setProperty("vista", value);
        b->setChecked(value == state_.vista);
        group->addButton(b);
        selectorRow->addWidget(b);
        vistaButtons_.append(b);
        connect(b, &QToolButton::clicked, this, [this, value] { setVista(value); });
    }
    flow->addWidget(selector);
    topCol->addWidget(metrics);

    // 3. Stock per branch.
    auto* stockCard = card(top);
    auto* stockCol = new QVBoxLayout(stockCard);
    auto* stockTitle = new QLabel(QStringLiteral("Stock por sucursal"), stockCard);
    QFont bf = stockTitle->font();
    bf.setBold(true);
    stockTitle->setFont(bf);
    stockCol->addWidget(stockTitle);
    chipsBox_ = new QWidget(stockCard);
    new FilaFluida(chipsBox_, 8, 8);
    stockCol->addWidget(chipsBox_);
    topCol->addWidget(stockCard);
    col->addWidget(top);

    // 4. The list, in the list family's view: the whole width, so that the view rule reads
    // the space it has; the table from mp::kTablaMinWidth (or as chosen), else the cards.
    model_ = new MovimientosTableModel(this);
    table_ = new QTableView(content);
    table_->setModel(model_);
    table_->setAccessibleName(QStringLiteral("Movimientos"));
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(true);
    table_->setTextElideMode(Qt::ElideRight);
    table_->verticalHeader()->hide();
    // Room for two wrapped lines plus 12 pixels, for example 44 with a line spacing of 16; longer
    // text is elided.
    table_->verticalHeader()->setDefaultSectionSize(2 * table_->fontMetrics().lineSpacing() + 12);
    // One width per model column, in the order of its enum. They add up to 1620, above the minimum
    // of 1450.
    const QList<int> widths = {70, 130, 170, 150, 160, 160, 100, 80, 80, 130, 170, 220};
    int total = 0;
    for (int c = 0; c < widths.size(); ++c) {
        table_->setColumnWidth(c, widths[c]);
        total += widths[c];
    }
    Q_ASSERT(total >= kTableMinWidth);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(false);
    view_ = new TableCardsView(table_, content);
    // The same constant usarVistaTabla() compares with, so both switch layouts at the same width.
    view_->setBreakpoint(mp::kTablaMinWidth);
    view_->setEmptyText(config_.emptyText);

    cards_ = new QListView(content);
    // Shares the table's model, so one setRows() updates both layouts. A card stands for a whole
    // row, and the list reads it through column 0.
    cards_->setModel(model_);
    cards_->setModelColumn(0);
    // The list must be the delegate's parent: sizeHint() takes the card width from it.
    cards_->setItemDelegate(new MovimientoCardDelegate(cards_));
    cards_->setSpacing(5);
    // Cards with notes are one line taller; uniform sizes would let one card's height stand for
    // all of them.
    cards_->setUniformItemSizes(false);
    // Lays the cards out again when the list is resized, which is when their width has to be
    // worked out anew.
    cards_->setResizeMode(QListView::Adjust);
    cards_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cards_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cards_->setAccessibleName(QStringLiteral("Movimientos"));
    cards_->setFrameShape(QFrame::NoFrame);
    view_->setCardsView(cards_);
    // The header's direction depends on its own width, so its resizes are watched. The filter goes
    // in after headerLayout_ exists, because handling a resize uses it.
    headerCard_->installEventFilter(this);
    col->addWidget(view_, 1);

    bodyStack_->addWidget(content);
    // The first read failed: nothing to show but its error and "Reintentar".
    failed_ = addFailedPage(bodyStack_, this, [this] { load(); });
    outer->addWidget(bodyStack_, 1);
}

QWidget* MovimientosScreenBase::listArea() const { return view_; }

// Null when no button carries that value.
QToolButton* MovimientosScreenBase::vistaButton(const QString& vista) const {
    for (QToolButton* b : vistaButtons_)
        if (b->property("vista").toString() == vista) return b;
    return nullptr;
}

// Also reached from the buttons' clicks. Checking them from code does not emit clicked, so this
// does not call itself again.
void MovimientosScreenBase::setVista(const QString& vista) {
    state_.vista = vista;
    for (QToolButton* b : vistaButtons_) b->setChecked(b->property("vista").toString() == vista);
    refreshListArea();
}

// The list view keeps its current page while the spinner or the error covers it, so the outer page
// has to be checked as well.
bool MovimientosScreenBase::showingTable() const {
    return bodyStack_->currentIndex() == 1 && view_->currentPage() == view_->tablePage();
}
bool MovimientosScreenBase::showingCards() const {
    return bodyStack_->currentIndex() == 1 && view_->currentPage() == view_->cardsPage();
}
bool MovimientosScreenBase::showingEmpty() const {
    return bodyStack_->currentIndex() == 1 && view_->currentPage() == view_->emptyPage();
}

QString MovimientosScreenBase::headerInfoText() const {
    QStringList parts;
    for (QLabel* l : infoBox_->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (!l->text().isEmpty()) parts << l->text();
    return parts.join(QStringLiteral(" · "));
}

QStringList MovimientosScreenBase::chipTexts() const {
    QStringList out;
    // Branch chips are told from the placeholder by object name; the placeholder's text is
    // returned only when there is no chip.
    for (QLabel* l : chipsBox_->findChildren<QLabel*>(QStringLiteral("chip"))) out << l->text();
    if (out.isEmpty())
        for (QLabel* l : chipsBox_->findChildren<QLabel*>(QStringLiteral("sinChips"))) out << l->text();
    return out;
}

void MovimientosScreenBase::render() {
    // The error takes the whole page only when no record is held. After a failed first read the
    // record is null and the page shows; after a failed refresh the earlier record is still there,
    // so the content stays with the error bar above it.
    const bool failed = !state_.loading && !state_.error.isEmpty() && !state_.entidad.is_object();
    failed_.setError(state_.error);
    // Emptied when the failure page shows, so the message appears in one place.
    reloadBar_->setError(failed ? QString() : state_.error);
    if (state_.loading) bodyStack_->setCurrentIndex(0);
    else if (failed) bodyStack_->setCurrentWidget(failed_.page);
    else bodyStack_->setCurrentIndex(1);
    renderHeader();
    renderChips();
    refreshListArea();
}

// An unnamed record is called by the configured prefix followed by its id. The name is left
// unshortened here; renderHeader() bounds it for display.
QString MovimientosScreenBase::displayName() const {
    const QString nombre = json_readers::textOrEmpty(fieldAt(state_.entidad, "nombre"));
    return nombre.isEmpty() ? config_.nombrePrefix + QString::number(id_) : nombre;
}

void MovimientosScreenBase::renderHeader() {
    const QString nombre = json_readers::textOrEmpty(fieldAt(state_.entidad, "nombre"));
    // Names come from the backend and may be of any length: show a bounded, wrappable part.
    nombre_->setText(nombre.isEmpty() ? displayName()
                                      : display_text::breakable(display_text::capped(nombre, display_text::kNameChars), 30));
    const Json& count = fieldAt(state_.resumen, "total_movimientos");

    auto* flow = static_cast<FilaFluida*>(infoBox_->layout());
    // The facts are rebuilt at each render, so the previous labels go first or they would pile up.
    flow->clear();
    QStringList parts = headerFacts();
    parts << QStringLiteral("Movimientos: ") + (count.is_null() ? QStringLiteral("0") : json_readers::textOrEmpty(count));
    for (const QString& text : parts) {
        auto* l = new QLabel(text, infoBox_);
        flow->addWidget(l);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        l->show();
    }
    // The number of labels decides how many lines the flow needs, so the surrounding layout is
    // told to ask for its size again.
    infoBox_->updateGeometry();

    registrar_->setVisible(puedeAjustar());
    // Needs permission, a loaded record and no open dialog. The last condition matters when a
    // reload renders the screen while the dialog is still up.
    registrar_->setEnabled(puedeAjustar() && state_.entidad.is_object() && !ajusteAbierto_);
    // The totals come from the reply's summary and are not added up from the rows.
    entradas_->setText(stock_dialog_support::qty(fieldAt(state_.resumen, "total_entradas")));
    salidas_->setText(stock_dialog_support::qty(fieldAt(state_.resumen, "total_salidas")));
    // Applied at render time too, since new contents do not necessarily resize the card.
    updateHeaderDirection();
}

void MovimientosScreenBase::renderChips() {
    auto* flow = static_cast<FilaFluida*>(chipsBox_->layout());
    flow->clear();
    // Counts chips actually made, so a list with nothing but malformed entries still shows the
    // placeholder.
    bool any = false;
    for (const Json& entry : state_.stocks) {
        if (!entry.is_object()) continue;  // a malformed entry is no branch to show
        const QString nombre = json_readers::textOrEmpty(fieldAt(fieldAt(entry, "sucursal"), "nombre"));
        auto* chip = new QLabel(chipsBox_);
        chip->setObjectName(QStringLiteral("chip"));
        chip->setText((nombre.isEmpty() ? QStringLiteral("Sucursal") : display_text::capped(nombre, display_text::kChipChars)) +
                      QStringLiteral(": ") +
                      stock_dialog_support::qty(fieldAt(entry, "existencias")));
        chip->setStyleSheet(QStringLiteral("#chip { border: 1px solid #BDBDBD; border-radius: 12px; padding: 4px 10px; }"));
        chip->setAccessibleName(chip->text());
        flow->addWidget(chip);
        chip->show();
        any = true;
    }
    if (!any) {
        auto* none = new QLabel(QStringLiteral("Sin sucursales con stock registradas."), chipsBox_);
        none->setObjectName(QStringLiteral("sinChips"));
        flow->addWidget(none);
        none->show();
    }
    chipsBox_->updateGeometry();
}

void MovimientosScreenBase::refreshListArea() {
    const Json prepared = prepareRows(state_.movimientos, state_.stocks);
    // A model reset clears the views' selection, so it is done only when the rows differ. The
    // render that starts a load and a mere change of view bring the same rows and leave the model
    // alone.
    if (prepared != model_->rows()) model_->setRows(prepared);
    chooseListView();
}

void MovimientosScreenBase::chooseListView() {
    // "auto" follows the view's breakpoint; "tabla" and "movil" force one layout.
    view_->setView(state_.vista == QLatin1String("tabla")  ? TableCardsView::View::Table
                   : state_.vista == QLatin1String("movil") ? TableCardsView::View::Cards
                                                            : TableCardsView::View::Auto);
}

void MovimientosScreenBase::updateHeaderDirection() {
    const bool narrow = headerCard_->width() < kHeaderNarrowWidth;
    headerNarrow_ = narrow;
    headerLayout_->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

bool MovimientosScreenBase::eventFilter(QObject* watched, QEvent* event) {
    // The base class's result is returned afterwards, so the resize still reaches the card and its
    // layout.
    if (event->type() == QEvent::Resize && watched == headerCard_) updateHeaderDirection();
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> MovimientosScreenBase::load() {
    // Taken before the first suspension; afterwards it is the only way to tell whether `this`
    // still exists.
    QPointer<MovimientosScreenBase> self(this);
    const std::string entidadKey = config_.entidadKey.toStdString();
    const std::string stocksKey = config_.stocksKey.toStdString();
    // The previous error is not cleared here but on success, and the spinner covers it in the
    // meantime.
    state_.loading = true;
    render();
    try {
        // The task is a named local so that it lives in the coroutine's frame for the whole wait.
        QCoro::Task<Json> request = config_.fetch();
        Json reply = co_await std::move(request);
        // Comes before any member is touched: the screen may have been closed during the request.
        if (!self) co_return;
        // Held by reference, so reply has to stay alive as long as the fields are being read.
        const Json& objeto = json_readers::objectReply(reply);
        const char* const kInvalida = "Respuesta invalida del servidor";
        // A missing key and an explicit null give the same null, which lets the checks below treat
        // both alike.
        auto field = [&](const std::string& key) -> Json { return objeto.contains(key) ? objeto[key] : Json(); };
        Json entidad = field(entidadKey);
        Json resumen = field("resumen");
        Json data = field("data");
        // A null record is accepted: the header then shows the fallback name and the adjustment
        // button stays disabled. Any other value that is not an object rejects the reply.
        if (!entidad.is_null() && !entidad.is_object()) throw std::runtime_error(kInvalida);
        if (resumen.is_null()) resumen = Json::object();
        else if (!resumen.is_object()) throw std::runtime_error(kInvalida);
        if (data.is_null()) data = Json::array();
        else if (!data.is_array()) throw std::runtime_error(kInvalida);
        // The branch stocks are nested in the record, so they are copied out before the record is
        // moved into state_.
        Json stocks = entidad.is_object() && entidad.contains(stocksKey) ? entidad[stocksKey] : Json();
        if (stocks.is_null()) stocks = Json::array();
        else if (!stocks.is_array()) throw std::runtime_error(kInvalida);
        // Everything was checked in locals first, so a malformed reply throws before this point
        // and leaves the data on screen whole, never half old and half new.
        state_.entidad = std::move(entidad);
        state_.resumen = std::move(resumen);
        state_.movimientos = std::move(data);
        state_.stocks = std::move(stocks);
        state_.error.clear();
    } catch (const std::exception& e) {
        // A failed request can also resume after the screen is gone, so this path needs its own
        // check before it writes the error or shows the toast.
        if (!self) co_return;
        state_.error = QStringLiteral("Error cargando movimientos: ") + apiErrorText(e);
        ToastService::show(this, state_.error, true);
    }
    // Reached after success and failure alike; otherwise the spinner would stay up.
    state_.loading = false;
    render();
}

QCoro::Task<void> MovimientosScreenBase::registrarAjuste() {
    // The button's conditions are tested again because the call does not depend on the button
    // being enabled.
    if (!puedeAjustar() || !state_.entidad.is_object() || ajusteAbierto_) co_return;
    QPointer<MovimientosScreenBase> self(this);
    // The flag holds the lock, not the disabled button alone: a reload during the dialog runs
    // renderHeader(), which sets the button afresh.
    ajusteAbierto_ = true;
    registrar_->setEnabled(false);  // one dialog at a time
    // Named locals: no temporary of the await expression has to outlive the suspension.
    OnSaved onSaved = [self]() { return reloadMovimientosIfShown(self); };
    // The dialog receives a callback that holds only a QPointer, so a save finishing after the
    // screen has closed reloads nothing.
    QCoro::Task<void> dialog = openAjuste(displayName(), std::move(onSaved));
    co_await std::move(dialog);
    if (!self) co_return;
    ajusteAbierto_ = false;
    // Worked out again rather than simply enabled, since a reload during the dialog may have
    // replaced the record.
    registrar_->setEnabled(puedeAjustar() && state_.entidad.is_object());
}

#include "moc_movimientos_screen_base.cpp"
