#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/json.h"
#include "core/qt_fwd.h"
#include "screens/catalogo/combos/combo_pricing.h"
#include "widgets/searchable_select_field.h"
#include "widgets/widgets_fwd.h"

class ComboItemCard;
class CombosService;
class ProductosService;

// Creates or edits one combo: name, description, the optional global discount, the
// active flag, the optional validity window (local time) and two or more product lines.
// The preview of every line and of the whole combo follows each change. A form whose
// combo or product list could not be loaded refuses to save: posting it would replace the
// stored lines and dates with ones the user never saw.
class ComboFormScreen : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool loading = true;
        bool saving = false;
        bool loadFailed = false;
        QString discountType = QStringLiteral("percentage");
        bool active = true;
        bool limitedTime = false;
        std::optional<QDateTime> start, end;
        combo_pricing::ComboProductos productos;  // sorted by name
        std::vector<combo_pricing::ComboItemInput> lines;
    };

    ComboFormScreen(CombosService& combos, ProductosService& productos, std::optional<qint64> id,
                    QWidget* parent = nullptr);
    ~ComboFormScreen() override;

    bool _isEditing() const { return id_.has_value(); }
    QCoro::Task<void> _load();
    QCoro::Task<void> _guardar();
    QCoro::Task<void> _pickDateTime(bool forStart);
    void _addItem();
    void _removeItem(int index);
    combo_pricing::ComboPricingPreview _buildPricingPreview() const;
    // The body the save posts, from what is typed now.
    Json comboBody() const;

    const State& state() const { return state_; }
    QString title() const;
    QToolButton* backButton() const { return back_; }
    QLineEdit* nameEdit() const { return name_; }
    FormFieldRow* nameRow() const { return nameRow_; }
    QPlainTextEdit* descriptionEdit() const { return description_; }
    QComboBox* discountTypeBox() const { return discountType_; }
    QLineEdit* discountValueEdit() const { return discountValue_; }
    FormFieldRow* discountValueRow() const { return discountValueRow_; }
    QLabel* normalTotalLabel() const { return normalTotal_; }
    QLabel* comboTotalLabel() const { return comboTotal_; }
    QLabel* savingsLabel() const { return savings_; }
    QCheckBox* activeSwitch() const { return active_; }
    QCheckBox* limitedSwitch() const { return limited_; }
    QPushButton* startButton() const { return startButton_; }
    QPushButton* endButton() const { return endButton_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    const std::vector<ComboItemCard*>& cards() const { return cards_; }
    QWidget* formBody() const { return body_; }
    // The failed load, told over the form with "Reintentar".
    RetryBar* loadError() const { return loadError_; }
    bool discountRowSideBySide() const { return discountWide_; }
    bool windowButtonsSideBySide() const { return windowWide_; }

    // "dd/MM/yyyy HH:mm" in Honduras time, or "Seleccionar".
    static QString _formatDateTime(const std::optional<QDateTime>& value);
    // `nombre` ("Producto" when absent), then " | L " and `precio` as stored when given.
    static QString _productLabel(const Json& product);
    static bool _toBool(const Json* value, bool fallback = false);
    // ISO 8601 text as that moment (shown on the Honduras clock); none when absent, blank or unreadable.
    static std::optional<QDateTime> _parseDate(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> _cargarCombo(qint64 id);
    void fillFromCombo(const Json& combo);
    void setProductos(Json list);
    void replaceLines(std::vector<combo_pricing::ComboItemInput> lines);
    ComboItemCard* makeCard(const combo_pricing::ComboItemInput& line);
    SearchableSelectField* makePicker(int index);
    QString pickerKey(int index) const;
    void syncPickers();
    void updatePreview();
    void updateDiscountLabel();
    void updateWindow();
    void applyWidth(int width);
    void refresh();
    combo_pricing::ComboDiscount discount() const;

    CombosService& combos_;
    ProductosService& productos_;
    std::optional<qint64> id_;
    State state_;
    QList<SearchableSelectOption> options_;
    std::vector<ComboItemCard*> cards_;
    bool discountWide_ = false;
    bool windowWide_ = false;
    bool itemsWide_ = false;

    QLabel* title_;
    RetryBar* loadError_;
    QToolButton* back_;
    QStackedWidget* stack_;
    QWidget* body_;
    QLineEdit* name_;
    FormFieldRow* nameRow_;
    QPlainTextEdit* description_;
    QGridLayout* discountGrid_;
    QComboBox* discountType_;
    FormFieldRow* discountTypeRow_;
    QLineEdit* discountValue_;
    FormFieldRow* discountValueRow_;
    QLabel* normalTotal_;
    QLabel* comboTotal_;
    QLabel* savings_;
    QCheckBox* active_;
    QCheckBox* limited_;
    QWidget* window_;
    QGridLayout* windowGrid_;
    QPushButton* startButton_;
    QPushButton* endButton_;
    QPushButton* add_;
    QVBoxLayout* linesCol_;
    QPushButton* save_;
    QPushButton* cancel_;
};
