// TamrinDataView::CellEdit: the grid's in-place editor, a container control
// made hidden when the grid opens and dropped when it closes. Only its shell
// and its events are here; the text fields and the editing cycle come with
// the grid's editing (the engine attaches its handlers to these events).
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace TamrinDataView {

class CellEdit : public QWidget {
    Q_OBJECT

public:
    explicit CellEdit(QWidget* parent = nullptr);
    ~CellEdit() override;

    // Each event passes the editor to the handler the engine attaches.
    struct Events {
        std::function<bool(CellEdit& sender)> HandlePaste;
        std::function<bool(CellEdit& sender, const QString& key)> mKeyDown;
        std::function<void(CellEdit& sender)> mlostfocus;
        std::function<void(CellEdit& sender)> mGotFocus;
        std::function<void(CellEdit& sender)> mTextChange;
    } events;
};

} // namespace TamrinDataView
