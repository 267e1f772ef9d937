#pragma once

// The lines of a line editor and the row that shows each one (the quotation's priced
// lines, a journal entry's lines): the lines are JSON objects in display order, each
// row a struct of the editor's own whose `widget` stands in the editor's column at the
// line's place. Setting the lines builds every row anew; removing one drops its row and
// leaves the others as they are, so a field being typed in keeps its focus.

#include <functional>

#include <QList>
#include <QObject>
#include <QVBoxLayout>
#include <QWidget>

#include "core/json.h"

template <class Row>
class LineRows {
public:
    // `make` builds the row of line `index` (already in lines()), not yet placed.
    LineRows(QVBoxLayout* column, std::function<Row(int index)> make) : column_(column), make_(std::move(make)) {}

    // Every line that is an object, each with a new row.
    void setLines(Json lines) {
        for (Row& r : rows_) delete r.widget;
        rows_.clear();
        lines_ = Json::array();
        if (lines.is_array())
            for (Json& l : lines)
                if (l.is_object()) lines_.push_back(std::move(l));
        for (int i = 0; i < count(); ++i) place(i);
    }
    void append(Json line) {
        lines_.push_back(std::move(line));
        place(count() - 1);
    }
    // False when `index` is no line.
    bool remove(int index) {
        if (index < 0 || index >= count()) return false;
        lines_.erase(lines_.begin() + index);
        Row gone = rows_.takeAt(index);
        // Its signals may still be on their way: the widget goes once they are.
        gone.widget->hide();
        gone.widget->deleteLater();
        return true;
    }

    int count() const { return static_cast<int>(lines_.size()); }
    const Json& lines() const { return lines_; }
    Json& line(int index) { return lines_[static_cast<size_t>(index)]; }
    const QList<Row>& rows() const { return rows_; }
    // The row at `index`, none outside the lines.
    const Row* row(int index) const { return index >= 0 && index < rows_.size() ? &rows_[index] : nullptr; }
    // One widget of the row at `index` (`&Row::precio`); none outside the lines.
    template <class T>
    T* part(int index, T* Row::*member) const {
        const Row* r = row(index);
        return r ? r->*member : nullptr;
    }
    // The line whose row widget is `widget`; -1 for none (a row already removed).
    int indexOf(const QObject* widget) const {
        for (int i = 0; i < rows_.size(); ++i)
            if (rows_[i].widget == widget) return i;
        return -1;
    }

private:
    void place(int index) {
        Row r = make_(index);
        column_->insertWidget(index, r.widget);
        rows_.insert(index, r);
    }

    QVBoxLayout* column_;
    std::function<Row(int)> make_;
    Json lines_ = Json::array();
    QList<Row> rows_;
};
