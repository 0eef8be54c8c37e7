// PLACEHOLDER, waiting for the grid control TamrinDataView::DataView: the
// batch window's file list as a plain QListWidget, with just what the window
// and its run controller ask of the grid (rows with identifiers, a path as
// row tag, a message as cell tag, a row picture, file drops, Backspace).
// When the grid control lands, LBFiles becomes a DataView configured as the
// window's design says, and a BatchList adapter over it replaces this class
// whole; the window's handlers keep their names.
//
// Threads: main thread only.
#pragma once

#include "app/batch/BatchController.h"
#include "platform/files/FolderItem.h"

#include <QListWidget>
#include <functional>
#include <vector>

class BatchFileList : public QListWidget, public BatchList {
    Q_OBJECT
public:
    explicit BatchFileList(QWidget* parent = nullptr);

    // ---- What the window uses of the grid -----------------------------------------

    // A row with the text in its one cell; its identifier.
    std::uint32_t AddRow(const QString& text);
    std::int64_t LastIndex() const { return ListCount() - 1; }
    void set_RowTag(std::int64_t row, const QString& path);
    QString CellTag(std::int64_t row, std::int64_t column) const;
    QImage RowPicture(std::int64_t row) const;
    void RemoveRow(std::int64_t row);
    void DeleteAllRows();
    bool Selected(std::int64_t row) const;

    // ---- BatchList ------------------------------------------------------------------

    std::int64_t ListCount() const override;
    std::uint32_t RowID(std::int64_t row) const override;
    std::int64_t RowByID(std::uint32_t id) const override;
    QString RowTag(std::int64_t row) const override;
    void set_CellTag(std::int64_t row, std::int64_t column, const QString& text) override;
    void set_RowPicture(std::int64_t row, const QImage& picture) override;
    void InvalidateRow(std::int64_t row) override;
    void Redraw() override;

    struct Events {
        // Local files and folders dropped on the list, in drag order (an
        // empty list for a drag that offered none).
        std::function<void(const std::vector<imvaro::FolderItem>& files)> DropObject;
        // A key typed in the list, by its character code; true when handled.
        std::function<bool(int key)> KeyDown;
    } events;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QListWidgetItem* itemAt(std::int64_t row) const;

    std::uint32_t mNextID = 1;
};
