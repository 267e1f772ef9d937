/*
 * Builds a configurable list screen over JSON records: a title, a row of search, drop-downs and
 * buttons, and a view that shows the same rows as a table or as cards. The config supplies the
 * functions that fetch, match and delete, and cargar stores what they return in all_ (a local
 * list) or state_ (a paged one). After a load, refresh lays the controls out again and showRows
 * hands the model the rows to show. loadSeq_ numbers the loads so that a late reply can't
 * overwrite a newer one, and state_.deleting bars a second delete while one runs. Loads and
 * deletes are coroutines that the screen may not outlive, so they test a QPointer after a wait
 * before they touch members.
 */
#include "widgets/records/record_list_screen.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/navigator.h"
#include "core/record_values.h"
#include "core/session_view.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "widgets/busy_indicator.h"
#include "widgets/chip_paint.h"
#include "widgets/confirm_delete.h"
#include "widgets/confirm_dialog.h"
#include "widgets/filtros_panel.h"
#include "widgets/material_icons.h"
#include "widgets/narrow_filter_toggle.h"
#include "widgets/pager_bar.h"
#include "widgets/plain_label.h"
#include "widgets/record_card.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/search_field.h"
#include "widgets/table_cards_view.h"

namespace record_columns {

// The path is copied into a string that the lambda owns, because the column is used long after
// this call and the caller's pointer need not last that long.
RowsTableModel::Column ruta(const QString& title, const char* path) {
    const std::string p = path;
    return {title, [p](const Json& r) { return record_values::textAtPath(r, p); }};
}

RowsTableModel::Column texto(const QString& title, const char* key) {
    const std::string k = key;
    return {title, [k](const Json& r) { return json_readers::textAt(r, k.c_str()); }};
}

// Text and chip colour come from the same activoEn test, so the two can't disagree about a row.
// Change the test in both lambdas or in neither.
RowsTableModel::Column activo(const QString& title, const char* key) {
    const std::string k = key;
    RowsTableModel::Column c{
        title, [k](const Json& r) { return record_values::activoEn(r, k) ? QStringLiteral("Activo") : QStringLiteral("Inactivo"); }};
    c.chip = [k](const Json& r) { return record_values::activoEn(r, k) ? chip_colors::verde() : chip_colors::gris(); };
    return c;
}

// The dash stands in for an empty text only; a value made of spaces is not empty and is shown as
// it is.
RowsTableModel::Column textoOGuion(const QString& title, const char* key) {
    const std::string k = key;
    return {title, [k](const Json& r) {
                const QString t = json_readers::textAt(r, k.c_str());
                return t.isEmpty() ? QStringLiteral("-") : t;
            }};
}

// Reads the id with record_values::rowId, not with the config's idDe. On a screen that sets its
// own idDe, this column and the row actions may therefore go by different ids.
RowsTableModel::Column idOGuion(const QString& title) {
    return {title, [](const Json& r) {
                const std::optional<qint64> id = record_values::rowId(r);
                return id ? QString::number(*id) : QStringLiteral("-");
            }};
}

// Both lambdas hold their own copy of the one test, so the wording and the chip colour follow the
// same reading of the field.
RowsTableModel::Column bandera(const QString& title, const char* key, const QString& si, const QString& no) {
    const std::string k = key;
    auto on = [k](const Json& r) { return record_values::banderaPredeterminada(fieldOrNull(r, k)); };
    RowsTableModel::Column c{title, [on, si, no](const Json& r) { return on(r) ? si : no; }};
    c.chip = [on](const Json& r) { return on(r) ? chip_colors::verde() : chip_colors::gris(); };
    return c;
}

}  // namespace record_columns

namespace record_filtros {

// Makes the filter that keeps one employee's rows. With no id the constructor builds no filter
// card and showRows lets the rows of other employees through as well.
RecordListConfig::FiltroEmpleado empleado(std::optional<qint64> id, std::function<QString(const Json&)> etiqueta) {
    RecordListConfig::FiltroEmpleado f;
    f.id = id;
    f.de = [](const Json& row) -> std::optional<qint64> {
        // The flat "empleado_id" wins, and the nested object is read only when that field isn't
        // found. A row {"empleado": {"id": 7}} thus goes by 7, while a row with neither gives
        // nullopt, which pasaFiltroEmpleado counts as no match.
        const Json* v = json_readers::field(row, "empleado_id");
        if (!v) {
            const Json& empleado = fieldOrNull(row, "empleado");
            if (!empleado.is_object()) return std::nullopt;
            v = json_readers::field(empleado, "id");
            if (!v) return std::nullopt;
        }
        // Going through the text form gives the parser one kind of input, whatever JSON type the
        // id came in.
        return json_readers::parseInteger(json_readers::textForm(*v));
    };
    f.etiqueta = std::move(etiqueta);
    return f;
}

}  // namespace record_filtros

namespace {

void agrandarTitulo(RecordCard& card) {
    QFont big = card.titleLabel()->font();
    big.setBold(true);
    big.setPixelSize(16);
    card.titleLabel()->setFont(big);
}

}  // namespace

