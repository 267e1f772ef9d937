#pragma once

// Our shared widgets as headers name them by pointer or reference, declared once; the .cpp
// includes the widget's own header.

class ButtonSpinner;
class ChoiceField;
class CollapsibleFilters;
class DetailCard;
class FilaFluida;
class FiltrosPanel;
class FormFieldRow;
class NarrowFilterToggle;
class PagerBar;
class PdfPreviewWidget;
class PullToRefreshArea;
class RecordCard;
class RecordPages;
class RemoteImageCache;
class RemotePhoto;
class RetryBar;
class RowActionsDelegate;
class RowsTableModel;
class SearchableSelectField;
class TableCardsView;
