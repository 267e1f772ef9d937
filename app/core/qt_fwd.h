#pragma once

// The Qt classes our headers name only by pointer or reference, declared once so a header
// need not include (or list) them; the .cpp includes the real header.

class QAbstractButton;
class QAbstractItemView;
class QAction;
class QBoxLayout;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QObject;
class QPaintDevice;
class QPainter;
class QPdfDocument;
class QPlainTextEdit;
class QProgressBar;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTableView;
class QTableWidget;
class QTextDocument;
class QTimer;
class QToolButton;
class QUrl;
class QVBoxLayout;
class QVariantAnimation;
class QWidget;
