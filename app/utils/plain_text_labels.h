#pragma once

// Text shown by a label is its characters: a name from the backend or a user that
// looks like markup ("<b>x</b><img src=…>") is not rendered, linked or loaded. Qt's
// own default (Qt::AutoText) renders any text that looks like markup, so one rule for
// the whole application, installed once at start-up as an application event filter,
// turns every label that is still on the automatic format into plain text when it is
// polished (before it is first shown). A label whose code sets Qt::RichText (and
// escapes what it puts in it) keeps it. Tooltips likewise: a widget's or a table cell's
// tooltip that looks like markup is shown as its characters, unless it starts with
// "<qt>" or "<html>", the code's own rich text (display_text::plainToolTip marks so).

namespace plain_text_labels {

// Installs the rule on the running QApplication; a second call changes nothing.
void install();

}  // namespace plain_text_labels
