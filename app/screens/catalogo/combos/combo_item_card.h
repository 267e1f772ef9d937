#pragma once

#include <functional>

#include <QFrame>
#include <QString>

#include "core/qt_fwd.h"
#include "widgets/widgets_fwd.h"

namespace combo_pricing {
struct ComboPricingLinePreview;
}

// One product line of the combo form: the product picker, the quantity, the manual unit
// price, the remove button and the line's figures. From 760 px the three fields share one
// row (3 : 1 : 2) with the remove button; below that they stack.
class ComboItemCard : public QFrame {
    Q_OBJECT
public:
    ComboItemCard(const QString& quantity, const QString& price, QWidget* parent = nullptr);

    // The line's position in the form (renumbered when a line above goes).
    int index = 0;
    // Sets the position and names the line's controls after it ("Cantidad del producto 2"),
    // so that a screen reader tells the lines apart.
    void numerar(int position);

    // Puts a picker in place of the current one, which is deleted later (it may be the
    // one whose pick led here).
    void setPicker(SearchableSelectField* picker, const QString& key);
    SearchableSelectField* picker() const { return picker_; }
    const QString& pickerKey() const { return pickerKey_; }

    void setWide(bool wide);
    bool isWide() const { return wide_; }
    void showFigures(const combo_pricing::ComboPricingLinePreview& line, const std::function<QString(double)>& money);
    // Runs the checks of the picker, quantity and price; all of them show their message.
    bool validate();

    QLineEdit* quantityEdit() const { return quantity_; }
    QLineEdit* priceEdit() const { return price_; }
    FormFieldRow* quantityRow() const { return quantityRow_; }
    FormFieldRow* priceRow() const { return priceRow_; }
    QToolButton* removeButton() const { return remove_; }
    QLabel* baseLabel() const { return base_; }
    QLabel* normalLabel() const { return normal_; }
    QLabel* comboLabel() const { return combo_; }
    QLabel* tagLabel() const { return tag_; }

private:
    void place();

    bool wide_ = false;
    SearchableSelectField* picker_ = nullptr;
    QString pickerKey_;
    QGridLayout* grid_;
    QLineEdit* quantity_;
    QLineEdit* price_;
    FormFieldRow* quantityRow_;
    FormFieldRow* priceRow_;
    QWidget* priceBox_;
    QToolButton* remove_;
    QWidget* figures_;
    QLabel* base_;
    QLabel* normal_;
    QLabel* combo_;
    QLabel* tag_;
};