// Order matters here. The search, the drop-downs and the buttons are made before the code that
// moves them between layouts, and refresh and cargar come last because they use the view, the
// model and the buttons. The parameter config has been moved from, so the body reads config_. all_
// starts as an empty array, not as a null pointer, so the row loops can run before the first
// reply.
RecordListScreen::RecordListScreen(RecordListConfig config, const SessionView& session, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), session_(session), all_(std::make_shared<Json>(Json::array())) {
    // idOf calls idDe without testing it, so it has to be set before any row is asked for its id.
    if (!config_.filas.idDe) config_.filas.idDe = [](const Json& r) { return record_values::rowId(r); };
    // The narrow menu layout counts as having cards even with no tarjeta function, since
    // makeCardAngosto fills a card without one.
    const bool cards = static_cast<bool>(config_.angosto.tarjeta) || menuAngosto();
    auto* col = new QVBoxLayout(this);
    // The 800 px rule is on the body less these margins: the view measures itself.
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);
    col->addWidget(makeScreenTitle(config_.titulo, this));
    // The member's blocks over the toolbar; hidden while it holds none.
    arriba_ = new QWidget(this);
    arribaCol_ = new QVBoxLayout(arriba_);
    arribaCol_->setContentsMargins(0, 0, 0, 0);
    arribaCol_->setSpacing(8);
    arriba_->hide();
    col->addWidget(arriba_);
    // Has to follow the creation of arriba_, because the filter card is inserted there.
    if (config_.filtroEmpleado.id) buildFiltroEmpleado();

    // Made without a parent: further down it goes either into the scrolling row or straight into
    // the main column, and Qt then reparents the widgets it holds.
    topRow_ = new QHBoxLayout();
    if (!config_.encabezado.isEmpty()) {
        encabezado_ = new QLabel(config_.encabezado, this);
        QFont bold = encabezado_->font();
        bold.setBold(true);
        encabezado_->setFont(bold);
        topRow_->addWidget(encabezado_);
    }
    if (!config_.filtros.isEmpty() && !panelFiltros()) {
        // The filter area takes the width the top row leaves: search and drop-downs side
        // by side from 800 px of it, one under the other below (eventFilter).
        filterArea_ = new QWidget(this);
        filterArea_->setObjectName(QStringLiteral("recordFilterArea"));
        filterBox_ = new QBoxLayout(QBoxLayout::LeftToRight, filterArea_);
        filterBox_->setContentsMargins(0, 0, 0, 0);
        filterBox_->setSpacing(8);
        filterBox_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        filterArea_->installEventFilter(this);
        topRow_->addWidget(filterArea_, 1);
    }
    // The search goes to one of three places: the filter area, the scrolling row at a fixed width,
    // or, when there are no drop-downs beside it, the top row with all the spare width.
    if (!config_.busqueda.hint.isEmpty()) {
        search_ = makeSearchField(config_.busqueda.hint, this, config_.busqueda.conLimpiar);
        if (filterBox_) {
            search_->setFixedWidth(config_.busqueda.ancho);
            filterBox_->addWidget(search_);
        } else if (panelFiltros()) {
            // The filters' own row and panel (layoutFilters) move it with the others.
            search_->setFixedWidth(config_.busqueda.ancho);
            topRow_->addWidget(search_);
        } else {
            topRow_->addWidget(search_, 1);
        }
    }
    for (const RecordListConfig::Filtro& f : config_.filtros) {
        // Each drop-down under its visible label ("Sucursal"), the two moving as one.
        auto* caja = new QWidget(this);
        auto* cajaCol = new QVBoxLayout(caja);
        cajaCol->setContentsMargins(0, 0, 0, 0);
        cajaCol->setSpacing(2);
        auto* etiqueta = new QLabel(f.etiqueta, caja);
        etiqueta->setTextFormat(Qt::PlainText);
        auto* choice = new ChoiceField(caja);
        choice->setEntries(f.entradas);
        choice->setValue(f.inicial);
        choice->setAccessibleName(f.etiqueta);
        choice->setToolTip(f.etiqueta);
        etiqueta->setBuddy(choice);
        cajaCol->addWidget(etiqueta);
        cajaCol->addWidget(choice);
        caja->setFixedWidth(config_.busqueda.anchoFiltro);
        if (filterBox_) filterBox_->addWidget(caja);
        else topRow_->addWidget(caja);
        // Kept in the order of config_.filtros, since filtrosEnviados pairs the two lists by
        // index.
        filtros_.append(choice);
        cajasFiltro_.append(caja);
        // Connected after setValue, so putting in the initial value can't start a load while the
        // view doesn't exist yet.
        connect(choice, &ChoiceField::valueChosen, this, [this] { cargar(1); });
    }
    // A row that scrolls keeps its controls packed to the left instead.
    if (panelFiltros()) topRow_->setAlignment(Qt::AlignLeft);
    else if (!filterBox_ && !search_) topRow_->addStretch(1);
    // The filter panel and the narrow menu have their own ways to move the buttons, so the toggle
    // is made for neither. Without cards there is no narrow layout to move them for.
    const bool conToggle = cards && !panelFiltros() && !menuAngosto() && config_.angosto.modo != RecordListConfig::Angosto::Modo::SinMasOpciones;
    // A paged list with "Actualizar" and the toggle moves both buttons as one row.
    QHBoxLayout* botonesRow = topRow_;
    // A local list isn't wrapped: its "Actualizar" stays in the top row and the toggle moves the
    // add button alone.
    if (conToggle && config_.botones.actualizar && !isLocal()) {
        botonesMovidos_ = new QWidget(this);
        botonesRow = new QHBoxLayout(botonesMovidos_);
        botonesRow->setContentsMargins(0, 0, 0, 0);
        topRow_->addWidget(botonesMovidos_);
    }
    // A local list has this button whatever the config says; a paged one has it on request.
    if (isLocal() || config_.botones.actualizar) {
        actualizar_ = new QPushButton(
            MaterialIcons::icon(QStringLiteral("refresh"), palette().color(QPalette::ButtonText), 18),
            QStringLiteral("Actualizar"), this);
        actualizar_->setAccessibleName(QStringLiteral("Actualizar"));
        actualizar_->setAutoDefault(false);
        botonesRow->addWidget(actualizar_);
        // On page 4, the button reloads page 4 with actualizarPaginaActual set and goes back to
        // page 1 without it.
        connect(actualizar_, &QPushButton::clicked, this,
                [this] { cargar(config_.botones.actualizarPaginaActual ? state_.currentPage : 1); });
    }
    agregar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 18),
                               config_.botones.agregar, this);
    agregar_->setAccessibleName(config_.botones.agregar);
    agregar_->setAutoDefault(false);
    botonesRow->addWidget(agregar_);
    if (conToggle)
        toggle_ = new NarrowFilterToggle(QStringLiteral("Más opciones"), topRow_,
                                         botonesMovidos_ ? botonesMovidos_ : agregar_, this);
    if (panelFiltros()) {
        // From the breakpoint the controls stand in one row that scrolls sideways rather
        // than widen the window; below it they move into the collapsed "Filtros" card.
        topRow_->setContentsMargins(0, 0, 0, 0);
        topRow_->setSpacing(12);
        auto* rowHost = new QWidget(this);
        rowHost->setLayout(topRow_);
        rowScroll_ = new QScrollArea(this);
        rowScroll_->setWidget(rowHost);
        rowScroll_->setWidgetResizable(true);
        rowScroll_->setFrameShape(QFrame::NoFrame);
        rowScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        rowScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        rowScroll_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Taken from the row's size hint once its controls and margins are in place. The vertical
        // bar is off, so a control that grows taller later, or is added after this, would be cut.
        rowScroll_->setFixedHeight(rowHost->sizeHint().height() + 14);
        col->addWidget(rowScroll_);
        panel_ = new FiltrosPanel(this);
        panel_->bodyLayout()->setSpacing(12);
        col->addWidget(panel_);
        // Wide, in the row at their widths (the add button at its own); narrow, stacked at
        // the card's full width.
        QVBoxLayout* column = panel_->bodyLayout();
        if (search_) filtrosFila_.add({search_, {topRow_}, {column}, config_.busqueda.ancho});
        for (QWidget* caja : cajasFiltro_) filtrosFila_.add({caja, {topRow_}, {column}, config_.busqueda.anchoFiltro});
        filtrosFila_.add({agregar_, {topRow_}, {column}});
        filtrosFila_.setPlaced(true);
    } else {
        col->addLayout(topRow_);
    }
    // Called after the top row joins the column, so the narrow panel and button row stand under
    // it, and after the search and both buttons exist, because it registers them to be moved.
    if (menuAngosto()) buildAngosto(col);

    if (conToggle) {
        // Below the breakpoint the add button leaves the top row: under it, or inside
        // "Más opciones" while that is on.
        col->addWidget(toggle_->holder());
        section_ = new QWidget(this);
        auto* sectionCol = new QVBoxLayout(section_);
        sectionCol->setContentsMargins(0, 0, 0, 0);
        sectionHeader_ = new QToolButton(section_);
        sectionHeader_->setText(QStringLiteral("Más opciones"));
        sectionHeader_->setAccessibleName(QStringLiteral("Más opciones"));
        sectionHeader_->setCheckable(true);
        sectionHeader_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        sectionHeader_->setArrowType(Qt::RightArrow);
        sectionCol->addWidget(sectionHeader_);
        sectionBody_ = new QWidget(section_);
        new QHBoxLayout(sectionBody_);
        sectionBody_->layout()->setContentsMargins(12, 0, 0, 0);
        sectionBody_->layout()->setAlignment(Qt::AlignLeft);
        // Starts hidden to match the unchecked header and its right arrow. The toggled handler
        // further down keeps arrow and body in step from then on.
        sectionBody_->hide();
        sectionCol->addWidget(sectionBody_);
        col->addWidget(section_);
        toggle_->setOpenTarget(sectionBody_->layout());
    }

    model_ = new RowsTableModel(this);
    model_->setColumns(config_.columnas);
    // The callback works out a row's actions when it is called, so permissions and a running
    // delete are read at that moment and not fixed here.
    if (config_.acciones.mostrar)
        model_->setActions(QStringLiteral("Acciones"), [this](const Json& r) { return actionsFor(r); });
    view_ = new TableCardsView(model_, this);
    // Without cards the table shows at every width.
    view_->setBreakpoint(cards ? config_.angosto.corte : 0);
    view_->table()->setAccessibleName(config_.titulo);
    if (config_.tabla.barrasVisibles) {
        view_->table()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view_->table()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    if (config_.tabla.anchoMinimo > 0) {
        // The columns share the width, each at least its part of the least width: a
        // narrower window scrolls the table sideways instead of squeezing it.
        // No column is narrower than the longest heading either, so no heading is cut
        // ("Fecha Programada").
        const int columns = std::max(1, model_->columnCount());
        // Measured on a bold copy of the header font, so a heading drawn in bold has room too.
        QFont bold = view_->table()->horizontalHeader()->font();
        bold.setBold(true);
        const QFontMetrics fm(bold);
        int heading = 0;
        for (int c = 0; c < model_->columnCount(); ++c)
            heading = std::max(heading, fm.horizontalAdvance(model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()));
        // The larger of the two limits wins. With anchoMinimo 900 and 6 columns the share is 150;
        // if the longest heading measures 140, then 140 + 32 = 172 is the limit used, and the
        // table begins to scroll below 6 * 172 = 1032.
        view_->table()->horizontalHeader()->setMinimumSectionSize(
            std::max(config_.tabla.anchoMinimo / columns, heading + 32));
        view_->table()->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        view_->table()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view_->table()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    // A local list shows its rows at once and gets no pager, which is why the code that uses
    // view_->pager() tests it first.
    if (!isLocal())
        view_->addPager(config_.textos.sustantivo, config_.angosto.pagerSoloTabla ? TableCardsView::PagerPlace::TableOnly
                                                                   : TableCardsView::PagerPlace::TableAndCards);
    if (!config_.textos.vacio.isEmpty()) view_->setEmptyText(config_.textos.vacio);
    if (config_.textos.vacioEnTarjeta && view_->emptyLabel()) {
        // The empty text stands centred inside a card at the top of the body.
        auto* card = new QFrame(view_->emptyPage());
        card->setObjectName(QStringLiteral("recordVacioTarjeta"));
        card->setFrameShape(QFrame::StyledPanel);
        auto* cardCol = new QVBoxLayout(card);
        cardCol->setContentsMargins(16, 24, 16, 24);
        // The cast is unchecked, so the empty page has to keep a QVBoxLayout as its layout.
        auto* emptyCol = static_cast<QVBoxLayout*>(view_->emptyPage()->layout());
        // removeWidget takes the label out of the layout but leaves it a child of the page; the
        // setParent call is what hands it to the card.
        emptyCol->removeWidget(view_->emptyLabel());
        view_->emptyLabel()->setParent(card);
        cardCol->addWidget(view_->emptyLabel());
        emptyCol->setContentsMargins(0, 0, 0, 0);
        emptyCol->addWidget(card);
        // The stretch takes the height left over and so holds the card at the top.
        emptyCol->addStretch(1);
    }
    if (!config_.botones.agregarVacio.isEmpty() && view_->emptyLabel()) {
        agregarVacio_ = new QPushButton(
            MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 18), config_.botones.agregarVacio,
            view_->emptyPage());
        agregarVacio_->setAccessibleName(config_.botones.agregarVacio);
        agregarVacio_->setAutoDefault(false);
        auto* emptyCol = static_cast<QVBoxLayout*>(view_->emptyPage()->layout());
        emptyCol->addWidget(agregarVacio_, 0, Qt::AlignHCenter | Qt::AlignTop);
        // Label at the bottom of its cell and button at the top of the next, so the two meet in
        // the middle of the page instead of drifting apart as it grows.
        emptyCol->setAlignment(view_->emptyLabel(), Qt::AlignHCenter | Qt::AlignBottom);
        connect(agregarVacio_, &QPushButton::clicked, this,
                [this] { Navigator::go(config_.ruta + QStringLiteral("/nuevo")); });
    }
    if (config_.tabla.encabezadoSecundario) view_->setSecondaryHeading();
    if (!config_.tabla.anchos.isEmpty()) {
        // The last column fills the width that the others leave, so the listed widths needn't add
        // up to the table's.
        view_->table()->horizontalHeader()->setStretchLastSection(true);
        for (int c = 0; c < config_.tabla.anchos.size(); ++c)
            view_->table()->horizontalHeader()->resizeSection(c, config_.tabla.anchos[c]);
    }
    if (cards) view_->setCardFactory([this](int row, QWidget* parent) { return makeCard(row, parent); });
    col->addWidget(view_, 1);
    // For local lists only: the total counts shown_, which the paged branches of showRows don't
    // fill.
    if (config_.tabla.pieTotal && isLocal()) {
        pie_ = new QLabel(this);
        pie_->setObjectName(QStringLiteral("RecordPieTotal"));
        pie_->setStyleSheet(QStringLiteral("#RecordPieTotal { padding: 6px 10px; background: palette(alternate-base); }"));
        pie_->hide();
        col->addWidget(pie_);
    }

    // The timer restarts with each keystroke and fires once typing pauses. With espera 400 and
    // keys at 0, 100 and 200 ms, one load starts at 600 ms. A local list filters in memory and
    // needs no wait.
    if (config_.busqueda.espera > 0 && !isLocal()) {
        searchTimer_ = new QTimer(this);
        searchTimer_->setSingleShot(true);
        searchTimer_->setInterval(config_.busqueda.espera);
        connect(searchTimer_, &QTimer::timeout, this, [this] { cargar(1); });
    }
    if (search_) {
        connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
            // Stored before any of the early returns, so a load started by Enter, a drop-down or a
            // button uses the text as it now stands.
            state_.busqueda = text;
            // The match is made within the page already loaded, so typing sends no request. The
            // text still goes to listar with the next load.
            if (config_.busqueda.enPagina) {
                showRows();
                return;
            }
            // The text is kept but nothing is matched yet; Enter starts the load, through the
            // connection below.
            if (config_.busqueda.alEnviar) return;
            // A local list only filters what it holds; a paged one asks for page 1 (after
            // the last keystroke, with a wait).
            if (isLocal()) showRows();
            else if (searchTimer_) searchTimer_->start();
            else cargar(1);
        });
    }
    if (search_ && config_.busqueda.alEnviar)
        connect(search_, &QLineEdit::returnPressed, this, [this] { cargar(1); });
    connect(agregar_, &QPushButton::clicked, this, [this] {
        if (config_.botones.abrirEncima) abrir(rutaNuevo());
        else Navigator::go(rutaNuevo());
    });
    if (toggle_) {
        // The state is stored first because refresh reads masOpciones to decide whether the
        // collapsible section shows.
        connect(toggle_, &NarrowFilterToggle::toggled, this, [this](bool on) {
            state_.masOpciones = on;
            refresh();
        });
        connect(sectionHeader_, &QToolButton::toggled, this, [this](bool open) {
            sectionHeader_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            sectionBody_->setVisible(open);
        });
    }
    // Crossing the breakpoint moves the filters and buttons and changes whether the total may
    // show, so the whole screen is brought up to date without a new load.
    connect(view_, &TableCardsView::wideChanged, this, [this] { refresh(); });
    // Asks again for the page held in state_, as cargar doesn't itself record the page it was
    // asked for.
    connect(view_, &TableCardsView::retryRequested, this, [this] { cargar(state_.currentPage); });
    // Table buttons end in the same runAction as the card buttons, so both obey the same checks.
    model_->connectActions(view_->delegate(), this, [this](const Json& row, const QString& name) { runAction(row, name); });
    if (PagerBar* pager = view_->pager())
        connect(pager, &PagerBar::pageRequested, this, [this](int page) { irPagina(page); });
    if (config_.tabla.pieSimple) applyAccountingFooter();

    refresh();
    cargar(1);
}

