// The settings sheet: preserve creation date, warn before overwriting, the
// watermark on or off with its alignment and blend mode, and the watermark
// picture dropped onto a well that previews it over a sample photograph.
// Every change goes into App at once and asks the editor that showed the
// sheet to render again; nothing here writes the preferences (App does at
// quit). The preview is composited by the export's own code
// (PictureStuff::watermarkit), so it shows the export's pixels.
//
// Threads: main thread only.
#pragma once

#include "app/dialogs/Anchors.h"
#include "app/shell/App.h"

#include <QDialog>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <array>

class EditorServices;
class MyImagewell;
class QCheckBox;
class QComboBox;
class QLabel;
class QMimeData;
class QPainter;
class QPushButton;

class settings : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 534;
    static constexpr int kHeight = 579;

    // One row of the blend-mode pop-up: its text and the Core Graphics blend
    // mode it stands for. There is no row for 22 (destination in).
    struct BlendModeRow {
        const char* text;
        int value;
    };
    static const std::array<BlendModeRow, 27> kBlendModeRows;
    // The row that gives the value, or -1 when none does (22, or a number
    // outside 0..27).
    static int blendModeRowOf(std::int64_t value);

    // The settings window, created (and its controls loaded from App) when
    // none exists. Hiding keeps it; the next use shows it as it was left.
    static settings* instance();

    // What an editor's "Advanced Settings" does: makes it the opener and
    // shows the window as a sheet of the editor's window.
    void ShowWithin(EditorServices& editor);

    // ---- Properties ---------------------------------------------------------

    // True while a drag hovers over the well; the ring's colour follows it.
    bool DrawRing = false;
    // True only while Event_Open copies the settings into the controls.
    bool Loading = false;
    // The editor that showed the sheet, or nullptr; nullptr too once that
    // editor's window has gone.
    EditorServices* opener() const;
    void set_opener(EditorServices* editor);

    // ---- Controls -----------------------------------------------------------

    QCheckBox* preservedatebox = nullptr;
    QCheckBox* warnoverwritebox = nullptr;
    QCheckBox* WatermarkCheck = nullptr;
    QComboBox* watermarkvalign = nullptr;
    QComboBox* watermarkhalign = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* BlendMode = nullptr;
    MyImagewell* ImageWell1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr;

    // ---- Handlers -----------------------------------------------------------

    void preservedatebox_Action();
    void warnoverwritebox_Action();
    void PushButton1_Action();
    void ImageWell1_Open();
    // Only the drag's first item counts: a picture it carries, else the
    // first file, read upright; a file that no reader reads clears the
    // watermark picture.
    void ImageWell1_DropObject(const QMimeData& item);
    void ImageWell1_Paint(QPainter& g, QSize size);
    void ImageWell1_DragExit();
    bool ImageWell1_DragEnter();
    void WatermarkCheck_Action();
    void watermarkvalign_Change();
    void watermarkhalign_Change();
    void BlendMode_Change();
    void Event_Open();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    settings();

    void setupWidgets();
    void setupConnections();
    void refreshOpener();

    imvaro::AnchoredLayout mLayout{QSize(kWidth, kHeight)};
    EditorServices* mOpener = nullptr;
    // The opener's window, watched so that a closed editor is never called;
    // an opener without a window (a test's) is trusted as it is.
    QPointer<QWidget> mOpenerWindow;
    bool mOpenerHasWindow = false;
};

namespace imvaro {

// Where the preview draws the watermark in a well of the size: centred, the
// halves in floating point, so an odd difference gives a half pixel
// (negative when the watermark is the larger).
QPointF watermarkPreviewPosition(QSize well, QSize watermark);

// The well's picture without its ring: the photograph stretched over an
// opaque picture of the well's size, the watermark composited on it (when
// it is on) by the export's own compositing, at its preview position (on a
// half pixel, each pixel the mean of the two it straddles), then cut to the
// well's rounded shape (transparent outside). Null for an empty size.
QImage watermarkPreview(QSize size, const QImage& photograph, const WatermarkSettings& watermark);

} // namespace imvaro
