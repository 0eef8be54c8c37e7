// The column width rules: expressions, the star/percent/fixed layout, the
// fitting to the resizing mode, whole points and scaled left edges, a
// dragged edge's expressions, and the ColumnWidths text. The engine's use of
// them (reading the columns, writing the results back) is in
// DataViewInternals_columnwidths.cpp and _columnresize.cpp.
#include "kit/grid/engine/ColumnWidthRules.h"

#include "kit/grid/model/Saturating.h"
#include "platform/core/numeric.h"
#include "platform/core/parse.h"

#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal::ColumnWidthRules {

namespace {

// NaN and anything below 0 become 0; nothing grows past the cap.
double clampWidth(double w) {
    if (!(w >= 0.0)) return 0.0;
    return std::min(w, kMaxColumnWidth);
}

QStringView withoutLastCharacter(QStringView text) {
    return text.isEmpty() ? text : text.first(text.size() - 1);
}

} // namespace

double numberValue(QStringView text) {
    return imvaro::parseLeadingNumber(text);
}

WidthExpression parseWidthExpression(QStringView e) {
    if (e.isEmpty() || e == u"*") return {WidthKind::Star, 1.0};
    const qsizetype star = e.indexOf(u'*');
    if (star >= 0) {
        // "*x": the total reads the number before the last character (none),
        // the share is one. "-2*" takes none.
        if (star == 0) return {WidthKind::Star, 1.0, 0.0};
        const double share = std::max(0.0, numberValue(withoutLastCharacter(e)));
        return {WidthKind::Star, share, share};
    }
    if (e.contains(u'%')) return {WidthKind::Percent, numberValue(withoutLastCharacter(e))};
    return {WidthKind::Fixed, numberValue(e)};
}

double minimumWidth(QStringView e, double availableWhole) {
    if (e.contains(u'%'))
        return clampWidth(numberValue(withoutLastCharacter(e)) / 100.0 * availableWhole);
    return clampWidth(numberValue(e));
}

double maximumWidth(QStringView e, double availableWhole) {
    if (e.isEmpty()) return kMaxColumnWidth;
    return minimumWidth(e, availableWhole);
}

ResolvedColumns resolveColumnWidths(const std::vector<ColumnInput>& columns, double available) {
    const std::size_t n = columns.size();
    ResolvedColumns out;
    out.widths.assign(n, 0.0);
    out.minimums.assign(n, 0.0);
    const double availableWhole = std::trunc(available);

    std::vector<std::size_t> stars;
    std::vector<double> shares(n, 0.0);
    double shareTotal = 0.0;
    double used = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const ColumnInput& c = columns[i];
        if (c.hidden) continue;
        const double m = minimumWidth(c.minWidthExpression, availableWhole);
        out.minimums[i] = m;
        const WidthExpression e = parseWidthExpression(c.widthExpression);
        switch (e.kind) {
        case WidthKind::Star:
            stars.push_back(i);
            shares[i] = e.value;
            shareTotal += e.counted;
            break;
        case WidthKind::Percent:
            out.widths[i] = clampWidth(std::max(m, std::round(e.value / 100.0 * available)));
            break;
        case WidthKind::Fixed:
            // A point width keeps its fraction; only the whole-point step drops it.
            out.widths[i] = clampWidth(std::max(m, e.value));
            break;
        }
        used += out.widths[i];
    }

    // Star columns only, so nothing divides by a total of 0 shares.
    if (!stars.empty() && !(shareTotal > 0.0)) {
        for (std::size_t i : stars)
            shares[i] = 1.0;
        shareTotal = double(stars.size());
    }
    // Each star column's share is rounded on its own (halves away from
    // zero); a point the rounding leaves short is the fitting's, which hands
    // it out from the left. The rounded shares never add up to more than the
    // rounded remainder, though: three stars in 101 would be 34 each, a
    // point wider than the control, which the fitting leaves as it is in
    // most modes (a scroll bar for nothing). That surplus comes off the last
    // star columns, a point each, never below a minimum.
    const double remaining = available - used;
    double exactShares = 0.0;
    double roundedShares = 0.0;
    for (std::size_t i : stars) {
        const double exact = remaining * shares[i] / shareTotal;
        const double share = std::round(exact);
        exactShares += exact;
        roundedShares += share;
        out.widths[i] = clampWidth(std::round(std::max(out.minimums[i], share)));
    }
    // Only what the rounding added: "*x" beside "*" takes a whole share
    // that the total never counted.
    double surplus = remaining > 0.0 ? roundedShares - std::round(exactShares) : 0.0;
    for (auto it = stars.rbegin(); it != stars.rend() && surplus >= 1.0; ++it) {
        if (out.widths[*it] - 1.0 < out.minimums[*it]) continue;
        out.widths[*it] -= 1.0;
        surplus -= 1.0;
    }
    return out;
}

