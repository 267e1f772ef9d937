#pragma once

#include <initializer_list>

#include <QString>

#include "widgets/widgets_fwd.h"

// A list's wide table that keeps its columns: named `name` for screen readers, with
// both scroll bars always shown (a narrower window scrolls it sideways), the heading in
// the family's secondary colour and the columns' widths from the first.
void setUpWideTable(TableCardsView* view, const QString& name, std::initializer_list<int> widths);