RecordListScreen::~RecordListScreen() = default;

// Has to run after addPager. On a local list there is no pager and nothing is changed.
void RecordListScreen::applyAccountingFooter() {
    PagerBar* pager = view_->pager();
    if (!pager) return;
    // A plain line, not the coloured band (the style sheet paints #PagerBar only).
    pager->setObjectName(QStringLiteral("PagerLinea"));
    pager->previousButton()->setToolTip(QStringLiteral("Anterior"));
    pager->previousButton()->setAccessibleName(QStringLiteral("Anterior"));
    pager->nextButton()->setToolTip(QStringLiteral("Siguiente"));
    pager->nextButton()->setAccessibleName(QStringLiteral("Siguiente"));
}

QToolButton* RecordListScreen::masOpcionesToggle() const { return toggle_ ? toggle_->button() : nullptr; }

// False also when there is no filter area, that is, with no drop-downs or with the filter panel in
// use.
bool RecordListScreen::filtersStacked() const {
    return filterBox_ && filterBox_->direction() == QBoxLayout::TopToBottom;
}

// Qt sends the resize event once the new size is in force, so width() is already the new one: 799
// stacks the controls, 800 puts them side by side. The event is still passed on, since the area
// needs its normal handling.
bool RecordListScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filterArea_ && event->type() == QEvent::Resize) {
        // Only the width decides, and stacking leaves the width as the row gives it.
        const auto dir = filterArea_->width() >= 800 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // Set only on a real change, so that ordinary resizing doesn't force a new layout at every
        // step.
        if (filterBox_->direction() != dir) filterBox_->setDirection(dir);
    }
    return QWidget::eventFilter(watched, event);
}

