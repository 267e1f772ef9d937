#pragma once

#include <optional>
#include <utility>

#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

// A start and an end date on two calendars between two bounds, with a help text,
// "Cancelar" and "Aplicar". The end is never before the start: moving the start past it
// moves the end along. Initial dates outside the bounds open at the nearest day.
class DateRangePickerDialog : public EndingDialog {
    Q_OBJECT
public:
    using Range = std::pair<QDate, QDate>;

    DateRangePickerDialog(Range initial, QDate minimum, QDate maximum, const QString& helpText,
                          QWidget* parent = nullptr);
    ~DateRangePickerDialog() override;

    // Opens the dialog over `parent` and completes with the range applied, none when
    // cancelled or closed (also when the parent goes away meanwhile).
    static QCoro::Task<std::optional<Range>> pick(QWidget* parent, Range initial, QDate minimum, QDate maximum,
                                                  const QString& helpText);

    QCalendarWidget* startCalendar() const { return start_; }
    QCalendarWidget* endCalendar() const { return end_; }
    QLabel* helpLabel() const { return help_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }
    std::optional<Range> picked() const { return picked_; }

    void done(int result) override;

private:
    QCalendarWidget* start_;
    QCalendarWidget* end_;
    QLabel* help_;
    QPushButton* apply_;
    QPushButton* cancel_;
    QDate maximum_;
    std::optional<Range> picked_;
};