std::vector<std::int64_t> wholePointWidths(const std::vector<double>& widths) {
    std::vector<std::int64_t> out;
    out.reserve(widths.size());
    for (double w : widths)
        out.push_back(imvaro::toInt64Saturating(w));
    return out;
}

double scrollingLayerWidth(const std::vector<double>& widths, double available, double zoom) {
    double sum = 0.0;
    for (double w : widths)
        sum += w;
    const double z = zoom > 0.0 ? zoom : 1.0;
    return std::max({0.0, std::floor(sum), available / z});
}

ScaledLayout scaleColumns(const std::vector<std::int64_t>& widths, double scale) {
    ScaledLayout out;
    out.widths.reserve(widths.size());
    out.lefts.reserve(widths.size() + 1);
    double x = 0.0;
    for (std::int64_t w : widths) {
        const double scaled = double(w) * scale;
        out.widths.push_back(scaled);
        out.lefts.push_back(x);
        x += scaled;
    }
    out.lefts.push_back(x);
    return out;
}

std::vector<std::int64_t> widthsForTotal(const std::vector<QString>& expressions,
                                         std::int64_t total) {
    constexpr std::int64_t kFloor = 15; // points: no percent column, nor the stars together, less
    const std::size_t n = expressions.size();
    std::vector<std::int64_t> widths(n, 0);
    std::vector<double> shares(n, 0.0);
    double shareTotal = 0.0;
    std::int64_t used = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const QString& e = expressions[k];
        if (e.isEmpty() || e.contains(u'*')) {
            shares[k] = e.isEmpty() ? 1.0 : std::max(1.0, numberValue(withoutLastCharacter(e)));
            shareTotal += shares[k];
            continue;
        }
        if (e.contains(u'%')) {
            const double percent = std::round(numberValue(e));
            widths[k] = std::max(
                kFloor, imvaro::toInt64Saturating(clampWidth(double(total) * percent / 100.0)));
        } else {
            widths[k] = imvaro::toInt64Saturating(clampWidth(numberValue(e)));
        }
        used += widths[k];
    }
    const std::int64_t remaining = std::max(kFloor, saturatingAdd(total, -used));
    for (std::size_t k = 0; k < n; ++k)
        if (shares[k] > 0.0)
            widths[k] = imvaro::toInt64Saturating(double(remaining) * shares[k] / shareTotal);
    return widths;
}

// ---- fitting

std::vector<std::int64_t> takeRoundRobin(const std::vector<std::int64_t>& capacity,
                                         std::int64_t total) {
    const std::size_t n = capacity.size();
    std::vector<std::int64_t> taken(n, 0);
    if (total <= 0) return taken;
    std::int64_t largest = 0;
    std::int64_t all = 0;
    for (std::int64_t c : capacity) {
        const std::int64_t cap = std::max<std::int64_t>(0, c);
        largest = std::max(largest, cap);
        all = saturatingAdd(all, cap);
    }
    if (all <= total) {
        for (std::size_t i = 0; i < n; ++i)
            taken[i] = std::max<std::int64_t>(0, capacity[i]);
        return taken;
    }
    // After r full sweeps column i has given min(capacity, r). Find the last
    // r that stays within total; the sweep after it stops part way.
    const auto afterSweeps = [&](std::int64_t r) {
        std::int64_t sum = 0;
        for (std::int64_t c : capacity)
            sum = saturatingAdd(sum, std::clamp<std::int64_t>(c, 0, r));
        return sum;
    };
    std::int64_t lo = 0;
    std::int64_t hi = largest; // afterSweeps(hi) = all > total
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (afterSweeps(mid) <= total ? lo : hi) = mid;
    }
    std::int64_t left = total - afterSweeps(lo);
    for (std::size_t i = 0; i < n; ++i) {
        taken[i] = std::clamp<std::int64_t>(capacity[i], 0, lo);
        if (left > 0 && capacity[i] > lo) {
            ++taken[i];
            --left;
        }
    }
    return taken;
}

