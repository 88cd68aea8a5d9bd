#include "TextbookChooser.h"
#include "ProgramCaption.h"

#include "Gbk.h"
#include "LessonIndex.h"
#include "QtMessageBoxes.h"
#include "TextbookFiles.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>

namespace {

const QColor kListBackground(0, 255, 255);
const QColor kListText(255, 0, 100);
constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kLessonRole = Qt::UserRole + 2;

// Draws a grid line under each row, as the report view's grid lines do.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(QColor(0, 170, 170));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
    // Roomy rows: easier for a child to hit.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 10);
    }
};

} // namespace

TextbookChooser::TextbookChooser(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("选择课本"));
    setModal(true);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("control1027"));
    // A book with a lesson index opens onto its textbook lessons; a double click chooses.
    m_list->setRootIsDecorated(true);
    m_list->setExpandsOnDoubleClick(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSortingEnabled(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setItemDelegate(new GridDelegate(m_list));

    m_btnOK = new QPushButton(QStringLiteral("选定"), this);
    m_btnOK->setObjectName(QStringLiteral("control1"));
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("取消"), this);
    m_btnCancel->setObjectName(QStringLiteral("control2"));
    connect(m_btnOK, &QPushButton::clicked, this, &TextbookChooser::choose);
    connect(m_btnCancel, &QPushButton::clicked, this, &TextbookChooser::cancel);
    // A double click chooses, as the child expects from a list.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { choose(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnOK);
    buttons->addSpacing(24);
    buttons->addWidget(m_btnCancel);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    QFont buttonFont(QStringLiteral("楷体_GB2312"));
    buttonFont.setPixelSize(18);
    for (QPushButton* b : {m_btnOK, m_btnCancel}) {
        b->setFont(buttonFont);
        b->setMinimumSize(88, 32);
    }
    resize(340, 300);
}

TextbookChooser::~TextbookChooser() = default;

bool TextbookChooser::setUp()
{
    if (m_bInitialised)
        return true;
    m_bInitialised = true;

    const QByteArray folder =
        QByteArray(m_szBookDir, static_cast<int>(strnlen(m_szBookDir, sizeof m_szBookDir)))
        + "/book";
    QList<TextbookFiles::Book> books;
    TextbookFiles::List(folder, &books);

    QPalette pal = m_list->palette();
    m_hBkBitmap = QPixmap(QStringLiteral(":/bitmaps/155.png"));
    if (m_hBkBitmap.isNull())
        pal.setColor(QPalette::Base, kListBackground);
    else
        pal.setBrush(QPalette::Base, QBrush(kListBackground, m_hBkBitmap)); // tiled
    pal.setColor(QPalette::Text, kListText);
    m_list->setPalette(pal);

    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("书名"), QStringLiteral("位置")});
    m_list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->setColumnHidden(1, true); // the path: width 0, never shown

    m_font = QFont(QStringLiteral("楷体_GB2312"));
    m_font.setPixelSize(20);
    m_list->setFont(m_font);

    auto addItem = [this](const QString& title, const QByteArray& path) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, title);
        item->setText(1, Gbk::ToUnicode(path));
        item->setData(1, kPathRole, path);
        return item;
    };
    if (!m_reviewBook.path.isEmpty()) {
        QTreeWidgetItem* line = addItem(m_reviewBook.title, m_reviewBook.path);
        if (m_reviewBook.empty) {
            line->setFlags(Qt::NoItemFlags); // shown, never selected nor opened
            line->setData(1, kPathRole, QByteArray());
        }
    }
    for (const TextbookFiles::Book& book : books) {
        const QByteArray title = TextbookFiles::Title(book.fileName);
        if (title.isEmpty())
            continue;
        QTreeWidgetItem* item = addItem(Gbk::ToUnicode(title), book.path);
        for (const LessonIndex::TextbookLesson& lesson :
             LessonIndex::ForBook(QString::fromUtf8(Gbk::ToLocalPath(book.path))).TextbookLessons()) {
            auto* child = new QTreeWidgetItem(item, {lesson.title});
            child->setData(1, kPathRole, book.path);
            child->setData(1, kLessonRole, lesson.firstLesson);
        }
    }
    m_btnOK->setFocus();
    return true;
}

void TextbookChooser::showEvent(QShowEvent* event)
{
    setUp();
    QDialog::showEvent(event);
}

void TextbookChooser::choose()
{
    // The first selected row, a book or one of its lessons, in the list's order; a line
    // without a book (the empty review book) is never taken.
    QTreeWidgetItem* chosen = nullptr;
    for (QTreeWidgetItemIterator it(m_list, QTreeWidgetItemIterator::Selected); *it && !chosen; ++it)
        if (!(*it)->data(1, kPathRole).toByteArray().isEmpty())
            chosen = *it;
    if (!chosen) {
        QtMessageBoxes standard;
        MessageBoxes* boxes = m_pMessages ? m_pMessages : &standard;
        boxes->Show(this, Gbk::FromUtf8("请选择课本"), QByteArrayLiteral(MIRELO_CAPTION));
        return;
    }
    m_strBookPath = chosen->data(1, kPathRole).toByteArray();
    const QVariant lesson = chosen->data(1, kLessonRole);
    m_nLesson = lesson.isValid() ? lesson.toInt() : -1;
    done(kOK);
}

void TextbookChooser::cancel()
{
    done(kCancel);
}

void TextbookChooser::reject()
{
    cancel(); // Escape and the window's close button cancel too
}
