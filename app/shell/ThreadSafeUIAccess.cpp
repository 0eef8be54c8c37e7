// The pending values (Setters) under one lock, drained by one main-thread
// pass (the "setter timer") that is scheduled whenever the list stops being
// empty. The list holds a handful of entries, one per control being updated,
// so a linear scan by identity is all the lookup there is.
#include "app/shell/ThreadSafeUIAccess.h"

#include "app/shell/ErrorReport.h"
#include "app/shell/MainThread.h"
#include "app/shell/ProgressBar.h"
#include "platform/core/numeric.h"
#include "platform/core/parse.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace ThreadSafeUIAccess {

namespace {

// A replaced value pauses its worker this long (see SetControlValue).
constexpr std::chrono::milliseconds kReplacePause{1};
// A progress bar is driven as a fraction of this maximum.
constexpr std::int64_t kProgressMaximum = 100;
constexpr double kProgressScale = 100.0;

struct Setter {
    ControlRef Left; // the control; empty once it is destroyed
    QVariant Right;  // the value as posted, converted only when applied
};

std::mutex gLock;
std::vector<Setter> Setters;  // guarded by gLock; oldest first
bool gApplyScheduled = false; // guarded by gLock; true while a pass is queued or running

bool isIntegerType(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isTextType(const QVariant& value) {
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

double numberOf(const QVariant& value) {
    if (isTextType(value)) return imvaro::parseLeadingNumber(value.toString());
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : 0.0;
}

std::int64_t wholeNumberOf(const QVariant& value) {
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
        const qulonglong v = value.toULongLong();
        return v > qulonglong(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : std::int64_t(v);
    }
    if (isIntegerType(value)) return value.toLongLong();
    if (isTextType(value)) return imvaro::parseWholeNumber(value.toString());
    return imvaro::toInt64Saturating(numberOf(value));
}

int toIntClamped(std::int64_t value) {
    return int(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

// The control's window still has its native window: it is shown (a closed
// window is hidden, or gone altogether).
bool windowIsOpen(const QWidget* control) {
    const QWidget* window = control->window();
    return window && window->isVisible();
}

// The value with text of its own: a text shared with the caller's copy
// would have its buffer freed on whichever thread lets go of it last, and
// the reference count of an implicitly shared text is dropped inside Qt
// Core, where ThreadSanitizer (and any reader of this code) cannot see the
// hand-over. A pending value is then the main thread's alone.
QVariant ownedCopy(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        return QVariant(QString(text.constData(), text.size()));
    }
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        return QVariant(QByteArray(bytes.constData(), bytes.size()));
    }
    return value;
}

// One pass over the pending values, run on the main thread. Each head entry
// is taken off under the lock and applied after it is released, so a control
// whose change handler posts again cannot deadlock; a value posted meanwhile
// for the same control lands behind it and is applied by this same pass.
void SetterTimerAction() {
    for (;;) {
        Setter head;
        {
            std::lock_guard guard(gLock);
            if (Setters.empty()) {
                gApplyScheduled = false;
                return;
            }
            head = std::move(Setters.front());
            Setters.erase(Setters.begin());
        }
        QWidget* control = head.Left.data();
        if (!control || !windowIsOpen(control)) continue;
        imvaro::ErrorReport::guarded("ThreadSafeUIAccess.SetterTimer",
                                     [&] { applyValue(control, head.Right); });
    }
}

} // namespace

void applyValue(QWidget* control, const QVariant& value) {
    if (!control) return;
    if (auto* bar = qobject_cast<QProgressBar*>(control)) {
        const std::int64_t shown = imvaro::toInt64Saturating(numberOf(value) * kProgressScale);
        if (auto* own = qobject_cast<imvaro::ProgressBar*>(bar)) {
            own->set_Maximum(kProgressMaximum);
            own->set_Value(shown);
        } else {
            bar->setMaximum(int(kProgressMaximum));
            bar->setValue(int(std::clamp<std::int64_t>(shown, bar->minimum(), kProgressMaximum)));
        }
    } else if (auto* scroll = qobject_cast<QScrollBar*>(control)) {
        scroll->setMaximum(toIntClamped(wholeNumberOf(value)));
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        // Posted texts are file names and the like: never markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(value.toString());
    } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
        field->setText(value.toString());
    } else if (auto* area = qobject_cast<QTextEdit*>(control)) {
        area->setPlainText(value.toString());
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(value.toString());
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        check->setChecked(value.toBool());
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        button->setEnabled(value.toBool());
    }
}

void SetControlValue(const ControlRef& control, const QVariant& value) {
    const QWidget* target = control.data();
    if (!target) return;
    QVariant owned = ownedCopy(value);
    bool replaced = false;
    bool schedule = false;
    {
        std::lock_guard guard(gLock);
        for (Setter& pending : Setters) {
            if (pending.Left.data() == target) {
                pending = Setter{control, std::move(owned)};
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            Setters.push_back(Setter{control, std::move(owned)});
            if (!gApplyScheduled) gApplyScheduled = schedule = true;
        }
    }
    if (replaced) {
        std::this_thread::sleep_for(kReplacePause);
        return;
    }
    if (schedule && !imvaro::MainThread::post(SetterTimerAction)) {
        // No application to apply it: the next post tries again.
        std::lock_guard guard(gLock);
        gApplyScheduled = false;
    }
}

void CloseWindow(const ControlRef& window) {
    if (!window) return;
    imvaro::MainThread::postAndWait([window] {
        if (window) window->close();
    });
}

} // namespace ThreadSafeUIAccess
