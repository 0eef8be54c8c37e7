// What the batch window's tests share: presets in the store, a window opened
// and shown (offscreen) with its grid settled, and Qt events sent to the grid
// as the window system delivers them (drags and drops of file URLs, clicks
// on rows with modifiers, keys), and answering a modal box from its loop.
#pragma once

#include "app/batch/batchProc.h"
#include "app/dialogs/PresetMenu.h"
#include "app/shell/Preferences.h"
#include "tests/app/app_settings_fixture.h"
#include "tests/app/batch/batch_fixture.h"
#include "tests/kit/grid/GridSettle.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <set>

using testsupport::whenModal;

class BatchWindowTest : public BatchTest {
protected:
    using i64 = std::int64_t;

    void SetUp() override {
        BatchTest::SetUp();
        // A window without a preset converts with these.
        testapp::resetAppSettings();
        App::instance().set_watermark(false);
        App::instance().preserveDate = false;
    }

    static void storePresets(const QVariantList& presets) {
        ASSERT_TRUE(Preferences::MyPref->SetAppValue(QStringLiteral("Presets"), presets));
        ASSERT_TRUE(Preferences::MyPref->AppSynchronize());
    }
    static QVariantMap preset(const QString& label, int mode, int size, int quality) {
        return {{"Label", label}, {"Mode", mode}, {"Size", size}, {"Quality", quality}};
    }

    // A window as the menu opens it, its grid open and settled. The summary
    // goes to messages unless realBox, when the modal box itself shows.
    batchProc* openWindow(bool realBox = false) {
        auto* window = new batchProc;
        if (!realBox)
            window->events.ShowMessage = [this](const QString& text) { messages << text; };
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        settleGrid(window);
        return window;
    }

    // Runs the loop until none of the grid's deferred passes waits.
    static bool settleGrid(batchProc* window) { return gridtest::settleGrid(*window->LBFiles); }

    // The URL a file manager puts on a drag: the path's bytes percent-encoded.
    static QUrl urlOf(const QByteArray& nativePath) {
        return QUrl::fromEncoded("file://" + nativePath.toPercentEncoding("/"));
    }
    static std::unique_ptr<QMimeData> filesDrag(const QList<QByteArray>& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QByteArray& p : paths)
            urls << urlOf(p);
        data->setUrls(urls);
        return data;
    }
    static QByteArray bytes(const QString& path) { return path.toUtf8(); }

    // A drag over the grid's middle, then its drop; false when the grid
    // refused the drag (the drop is then not sent).
    static bool dragAndDrop(batchProc* window, const QMimeData* data) {
        QWidget* g = window->LBFiles;
        const QPoint p = g->rect().center();
        QDragEnterEvent enter(p, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(g, &enter);
        QDragMoveEvent move(p, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(g, &move);
        if (!move.isAccepted()) return false;
        QDropEvent drop(QPointF(p), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(g, &drop);
        settleGrid(window);
        return drop.isAccepted();
    }
    // Files dropped through the handler, as the grid hands a drop on.
    static void dropFiles(batchProc* window, const QStringList& paths) {
        QList<QByteArray> native;
        for (const QString& p : paths)
            native << bytes(p);
        window->LBFiles_DropObject(filesDrag(native).get(), Qt::CopyAction);
        settleGrid(window);
    }

    // The middle of a row's cell in the grid's coordinates.
    static QPoint rowPoint(batchProc* window, i64 row) {
        const auto r = window->LBFiles->ViewRectFromCell(row, 0);
        return QPoint(int(r.Left + r.Width / 2), int(r.Top + r.Height / 2));
    }
    static void clickRow(batchProc* window, i64 row, Qt::KeyboardModifiers mods = {}) {
        QWidget* g = window->LBFiles;
        const QPointF p(rowPoint(window, row));
        QMouseEvent press(QEvent::MouseButtonPress, p, g->mapToGlobal(p), Qt::LeftButton,
                          Qt::LeftButton, mods);
        QCoreApplication::sendEvent(g, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, g->mapToGlobal(p), Qt::LeftButton,
                            Qt::NoButton, mods);
        QCoreApplication::sendEvent(g, &release);
    }
    static void key(batchProc* window, int qtKey, const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window->LBFiles, &down);
        QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window->LBFiles, &up);
        settleGrid(window);
    }

    static std::set<i64> selectedRows(batchProc* window) {
        std::set<i64> rows;
        for (i64 r = 0; r < window->LBFiles->ListCount(); ++r)
            if (window->LBFiles->Selected(r)) rows.insert(r);
        return rows;
    }
    static QStringList names(batchProc* window) {
        QStringList texts;
        for (i64 r = 0; r < window->LBFiles->ListCount(); ++r)
            texts << window->LBFiles->Cell(r, 0);
        return texts;
    }
    static QString messageOf(batchProc* window, i64 row) {
        const TamrinDataView::Variant tag = window->LBFiles->CellTag(row, 0);
        return tag.isNil() ? QStringLiteral("<none>") : tag.toString();
    }

    QStringList messages;
};