// Ignores a page outside 1 to lastPage and the page already shown: with 5 pages, a request for 0
// or 6 does nothing. Reloading the same page therefore has to call cargar directly.
void RecordListScreen::irPagina(int page) {
    if (page < 1 || page > state_.lastPage || page == state_.currentPage) return;
    cargar(page);
}

std::optional<qint64> RecordListScreen::idOf(const Json& row) const { return config_.filas.idDe(row); }

// Works out the buttons of one row for the table and for both kinds of card. A list with porRuta
// uses those actions alone; otherwise "Ver", "Editar" and "Eliminar" are offered by config and
// permission. The second value of an action says whether it is enabled.
QList<RowAction> RecordListScreen::actionsFor(const Json& row) const {
    // Without an id a row can neither be opened nor deleted.
    const bool idOk = idOf(row).has_value();
    QList<RowAction> out;
    // With ausentes set, a row without an id gets no buttons at all; otherwise they appear
    // disabled.
    if (config_.acciones.ausentes && !idOk) return out;
    // An empty permiso on an action means that it is offered to everyone.
    if (!config_.acciones.porRuta.isEmpty()) {
        for (const RecordListConfig::AccionRuta& a : config_.acciones.porRuta)
            if (a.permiso.isEmpty() || session_.hasPermission(a.permiso)) out.append({a.nombre, idOk, a.icono});
        return out;
    }
    // The permission keys are built from this prefix: "empleados" gives "empleados.ver",
    // "empleados.editar" and "empleados.eliminar".
    const QString p = config_.permiso;
    const bool iconos = config_.acciones.ausentes || config_.acciones.iconos;
    const bool colores = config_.acciones.colores;
    if (config_.acciones.ver && (!config_.acciones.verNecesitaPermiso || session_.hasPermission(p + QStringLiteral(".ver"))))
        out.append({QStringLiteral("Ver"), idOk, iconos ? QStringLiteral("visibility") : QString(),
                    colores ? QColor(0x1E, 0x88, 0xE5) : QColor()});
    const bool editar = session_.hasPermission(p + QStringLiteral(".editar"));
    // Without the permission "Editar" is left out, unless editarDeshabilitado asks for it to stay
    // visible but disabled. The card makers drop it in that case too.
    if (editar || config_.acciones.editarDeshabilitado)
        out.append({QStringLiteral("Editar"), idOk && editar, iconos ? QStringLiteral("edit") : QString(),
                    colores ? QColor(0x43, 0xA0, 0x47) : QColor()});
    // Needs a delete function in the config as well as the permission, and is disabled in all rows
    // while one delete is under way.
    if (config_.eliminar.enviar && session_.hasPermission(p + QStringLiteral(".eliminar")))
        out.append({QStringLiteral("Eliminar"), idOk && !state_.deleting, iconos ? QStringLiteral("delete") : QString(),
                    colores ? QColor(0xE5, 0x39, 0x35) : QColor()});
    return out;
}