namespace {

// The total of the widths as the fitting counts it: each column's fraction
// is dropped before the next is added.
double wholeTotal(const std::vector<double>& widths) {
    double t = 0.0;
    for (double w : widths)
        t = std::trunc(t + w);
    return t;
}

// Points never go beyond what every column at its largest could hold.
std::int64_t boundedPoints(double points, std::size_t columns) {
    return imvaro::toInt64Saturating(std::min(points, double(columns) * kMaxColumnWidth));
}

} // namespace

void reduceColumnWidths(std::vector<double>& w, const std::vector<ReductionColumn>& columns,
                        double available, const ReductionSettings& settings,
                        const std::function<double(std::size_t)>& minimumOf) {
    if (!std::isfinite(available)) return;
    const std::size_t n = std::min(w.size(), columns.size());
    const double A = available;

    double excess = std::trunc(wholeTotal(w) - A);
    if (excess >= 1.0) {
        switch (settings.mode) {
        case 1: {
            // A point at a time from each column with room above its minimum.
            std::vector<std::int64_t> room(n, 0);
            for (std::size_t i = 0; i < n; ++i)
                if (columns[i].autoResizable) {
                    const double spare = std::trunc(w[i] - minimumOf(i));
                    room[i] = spare >= 1.0 ? imvaro::toInt64Saturating(spare) : 0;
                }
            const std::vector<std::int64_t> taken = takeRoundRobin(room, boundedPoints(excess, n));
            for (std::size_t i = 0; i < n; ++i)
                w[i] -= double(taken[i]);
            break;
        }
        case 2:
        case 3:
            // One sweep takes all a column can give; a second finds nothing.
            for (std::size_t k = 0; k < n && excess >= 1.0; ++k) {
                const std::size_t i = settings.mode == 2 ? k : n - 1 - k;
                if (!columns[i].autoResizable) continue;
                const double d = std::trunc(std::min(excess, w[i] - minimumOf(i)));
                if (d > 0.0) {
                    w[i] -= d;
                    excess -= d;
                }
            }
            break;
        default:
            // No shrinking in this mode: too wide stays too wide.
            return;
        }
    }

    if (!settings.allowsOverflow) {
        const double t = wholeTotal(w);
        if (t > A) {
            // Whole points off every visible column in turn, down to 0.
            std::vector<std::int64_t> room(n, 0);
            for (std::size_t i = 0; i < n; ++i)
                if (!columns[i].hidden && w[i] >= 1.0)
                    room[i] = imvaro::toInt64Saturating(std::floor(w[i]));
            const std::vector<std::int64_t> taken =
                takeRoundRobin(room, boundedPoints(t - std::floor(A), n));
            for (std::size_t i = 0; i < n; ++i)
                w[i] -= double(taken[i]);
        }
    }

    if (!settings.allowsUnderflow && !settings.columnDrag) {
        const double t = wholeTotal(w);
        if (t < A) {
            const std::int64_t deficit = boundedPoints(std::ceil(A) - t, n);
            std::vector<std::int64_t> room(n, 0);
            for (std::size_t i = 0; i < n; ++i)
                if (!columns[i].hidden && w[i] >= 0.0) room[i] = deficit;
            const std::vector<std::int64_t> given = takeRoundRobin(room, deficit);
            for (std::size_t i = 0; i < n; ++i)
                w[i] += double(given[i]);
        }
    }
}

// ---- a dragged edge

QString formatDecimal(double value) {
    if (!std::isfinite(value)) value = 0.0;
    QString text = QString::number(value, 'f', 12);
    // Trailing zeros go down to two decimals.
    const qsizetype point = text.indexOf(u'.');
    qsizetype end = text.size();
    while (end > point + 3 && text[end - 1] == u'0')
        --end;
    text.truncate(end);
    return text;
}

QString formatPercent(double fraction) {
    return formatDecimal(fraction * 100.0) + u'%';
}

