// PLACEHOLDER list of the batch window, waiting for the grid control; see
// BatchFileList.h.
#include "app/batch/BatchFileList.h"

#include "app/batch/BatchRules.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QUrl>

namespace {

// Everything known about a row lives in its list item: the identifier from AddRow, the path from
// set_RowTag, the message from set_CellTag, which MessageDelegate paints over the row, and the
// picture from set_RowPicture, kept beside the icon made from it. Rows are reached by index
// through itemAt, whose null for an index outside the list makes setters do nothing and getters
// answer empty. Indexes shift when a row is removed, so a caller that must find a row again keeps
// its identifier and asks RowByID. Drops and keys go out through events.
enum Role { IdRole = Qt::UserRole, PathRole, TagRole, PictureRole };

// The row message as the window's design draws it: red, size 10, ending
// 10 points before the right edge, centred vertically.
constexpr int kMessageTextSize = 10;
const QColor kMessageColor(0xAA, 0x00, 0x00);

class MessageDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The base draws background, icon and file name first, so the message lies on top of them;
        // a long name is covered where they meet.
        QStyledItemDelegate::paint(painter, option, index);
        const QString message = index.data(TagRole).toString();
        if (message.isEmpty()) return;
        QFont font = option.font;
        font.setPointSize(kMessageTextSize);
        const QFontMetricsF metrics(font);
        const BatchRules::MessagePlace place =
            BatchRules::messagePlace(option.rect.width(), option.rect.height(),
                                     metrics.horizontalAdvance(message), metrics.ascent());
        // The view draws its rows with one painter, so the font and pen set here must not leak
        // into the next row.
        painter->save();
        painter->setFont(font);
        // The design's dark red, lightened where the list's base is dark.
        constexpr int kDarkBase = 128;
        // The brightness is multiplied by 1.9: red 170 becomes 323, past the limit of 255, so Qt
        // caps it and takes the excess off the saturation, giving a paler red.
        constexpr int kLighterPercent = 190;
        const bool darkBase = option.palette.color(QPalette::Base).lightness() < kDarkBase;
        painter->setPen(darkBase ? kMessageColor.lighter(kLighterPercent) : kMessageColor);
        // The place is counted from the row's own corner, hence the added left and top; the
        // point's y is the text's baseline, not its top.
        painter->drawText(QPointF(option.rect.left() + place.x, option.rect.top() + place.baseline),
                          message);
        painter->restore();
    }
};

} // namespace

BatchFileList::BatchFileList(QWidget* parent)
    : QListWidget(parent) {
    setObjectName(QStringLiteral("LBFiles"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    // A view does not own its delegate; the parent given here is what deletes it.
    setItemDelegate(new MessageDelegate(this));
}

// Identifiers count up from 1, leaving 0 for "none", and removal does not give them back: after
// rows 1, 2 and 3, removing 2 and adding another gives 4. An identifier held by a run therefore
// does not turn into another row's, not even after DeleteAllRows.
std::uint32_t BatchFileList::AddRow(const QString& text) {
    auto* item = new QListWidgetItem(text);
    item->setData(IdRole, mNextID);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    addItem(item);
    return mNextID++;
}

void BatchFileList::set_RowTag(std::int64_t row, const QString& path) {
    if (QListWidgetItem* item = itemAt(row)) item->setData(PathRole, path);
}

QString BatchFileList::CellTag(std::int64_t row, std::int64_t column) const {
    const QListWidgetItem* item = column == 0 ? itemAt(row) : nullptr;
    return item ? item->data(TagRole).toString() : QString();
}

QImage BatchFileList::RowPicture(std::int64_t row) const {
    const QListWidgetItem* item = itemAt(row);
    return item ? item->data(PictureRole).value<QImage>() : QImage();
}

void BatchFileList::RemoveRow(std::int64_t row) {
    // Deleting an item also takes it out of its list widget; for a row outside the list this
    // deletes null, which does nothing.
    delete itemAt(row);
}

void BatchFileList::DeleteAllRows() {
    clear();
}

bool BatchFileList::Selected(std::int64_t row) const {
    const QListWidgetItem* item = itemAt(row);
    return item && item->isSelected();
}

std::int64_t BatchFileList::ListCount() const {
    return count();
}

std::uint32_t BatchFileList::RowID(std::int64_t row) const {
    const QListWidgetItem* item = itemAt(row);
    return item ? item->data(IdRole).toUInt() : 0;
}

// A scan from the top, so its cost grows with the list. Identifier 0 matches no row, since AddRow
// starts at 1.
std::int64_t BatchFileList::RowByID(std::uint32_t id) const {
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(IdRole).toUInt() == id) return i;
    return -1;
}

QString BatchFileList::RowTag(std::int64_t row) const {
    const QListWidgetItem* item = itemAt(row);
    return item ? item->data(PathRole).toString() : QString();
}

void BatchFileList::set_CellTag(std::int64_t row, std::int64_t column, const QString& text) {
    if (QListWidgetItem* item = column == 0 ? itemAt(row) : nullptr) item->setData(TagRole, text);
}

void BatchFileList::set_RowPicture(std::int64_t row, const QImage& picture) {
    QListWidgetItem* item = itemAt(row);
    if (!item) return;
    item->setData(PictureRole, picture);
    item->setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
}

void BatchFileList::InvalidateRow(std::int64_t row) {
    if (QListWidgetItem* item = itemAt(row)) viewport()->update(visualItemRect(item));
}

void BatchFileList::Redraw() {
    viewport()->update();
}

void BatchFileList::dragEnterEvent(QDragEnterEvent* event) {
    // Unless the enter is accepted, Qt sends no drop. Whether the URLs are local files is decided
    // only in dropEvent.
    if (event->mimeData() && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void BatchFileList::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData() && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// The base is not called, so Qt inserts no rows of its own; the handler decides what is added. It
// is called even when no URL was local, with an empty list.
void BatchFileList::dropEvent(QDropEvent* event) {
    std::vector<imvaro::FolderItem> files;
    if (const QMimeData* data = event->mimeData())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) files.emplace_back(url.toLocalFile());
    event->acceptProposedAction();
    if (events.DropObject) events.DropObject(files);
}

// Backspace is fixed at 8 whatever text the platform gives it; a key without text, such as an
// arrow, is reported as 0, and "a" as 97. What the handler does not take goes on to the list,
// which keeps keyboard navigation working.
void BatchFileList::keyPressEvent(QKeyEvent* event) {
    constexpr int kBackspaceCode = 8;
    const int code = event->key() == Qt::Key_Backspace ? kBackspaceCode
                     : event->text().isEmpty()         ? 0
                                                       : event->text().front().unicode();
    if (events.KeyDown && events.KeyDown(code)) return;
    QListWidget::keyPressEvent(event);
}

QListWidgetItem* BatchFileList::itemAt(std::int64_t row) const {
    // The range is checked on the 64-bit index before it is narrowed to int, so a huge index
    // cannot wrap onto a real row.
    return row >= 0 && row < count() ? item(int(row)) : nullptr;
}