// The title comes from the config's function if there is one, else from a non-null "nombre", else
// it is empty.
QWidget* RecordListScreen::makeCard(int row, QWidget* parent) {
    if (menuAngosto()) return makeCardAngosto(row, parent);
    const Json& r = model_->rowAt(row);
    QString titulo;
    if (config_.angosto.tituloTarjeta) titulo = config_.angosto.tituloTarjeta(r);
    else if (r.is_object() && r.contains("nombre") && !r["nombre"].is_null()) titulo = json_readers::textForm(r["nombre"]);
    auto* card = new RecordCard(titulo, parent);
    if (config_.angosto.tituloGrande) agrandarTitulo(*card);
    if (config_.angosto.tarjeta) config_.angosto.tarjeta(*card, r);
    const bool editar = session_.hasPermission(config_.permiso + QStringLiteral(".editar"));
    if (config_.acciones.mostrar)
        for (const RowAction& a : actionsFor(r)) {
            // A card leaves out the action the user may not take.
            if (!editar && a.name == QLatin1String("Editar")) continue;
            card->addButton(a, a.name == QLatin1String("Editar") ? RecordCard::ButtonStyle::Filled
                                                                 : RecordCard::ButtonStyle::Outlined);
        }
    // The click handler keeps its own copy, because r refers to a row of the model and the next
    // setRows may replace it while the card still stands.
    const Json copy = r;
    connect(card, &RecordCard::actionTriggered, this, [this, copy](const QString& name) { runAction(copy, name); });
    return card;
}

// Skips whatever the view holds that isn't a RecordCard, so the result can be shorter than the
// view's own list.
QList<RecordCard*> RecordListScreen::cards() const {
    QList<RecordCard*> out;
    for (QWidget* w : view_->cards())
        if (auto* c = qobject_cast<RecordCard*>(w)) out << c;
    return out;
}

// Carries out an action by name for the table and the cards. A row without an id does nothing, and
// neither does a name that matches no action.
void RecordListScreen::runAction(const Json& row, const QString& name) {
    const std::optional<qint64> id = idOf(row);
    if (!id) return;
    const QString idText = QString::number(*id);
    if (!config_.acciones.porRuta.isEmpty()) {
        // The short name is accepted too, since the menu of a narrow card sends corto in place of
        // nombre.
        for (const RecordListConfig::AccionRuta& a : config_.acciones.porRuta)
            if (a.nombre == name || (!a.corto.isEmpty() && a.corto == name)) {
                // Asked again at the click, as the permission may have changed since the button
                // was drawn.
                if (!a.permiso.isEmpty() && !session_.hasPermission(a.permiso)) return;
                // The parts are joined as they are, so the suffix brings its own slashes:
                // "/empleados" with "/ver/" and id 7 gives "/empleados/ver/7".
                const QString ruta = config_.ruta + a.sufijo + idText;
                if (config_.botones.abrirEncima) abrir(ruta);
                else if (Navigator* nav = Navigator::instance()) nav->push(ruta);
                return;
            }
        // With porRuta set, an unmatched name stops here and can't fall through to the built-in
        // actions below.
        return;
    }
    if (name == QLatin1String("Ver")) Navigator::go(config_.ruta + QStringLiteral("/ver/") + idText);
    else if (name == QLatin1String("Editar")) Navigator::go(config_.ruta + QStringLiteral("/editar/") + idText);
    else if (name == QLatin1String("Eliminar") && !state_.deleting) {
        // eliminar gets just the id, so the question for this row is left in a member for it. The
        // test on deleting keeps a second click from replacing the question of a delete in
        // progress.
        if (config_.eliminar.preguntaDe) preguntaFila_ = config_.eliminar.preguntaDe(row);
        eliminar(*id);
    }
}

