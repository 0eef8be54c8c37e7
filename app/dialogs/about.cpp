// The about window: its labels, the stretched application picture, the
// version, and the keys that close it.
#include "app/dialogs/about.h"

#include "app/dialogs/DialogParts.h"
#include "app/shell/App.h"
#include "app/shell/BuiltinPictures.h"
#include "app/shell/DesignScale.h"
#include "app/shell/WindowFit.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {

// Builds a fixed-size window of one painted canvas and three labels, whose construction order
// matters: the widgets and their design rectangles come first, then the version text, and only
// then the window's size. The canvas holds no picture itself but calls back into the window at
// each paint. A flag shared by the show and hide events decides when the window is centred, and
// closing the window deletes it.
constexpr int kPictureSide = 128;
// Every control keeps its distance to the left and top edges.
const imvaro::Anchors kPinned = imvaro::Anchor::Left | imvaro::Anchor::Top;

constexpr const char* kCredits = "Pictures made ready for the web\nby the Imvaro makers";
constexpr int kNameFontSize = 32;

QLabel* centredLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Qt's default, AutoText, would render a text that looks like markup as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// The application picture drawn over the whole canvas, stretched on each
// axis by itself.
class PictureCanvas : public QWidget {
public:
    explicit PictureCanvas(std::function<void(QPainter&)> paint, QWidget* parent)
        : QWidget(parent)
        , mPaint(std::move(paint)) {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        mPaint(g);
    }

private:
    // Must hold a callable, since calling an empty std::function throws std::bad_function_call.
    std::function<void(QPainter&)> mPaint;
};

} // namespace

about* about::instance() {
    // QPointer turns null when the window is deleted, so this static never dangles after a close.
    static QPointer<about> window;
    return DialogParts::oneAtATime(window, [] { return new about; });
}

about::about()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("about"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About Imvaro"));
    setupWidgets();
    // Escape and Ctrl+W close it, as they close other small windows.
    auto* closing = new QAction(this);
    closing->setObjectName(QStringLiteral("closeAbout"));
    closing->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    closing->setShortcutContext(Qt::WindowShortcut);
    addAction(closing);
    connect(closing, &QAction::triggered, this, &QWidget::close);
    // The version replaces the placeholder before the fit below, so the window is sized with its
    // real text in place.
    StaticText2_Open();
    setFixedSize(
        imvaro::DesignScale::scaled(QSize(kWidth, kHeight), mLayout.scaleToFit(fontMetrics())));
    // The picture keeps its own size where the texts beside it grow.
    Canvas1->resize(kPictureSide, kPictureSide);
    imvaro::WindowFit::keepOnScreen(*this);
}

void about::showEvent(QShowEvent* event) {
    // Centred on the screen it opens on, each time it opens.
    if (!mCentred) {
        mCentred = true;
        // For a room of 1920 by 1040 at the origin, the centre is (959, 519), and a 380 by 156
        // window gets its top left at (770, 442).
        QRect frame = geometry();
        frame.moveCenter(imvaro::WindowFit::availableRoom(*this).center());
        move(frame.topLeft());
    }
    QWidget::showEvent(event);
}

// Clearing the flag makes the next show event centre the window again, wherever it was moved
// meanwhile.
void about::hideEvent(QHideEvent* event) {
    mCentred = false;
    QWidget::hideEvent(event);
}

void about::setupWidgets() {
    // The lambda reads Canvas1 only when a paint event runs, by which time the member is assigned.
    Canvas1 = new PictureCanvas([this](QPainter& g) { Canvas1_Paint(g); }, this);
    mLayout.add(Canvas1, QRect(20, 14, 128, 128), kPinned);
    StaticText1 = centredLabel(QStringLiteral("Imvaro"), this);
    QFont name = StaticText1->font();
    name.setPointSize(kNameFontSize);
    name.setBold(true);
    StaticText1->setFont(name);
    mLayout.add(StaticText1, QRect(160, 10, 200, 39), kPinned);
    StaticText2 = centredLabel(QStringLiteral("Untitled"), this);
    mLayout.add(StaticText2, QRect(156, 48, 204, 20), kPinned);
    StaticText3 = centredLabel(QString::fromLatin1(kCredits), this);
    StaticText3->setWordWrap(true);
    mLayout.add(StaticText3, QRect(160, 94, 200, 34), kPinned);

    DialogParts::nameControls({{Canvas1, "Canvas1"},
                               {StaticText1, "StaticText1"},
                               {StaticText2, "StaticText2"},
                               {StaticText3, "StaticText3"}});
}

// On a window already visible, show() changes nothing; raise() and activateWindow() are what bring
// it forward.
void about::Show() {
    show();
    raise();
    activateWindow();
}

void about::Canvas1_Paint(QPainter& g) {
    const QImage picture = Imvaro();
    if (picture.isNull()) return;
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target is the canvas's present size and proportions are not kept: a 256 by 128 picture
    // on a 128 by 128 canvas is halved across and unchanged down.
    g.drawImage(QRect(0, 0, Canvas1->width(), Canvas1->height()), picture, picture.rect());
}

void about::StaticText2_Open() {
    StaticText2->setText(QString::fromLatin1(App::ShortVersion));
}