EdgeDragResult dragColumnEdge(const EdgeDrag& d) {
    const std::int64_t count = std::int64_t(d.expressions.size());
    EdgeDragResult out;
    out.expressions = d.expressions;
    std::vector<QString>& e = out.expressions;
    const std::int64_t c = d.column;
    if (c < 0 || c >= count || std::int64_t(d.widths.size()) != count ||
        std::int64_t(d.hidden.size()) != count)
        return out;
    const auto width = [&](std::int64_t i) { return d.widths[std::size_t(i)]; };
    const auto trunc64 = [](double v) { return imvaro::toInt64Saturating(v); };

    std::int64_t n = c;
    for (std::int64_t i = c + 1; i < count; ++i)
        if (!d.hidden[std::size_t(i)]) {
            n = i;
            break;
        }
    std::int64_t left = 0;
    for (std::int64_t i = 0; i < c; ++i)
        left = saturatingAdd(left, width(i));

    if (n == c) {
        // The last visible column: its width in points, within its limits.
        const std::int64_t mn = trunc64(d.minimum);
        const std::int64_t mx = trunc64(d.maximum);
        const std::int64_t w = std::min(mx, std::max(mn, saturatingAdd(d.x, -left)));
        e[std::size_t(c)] = QString::number(w);
        return out;
    }
    out.next = n;

    const std::int64_t pair = saturatingAdd(width(c), width(n));
    const std::int64_t right = saturatingAdd(left, pair);
    std::int64_t lo = trunc64(double(left) + d.minimum);
    std::int64_t hi = trunc64(double(left) + d.maximum);
    if (d.userMode == 0) {
        lo = std::max(lo, trunc64(double(right) - d.nextMaximum));
        hi = std::min(hi, trunc64(double(right) - d.nextMinimum));
    }
    const std::int64_t boundary = std::max(std::min(d.x, hi), lo);

    std::vector<std::int64_t> w = d.widths;
    std::vector<std::int64_t> stars;
    for (std::int64_t i = 0; i < count; ++i) {
        if (d.hidden[std::size_t(i)]) continue;
        QString& expression = e[std::size_t(i)];
        if (expression.isEmpty()) expression = QStringLiteral("*");
        if (expression.contains(u'*')) stars.push_back(i);
    }
    w[std::size_t(c)] = boundary - left;
    if (d.userMode == 0) w[std::size_t(n)] = pair - w[std::size_t(c)];

    const auto isStar = [&](std::int64_t i) { return e[std::size_t(i)].contains(u'*'); };
    if ((isStar(c) || isStar(n)) && !stars.empty()) {
        std::stable_sort(stars.begin(), stars.end(), [&](std::int64_t a, std::int64_t b) {
            return w[std::size_t(a)] < w[std::size_t(b)];
        });
        const double narrowest = double(w[std::size_t(stars.front())]);
        // Shares relative to a zero-wide column would be infinite.
        if (narrowest > 0.0 || d.userMode != 0) {
            for (std::int64_t s : stars) {
                if (d.userMode == 0)
                    e[std::size_t(s)] = formatDecimal(double(w[std::size_t(s)]) / narrowest) + u'*';
                else if (d.userMode == 1)
                    e[std::size_t(s)] = QString::number(w[std::size_t(s)]);
            }
        }
    }
    for (std::int64_t i : {c, n}) {
        QString& expression = e[std::size_t(i)];
        if (expression.contains(u'*')) continue; // a star keeps what the shares gave it
        if (expression.contains(u'%')) {
            if (d.percentBase > 0.0)
                expression = formatPercent(double(w[std::size_t(i)]) / d.percentBase);
        } else {
            expression = QString::number(w[std::size_t(i)]);
        }
    }
    return out;
}

QStringList splitColumnWidthsText(const QString& text) {
    QString compact = text;
    compact.remove(u' ');
    if (compact.isEmpty()) return {};
    QStringList parts = compact.split(u',');
    for (QString& part : parts)
        if (part.isEmpty()) part = QStringLiteral("*");
    return parts;
}

QString loweredMinimum(const QString& minExpression, const QString& part) {
    const double m = numberValue(minExpression);
    if (m > 0.0 && m > numberValue(part)) return part;
    return minExpression;
}

QStringList insertionToDisplayOrder(const QStringList& texts,
                                    const std::vector<std::int64_t>& columnMap) {
    QStringList out = texts;
    for (qsizetype k = 0; k < texts.size() && std::size_t(k) < columnMap.size(); ++k) {
        const std::int64_t position = columnMap[std::size_t(k)];
        if (position >= 0 && position < texts.size()) out[qsizetype(position)] = texts[k];
    }
    return out;
}

QStringList displayToInsertionOrder(const QStringList& texts,
                                    const std::vector<std::int64_t>& columnMap) {
    QStringList out = texts;
    for (qsizetype k = 0; k < texts.size() && std::size_t(k) < columnMap.size(); ++k) {
        const std::int64_t position = columnMap[std::size_t(k)];
        if (position >= 0 && position < texts.size()) out[k] = texts[qsizetype(position)];
    }
    return out;
}

} // namespace TamrinDataView::Internal::ColumnWidthRules