// Leaves out a drop-down with no value chosen, and one whose clave is empty. The result goes to
// listar, the paged fetch.
QueryItems RecordListScreen::filtrosEnviados() const {
    QueryItems out;
    for (int i = 0; i < filtros_.size(); ++i) {
        const QString& clave = config_.filtros[i].clave;
        if (!clave.isEmpty() && filtros_[i]->hasValue()) out.append({clave, filtros_[i]->valueText()});
    }
    return out;
}

// Loads the whole list or one page and then refreshes the screen. Callers may drop the returned
// task: the coroutine starts at the call and runs on by itself. While it waits, the user can start
// another load or close the screen, and the checks after the wait cover both.
QCoro::Task<void> RecordListScreen::cargar(int page) {
    // If load 4 starts while load 3 waits, the reply to 3 finds loadSeq_ at 4 and leaves. It also
    // leaves state_.loading on, because load 4 is still running and will clear it.
    const unsigned seq = ++loadSeq_;
    state_.loading = true;
    view_->setError(QString());
    refresh();
    // Turns null when the screen is destroyed. It has to be tested before loadSeq_ or any other
    // member is read after a wait.
    QPointer<RecordListScreen> self(this);
    const QString prefix = config_.textos.errorCarga;
    const bool local = isLocal();
    const bool strict = config_.filas.paginas == RecordListConfig::Paginas::Estrictas;
    const bool contable = config_.filas.paginas == RecordListConfig::Paginas::Contables;
    const auto textoError = config_.textos.error;
    QString failure;
    bool failed = false;
    try {
        if (local) {
            // The function is copied to a local so that it stays alive in this coroutine while its
            // task runs. A lambda coroutine reads its captures from the function object, and
            // config_ goes away with the screen.
            auto listar = config_.filas.listarTodo;
            auto task = listar();
            Json rows = co_await std::move(task);
            if (!self) co_return;
            // A reply that a newer load superseded is dropped.
            if (seq != loadSeq_) co_return;
            *all_ = record_replies::listaLocal(rows);
            // Has to follow the new list directly: the prepared texts are matched to rows by
            // index.
            prepararBusqueda();
            emit filasCargadas();
            // A slot connected to filasCargadas may have destroyed the screen.
            if (!self) co_return;
        } else {
            auto listar = config_.filas.listar;
            auto task = listar(state_.busqueda, page, filtrosEnviados());
            const Json reply = co_await std::move(task);
            if (!self) co_return;
            if (seq != loadSeq_) co_return;
            if (contable) record_replies::tomarPaginaContable(reply, state_);
            else record_replies::tomarPagina(reply, state_, strict);
        }
    } catch (const std::exception& e) {
        // A failure of a superseded load is dropped without a message, just like its reply.
        if (!self || seq != loadSeq_) co_return;
        // A textoError function gives the whole message; the configured prefix is used only
        // without one.
        failure = textoError ? textoError(e) : prefix + apiErrorText(e);
        failed = true;
    }
    // Checked again because a slot of filasCargadas may have started a newer load.
    if (!self || seq != loadSeq_) co_return;
    // Cleared before refresh, which leaves the rows and the pager alone while loading is on.
    state_.loading = false;
    if (failed) {
        ToastService::show(this, failure, true);
        // Rows already shown stay; a list that holds none says why, with "Reintentar",
        // rather than look empty.
        if (local ? all_->empty() : state_.rows.empty()) view_->setError(failure);
    }
    refresh();
}

// Runs question, delete and reload as one flow. deleting is cleared in the first lambda once the
// request succeeds, or at the end when the flow finishes without that. A path that left it on
// would keep "Eliminar" disabled for good.
QCoro::Task<void> RecordListScreen::eliminar(qint64 id) {
    if (state_.deleting) co_return;
    // "Eliminar" stays off from the question until the delete's reply.
    state_.deleting = true;
    // Handing the model its rows again lets the actions be worked out anew, now with "Eliminar"
    // disabled.
    showRows();
    QPointer<RecordListScreen> self(this);
    // Refers to a member, so it is good only up to the wait below. What the lambdas need later is
    // copied for them.
    const RecordListConfig& c = config_;
    ConfirmDelete step{c.eliminar.preguntaDe ? preguntaFila_ : c.eliminar.pregunta, QStringLiteral("Eliminar"), c.eliminar.hecho,
                       c.eliminar.error};
    step.title = c.eliminar.titulo;
    step.doneNeutral = c.eliminar.neutral;
    auto eliminarFn = c.eliminar.enviar;
    const bool paginaActual = c.eliminar.recargarPaginaActual;
    auto flow = confirmDeleteReload(
        this, std::move(step),
        [self, eliminarFn, id]() -> QCoro::Task<void> {
            auto task = eliminarFn(id);
            co_await std::move(task);
            if (!self) co_return;
            // Cleared before the reload starts, so the code after the flow sees that the delete
            // went through and leaves the rows to the reload.
            self->state_.deleting = false;
            self->showRows();
        },
        [self, paginaActual]() -> QCoro::Task<void> {
            if (!self) co_return;
            auto reload = self->cargar(paginaActual ? self->state_.currentPage : 1);
            co_await std::move(reload);
        });
    co_await std::move(flow);
    // Answered "no", or the delete failed.
    if (!self || !state_.deleting) co_return;
    state_.deleting = false;
    showRows();
}

// Runs on every refresh, so each step sets a state outright and can be repeated. It needs view_,
// because the width class decides where the controls stand.
void RecordListScreen::layoutFilters() {
    const bool puedeCrear =
        !config_.botones.sinAgregar && session_.hasPermission(config_.permiso + QStringLiteral(".crear"));
    if (menuAngosto()) layoutAngosto();
    if (panel_ && panelFiltros()) {
        const bool wide = view_->isWide();
        filtrosFila_.apply(wide);
        rowScroll_->setVisible(wide);
        panel_->setVisible(!wide);
        // The two texts are swapped only when both are set; with one missing, the text given at
        // construction stays.
        if (!config_.textos.vacioTarjetas.isEmpty() && !config_.textos.vacio.isEmpty())
            view_->setEmptyText(wide ? config_.textos.vacio : config_.textos.vacioTarjetas);
    }
    if (agregarVacio_) agregarVacio_->setVisible(puedeCrear);
    // Permissions are asked anew on every rebuild.
    if (!config_.botones.agregarAngosto.isEmpty()) {
        const QString etiqueta = view_->isWide() ? config_.botones.agregar : config_.botones.agregarAngosto;
        agregar_->setText(etiqueta);
        agregar_->setAccessibleName(etiqueta);
    }
    if (toggle_) {
        const bool wide = view_->isWide();
        // "Actualizar" shows to everyone: the pair moves whatever the add button's key.
        toggle_->apply(wide, botonesMovidos_ ? true : puedeCrear);
        // The toggle moves the pair as a whole, so the permission has to hide the add button
        // within it.
        if (botonesMovidos_) agregar_->setVisible(puedeCrear);
        section_->setVisible(!wide && state_.masOpciones);
    } else {
        agregar_->setVisible(puedeCrear);
    }
    // Only this button is disabled during a load. The search and the drop-downs stay usable, since
    // a load they start replaces the one under way.
    if (actualizar_) actualizar_->setEnabled(!state_.loading);
}

