#pragma once

// The home page's measures: its three width classes and the grid of the quick actions.

#include <QLayout>
#include <QList>

namespace inicio_layout {

// From the application window's width in logical pixels: compact below 720, medium up to
// (not including) 1100, wide from 1100.
enum class WidthClass { Compact, Medium, Wide };
WidthClass widthClassFor(qreal windowWidth);

inline constexpr int kColumnMaxWidth = 1180;
inline constexpr int kHeroSideBySide = 860;  // the hero card's inner width for two columns
inline constexpr int kGridGap = 12;

// The measures of a width class.
struct Sizes {
    int outer;         // left, top and right margin of the page
    int bottom;        // bottom margin of the page
    int gap;           // between sections
    int afterDashHeader;  // between the dashboard's header and what stands below it
    int betweenDashRows;  // between the dashboard's analytics row and its rankings row
    int sectionTitle;  // section titles' size
    int heroPadding;
    int greeting;
    int welcome;
    int quickPadding;  // the quick-actions section's inner margin
    int cajaPadding;
    int cajaIcon;
};
Sizes sizesFor(WidthClass widthClass);

// Quick-action columns for the section's inner width: 4 from 1020, 2 from 680, else 1.
int quickActionColumnsFor(int width);
// The dashboard's summary strip: 5 columns from 1080, 2 from 720, else 1.
int summaryColumnsFor(int width);

// The dashboard's breakpoints, each on the inner width of what it arranges.
inline constexpr int kDashboardHeaderRow = 760;  // header title and buttons in one row
inline constexpr int kDashboardPairRow = 980;    // two cards side by side
inline constexpr int kPieBesideLegend = 520;     // the pie beside its legend

}  // namespace inicio_layout

// Visible items in equal columns chosen by the width (the quick actions' rule unless
// another is given), 12 apart both ways, each row as tall as its tallest item.
class InicioGridLayout : public QLayout {
public:
    using ColumnsFor = int (*)(int width);
    explicit InicioGridLayout(QWidget* parent = nullptr, ColumnsFor columnsFor = inicio_layout::quickActionColumnsFor);
    ~InicioGridLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return doLayout(QRect(0, 0, width, 0), true); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    // The columns of the last layout.
    int columns() const { return columns_; }

private:
    int doLayout(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    ColumnsFor columnsFor_;
    mutable int columns_ = 1;
};