// Gives the model the rows to show, without fetching anything. A paged list shows its page as it
// came, or narrowed with enPagina; a local one is filtered by employee and then by the search.
void RecordListScreen::showRows() {
    // The search is matched as typed (trimmed only for the emptiness test, unless the
    // member trims it), against the lower-cased text of each search key.
    const QString typed = state_.busqueda;
    // Unless recortada is set, outer spaces take part in the match: " Ana" becomes " ana", which
    // is found in "luis ana" but not in "ana ruiz". Trimmed to "ana", it is found in both.
    const QString needle = (config_.busqueda.recortada ? typed.trimmed() : typed).toLower();
    // This branch returns before the total and the filasFiltradas signal, which belong to local
    // lists.
    if (!isLocal()) {
        if (!config_.busqueda.enPagina || typed.trimmed().isEmpty()) {
            model_->setRows(state_.rows);
            return;
        }
        Json page = Json::array();
        for (const Json& r : state_.rows)
            for (const std::string& key : config_.busqueda.claves)
                if (json_readers::textAt(r, key.c_str()).toLower().contains(needle)) {
                    page.push_back(r);
                    // One matching key is enough. Going on would add the row again for each
                    // further key that matches.
                    break;
                }
        model_->setRows(page);
        return;
    }
    // A local list passes on indexes into all_ and not copies of the rows, so a keystroke doesn't
    // copy records.
    std::vector<size_t> picked;
    picked.reserve(all_->size());
    const bool all = typed.trimmed().isEmpty();
    const bool porEmpleado = config_.filtroEmpleado.id && config_.filtroEmpleado.filtraFilas;
    // The prepared texts count only while there is one per row; otherwise the search keys alone
    // decide.
    const bool porTextos = busquedaTextos_.size() == all_->size() && static_cast<bool>(config_.busqueda.textos);
    for (size_t i = 0; i < all_->size(); ++i) {
        const Json& r = (*all_)[i];
        if (porEmpleado && !pasaFiltroEmpleado(r)) continue;
        // A coincide function decides by itself, even with an empty search, and gets the text
        // exactly as typed. The employee filter has already been applied by then.
        if (config_.busqueda.coincide) {
            if (config_.busqueda.coincide(r, typed)) picked.push_back(i);
            continue;
        }
        bool pass = all;
        if (!pass && porTextos) pass = busquedaTextos_[i].contains(needle);
        for (const std::string& key : config_.busqueda.claves) {
            if (pass) break;
            pass = json_readers::textAt(r, key.c_str()).toLower().contains(needle);
        }
        if (pass) picked.push_back(i);
    }
    // The copy has to come before the move on the next line, which leaves picked without its
    // contents.
    shown_ = picked;
    model_->setRowsOf(all_, std::move(picked));
    refreshPie();
    emit filasFiltradas();
}

// Counts the rows that pass the filters, not the whole list: if 3 of 40 match, it reads "Total: 3"
// and the noun. It is hidden when none match, during a load, on an error and while cards are
// showing.
void RecordListScreen::refreshPie() {
    if (!pie_) return;
    pie_->setText(QStringLiteral("Total: %1 %2").arg(shown_.size()).arg(config_.textos.sustantivo));
    pie_->setVisible(!state_.loading && !view_->hasError() && !shown_.empty() && view_->showsTable());
}

// The route is taken by value because the coroutine goes on after its caller has returned, and a
// reference to the caller's string would no longer hold.
QCoro::Task<void> RecordListScreen::abrir(QString ruta) {
    if (!config_.botones.abrirEncima) {
        Navigator::go(ruta);
        co_return;
    }
    Navigator* nav = Navigator::instance();
    if (!nav) co_return;
    QPointer<RecordListScreen> self(this);
    auto pushed = nav->pushAndWait(ruta);
    // Waits until the screen pushed on top is closed. This one may be gone by then, hence the test
    // of self.
    co_await std::move(pushed);
    // Whatever happened there (saved, cancelled), the list loads again.
    if (self) self->cargar(self->state_.currentPage);
}

// Brings the screen in line with state_. During a load the old rows and page numbers stay in
// place, and the busy mark is all that is added to them.
void RecordListScreen::refresh() {
    layoutFilters();
    refreshFiltroEmpleado();
    if (!state_.loading) {
        showRows();
        if (PagerBar* pager = view_->pager()) pager->setPage(state_.currentPage, state_.lastPage, state_.total);
    }
    view_->setBusy(state_.loading);
    // showRows updates the total as well, but it is skipped during a load, which is just when the
    // total has to be hidden.
    refreshPie();
}

// ---- the human-resources options ----

void RecordListScreen::insertarArriba(QWidget* widget) {
    // arriba_ becomes the parent and so the owner of the widget; the block itself shows from the
    // first insertion on.
    widget->setParent(arriba_);
    arribaCol_->addWidget(widget);
    arriba_->show();
}

// Carries the filtered employee over to the new record: "/permisos" with id 7 gives
// "/permisos/nuevo?empleado_id=7". The id is added with a question mark, so rutaNueva has to come
// without a query of its own.
QString RecordListScreen::rutaNuevo() const {
    QString path = config_.botones.rutaNueva.isEmpty() ? config_.ruta + QStringLiteral("/nuevo") : config_.botones.rutaNueva;
    if (config_.filtroEmpleado.id) path += QStringLiteral("?empleado_id=") + QString::number(*config_.filtroEmpleado.id);
    return path;
}

// The label starts empty and gets its text from refreshFiltroEmpleado on the first refresh.
void RecordListScreen::buildFiltroEmpleado() {
    auto* card = new QFrame();
    card->setObjectName(QStringLiteral("recordFiltroEmpleado"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 6, 8, 6);
    filtroLabel_ = makePlainLabel(QString(), card);
    row->addWidget(filtroLabel_, 1);
    quitarFiltro_ = new QPushButton(
        MaterialIcons::icon(QStringLiteral("close"), palette().color(QPalette::ButtonText), 18),
        QStringLiteral("Quitar filtro"), card);
    quitarFiltro_->setFlat(true);
    quitarFiltro_->setAutoDefault(false);
    quitarFiltro_->setAccessibleName(QStringLiteral("Quitar filtro"));
    row->addWidget(quitarFiltro_);
    // The filter is dropped by going to the plain route; the id in config_ isn't changed here.
    connect(quitarFiltro_, &QPushButton::clicked, this, [this] { Navigator::go(config_.ruta); });
    filtroCard_ = card;
    insertarArriba(card);
}

// With no id or no reader function the row passes. With both, a row whose employee can't be read
// is left out.
bool RecordListScreen::pasaFiltroEmpleado(const Json& row) const {
    if (!config_.filtroEmpleado.id || !config_.filtroEmpleado.de) return true;
    const std::optional<qint64> id = config_.filtroEmpleado.de(row);
    return id && *id == *config_.filtroEmpleado.id;
}

// The label exists only if the constructor found an id, so the first test also covers the uses of
// that id below. A paged list doesn't fill all_ and therefore shows the id, as in "#7".
void RecordListScreen::refreshFiltroEmpleado() {
    if (!filtroLabel_) return;
    // The first loaded row of that employee names it, before any search; else its id.
    QString etiqueta;
    if (config_.filtroEmpleado.de)
        for (const Json& r : *all_) {
            const std::optional<qint64> id = config_.filtroEmpleado.de(r);
            if (!id || *id != *config_.filtroEmpleado.id) continue;
            if (config_.filtroEmpleado.etiqueta) etiqueta = config_.filtroEmpleado.etiqueta(r).trimmed();
            // Stops at the first row of that employee even if its label is empty; the id is then
            // shown.
            break;
        }
    if (etiqueta.isEmpty()) etiqueta = QStringLiteral("#") + QString::number(*config_.filtroEmpleado.id);
    const QString text = QStringLiteral("Filtrado por empleado: ") + etiqueta;
    filtroLabel_->setText(text);
    filtroLabel_->setAccessibleName(text);
}

void RecordListScreen::prepararBusqueda() {
    // Cleared on every load, so texts of the former list can't be matched to the new rows.
    busquedaTextos_.clear();
    if (!config_.busqueda.textos) return;
    // Made once per load: a keystroke only looks them through.
    busquedaTextos_.reserve(all_->size());
    // The line break keeps the texts apart: "ana" and "ruiz" become "ana\nruiz", so a search for
    // "aru" doesn't match across them. Lower case is needed because showRows compares with a
    // lower-cased needle.
    for (const Json& r : *all_) busquedaTextos_.push_back(config_.busqueda.textos(r).join(QLatin1Char('\n')).toLower());
}

// Sets up the two places the controls move to when narrow. The search and "Actualizar" may be
// missing, while the add button exists on every screen and is hidden by permission instead.
void RecordListScreen::buildAngosto(QVBoxLayout* col) {
    panel_ = new FiltrosPanel(this);
    panel_->bodyLayout()->setSpacing(8);
    col->addWidget(panel_);
    botonesAngosto_ = new QWidget(this);
    auto* botonesRow = new QHBoxLayout(botonesAngosto_);
    botonesRow->setContentsMargins(0, 0, 0, 0);
    col->addWidget(botonesAngosto_);
    // The search in "Filtros"; both buttons share the row under it.
    if (search_) filtrosFila_.add({search_, {topRow_, 1}, {panel_->bodyLayout()}});
    if (actualizar_) filtrosFila_.add({actualizar_, {topRow_}, {botonesRow, 1}});
    filtrosFila_.add({agregar_, {topRow_}, {botonesRow, 1}});
    filtrosFila_.setPlaced(true);
}

void RecordListScreen::layoutAngosto() {
    const bool wide = view_->isWide();
    filtrosFila_.apply(wide);
    // The search is the only control in this panel, so without one the panel would open empty and
    // stays hidden.
    panel_->setVisible(!wide && search_ != nullptr);
    botonesAngosto_->setVisible(!wide);
    if (encabezado_) encabezado_->setVisible(wide);
}

// The card for the narrow menu layout: its actions sit in a menu by the title, and the fields
// follow under a divider. It differs from makeCard in that the title is enlarged whatever
// tituloGrande says.
QWidget* RecordListScreen::makeCardAngosto(int row, QWidget* parent) {
    const Json& r = model_->rowAt(row);
    QString titulo;
    if (config_.angosto.tituloTarjeta) titulo = config_.angosto.tituloTarjeta(r);
    else titulo = json_readers::textAt(r, "nombre");
    auto* card = new RecordCard(titulo, parent);
    agrandarTitulo(*card);
    if (config_.acciones.mostrar) {
        // The menu leaves out "Editar" for a user without the key.
        const bool editar = session_.hasPermission(config_.permiso + QStringLiteral(".editar"));
        QList<RowAction> menu;
        // Taken by value because the name may be replaced by the short one for the menu. runAction
        // knows both names, so the click still finds its action.
        for (RowAction a : actionsFor(r)) {
            if (!editar && a.name == QLatin1String("Editar")) continue;
            for (const RecordListConfig::AccionRuta& ar : config_.acciones.porRuta)
                if (ar.nombre == a.name && !ar.corto.isEmpty()) a.name = ar.corto;
            menu << a;
        }
        card->setTrailingMenu(menu);
    }
    card->addDivider();
    if (config_.angosto.tarjeta) config_.angosto.tarjeta(*card, r);
    // Copied for the same reason as in makeCard: the handler may run after the model has been
    // given other rows.
    const Json copy = r;
    connect(card, &RecordCard::actionTriggered, this, [this, copy](const QString& name) { runAction(copy, name); });
    return card;
}

#include "moc_record_list_screen.cpp"
